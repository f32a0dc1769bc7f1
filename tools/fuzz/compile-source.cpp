// libFuzzer target: compiles the input bytes as source text. Compiling only: running what
// compiles could loop for ever and would fuzz the machine, not the compiler.

#include "base/stream/memory-read.hpp"
#include "script/compiler/asm.hpp"
#include "script/compiler/input.hpp"
#include "script/compiler/parser.hpp"
#include "script/runtime/value/symbol-list.hpp"
#include "script/runtime/vm/instruction.hpp"
#include "tools/fuzz/script-run.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

using namespace Nuvra::Script;

namespace {

void compile(const std::uint8_t* data, std::uint32_t size) {
    const Fuzz::ScriptRun run;
    TPointer<InstructionList> list = newInstructionList();
    Zelo::Kor::Stream::MemoryRead reader;
    reader.open(data, size);
    Input input(&reader);
    Asm assembler;
    assembler.setInstructionList(list.get());
    {
        Parser parser;
        if (parser.init(&input, &assembler, getSymbol(String("fuzz")))) {
            const int result = parser.parse();
            // Anything but success or a compile error is a fault worth a crash report.
            if (result != 0 && result != 1) {
                std::abort();
            }
        }
    }
    assembler.emptyLinkMap();
    assembler.setInstructionList(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        return 0;
    }
    compile(data, static_cast<std::uint32_t>(size));
    return 0;
}
