#pragma once

// Each test runs in a thread of its own, so it gets a fresh executive and thread exit
// destroys it as it would in the program.

#include "base/language/error.hpp"
#include "script/compiler/asm.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/symbol-list.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/vm/instruction-kind.hpp"
#include "script/runtime/vm/script-memory.hpp"
#include "tests/script/script-thread-runner.hpp"
#include "tests/script/value/script-thread.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace ExecutiveTest {

using namespace Nuvra::Script;
using Nuvra::Script::Testing::errorOf;
using Nuvra::Script::Testing::inScriptThread;
using Nuvra::Script::Testing::textOf;

// Whether the machine can run what the executive and the compiler emit; tests that run
// programs wait for it.
inline bool machineRuns() {
    for (std::uint32_t kind : {3u,  4u,  5u,  8u,  46u, 50u, 57u, 59u,  60u,  63u,  66u,  72u, 77u,
                               78u, 90u, 91u, 92u, 95u, 96u, 97u, 103u, 113u, 122u, 123u, 124u}) {
        if (findInstructionKind(kind)->procedure == nullptr) {
            return false;
        }
    }
    return true;
}

#define SKIP_UNLESS_MACHINE_RUNS()                                                                           \
    if (!machineRuns()) {                                                                                    \
        GTEST_SKIP() << "the machine lacks procedures this test runs";                                       \
    }

inline std::vector<std::uint32_t> kindsOf(const InstructionNode* first,
                                          const InstructionNode* end = nullptr) {
    std::vector<std::uint32_t> kinds;
    for (const InstructionNode* node = first; node != end; node = node->next) {
        kinds.push_back(node->value.kind);
    }
    return kinds;
}

inline std::size_t programLength(ExecutiveX_& executive) {
    return kindsOf(executive.getProgram()->getHead()).size();
}

inline Variable* global(const char* name) {
    return getGlobalObject()->operatorReference(getSymbol(String(name)));
}

// A source file that lives as long as the test.
class SourceFile {
public:
    explicit SourceFile(const std::string& text)
        : path(std::filesystem::temp_directory_path() / ("executive-compile-" + std::to_string(::getpid()) +
                                                         "-" + std::to_string(counter++) + ".js")) {
        std::ofstream(path, std::ios::binary) << text;
    }
    ~SourceFile() { std::filesystem::remove(path); }
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    const char* name() const { return path.c_str(); }

private:
    static inline int counter = 0;
    std::filesystem::path path;
};

} // namespace ExecutiveTest
