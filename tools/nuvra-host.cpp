// nuvra-host FILE [ARG...]: runs one script file in an executive whose argument array is FILE
// then the ARGs, with every built-in extension registered. Exits 0, or prints the executive's
// last error to stderr and exits 1. A tool for tests and benchmarks.
// NUVRA_HOST_OPTIMISER=0 in the environment compiles the whole program, standard library
// included, without the peephole optimiser, so that tests can show both builds behave alike.

#include "script/extensions/built-in-extensions.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/vm/script-memory.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace Nuvra::Script;

// The text as a script string literal: quotes, backslashes and control bytes escaped.
std::string quoted(const char* text) {
    std::string literal = "\"";
    for (const char* p = text; *p != '\0'; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte < 0x20 || byte == '"' || byte == '\\') {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            literal += escape;
        } else {
            literal += *p;
        }
    }
    return literal + "\"";
}

bool isOptimiserOff() {
    const char* setting = std::getenv("NUVRA_HOST_OPTIMISER");
    return setting != nullptr && std::strcmp(setting, "0") == 0;
}

bool run(int count, char** arguments) {
    getExecutive().setOptimizing(!isOptimiserOff());
    if (!initExecutive(count, arguments, Extension::registerBuiltInExtensions)) {
        return false;
    }
    const std::string call = "Script.include(" + quoted(arguments[0]) + ");";
    return executeString(call.c_str());
}

void printError(const String& error) {
    std::fwrite(error.data(), 1, error.length(), stderr);
    if (error.length() == 0 || error.data()[error.length() - 1] != '\n') {
        std::fputc('\n', stderr);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: nuvra-host FILE [ARG...]\n", stderr);
        return 2;
    }
    initScriptMemory();
    const bool succeeded = run(argc - 1, argv + 1);
    const String error = getExecutive().errorText;
    endExecutive();
    std::fflush(stdout);
    if (!succeeded) {
        printError(error);
        return 1;
    }
    return 0;
}
