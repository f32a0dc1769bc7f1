/*
 * Lets native code call a compiled script function and recover its source text. Both tasks use
 * procedures kept in two pointers that the setters fill; while they are null, a call falls back to
 * the base class, which raises, and toString raises too. For the text, the entry and end
 * instructions are turned into byte positions, and the span between them is read from a file or
 * from memory.
 */
#include "script/runtime/value/variable-vm-function.hpp"

#include "base/language/error.hpp"
#include "base/stream/scoped-file.hpp"
#include "script/runtime/value/symbol-list.hpp"
#include "script/runtime/value/value-pool.hpp"

#include <cstdio>
#include <memory>
#include <string>

namespace Nuvra::Script {

namespace {

// Set once by the virtual machine when it starts, before any script thread runs.
CallVmFunctionProcedure callVmFunction = nullptr;
InstructionSourceProcedure instructionSource = nullptr;

[[noreturn]] void raiseToString() {
    throw Zelo::Kor::Language::Error("toString");
}

// A short read counts as a failure, so the caller gets the whole span or the error, not a
// truncated text.
String readFileSpan(const char* path, std::uint32_t position, std::uint32_t length) {
    const Zelo::Kor::Stream::ScopedFile file(std::fopen(path, "rbe"));
    if (!file || fseeko(file.get(), position, SEEK_SET) != 0) {
        raiseToString();
    }
    std::string bytes(length, '\0');
    if (std::fread(bytes.data(), 1, length, file.get()) != length) {
        raiseToString();
    }
    String text("function");
    text.append(bytes.data(), length);
    return text;
}

String memorySpan(const String& source, std::uint32_t position, std::uint32_t length) {
    // The sum is formed in 64 bits so that it cannot wrap: position 4294967295 with length 2 would
    // give 1 in 32 bits and pass the test.
    if (std::uint64_t{position} + length > source.length()) {
        raiseToString();
    }
    String text("function");
    text.append(source.data() + position, length);
    return text;
}

} // namespace

void setCallVmFunction(CallVmFunctionProcedure procedure) {
    callVmFunction = procedure;
}

void setInstructionSource(InstructionSourceProcedure procedure) {
    instructionSource = procedure;
}

VariableVmFunction::VariableVmFunction() {
    variableType = typeKey();
    savedContexts.setOwner(this);
    functionParent.setOwner(this);
}

VariableVmFunction* VariableVmFunction::newVariable() {
    return newPooled<VariableVmFunction>();
}

VariableVmFunction* VariableVmFunction::newVariable(InstructionNode* entry) {
    VariableVmFunction* function = newVariable();
    function->entryPc = entry;
    function->startPc = entry;
    return function;
}

String VariableVmFunction::toString() {
    const InstructionSourceProcedure locate = instructionSource;
    Symbol sourceSymbol = 0;
    Symbol endSymbol = 0;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    // The null tests must come before the calls to locate. The last test protects the unsigned
    // subtraction below: start 120 and end 150 give 30 bytes, while a smaller end would wrap to a
    // huge length.
    if (endPc == nullptr || locate == nullptr || !locate(entryPc, sourceSymbol, start) ||
        !locate(endPc, endSymbol, end) || end < start) {
        raiseToString();
    }
    return functionSourceText(getSymbolMirror(sourceSymbol), start, end - start);
}

TPointer<Variable> VariableVmFunction::functionApply(Variable* thisValue, VariableArray* arguments) {
    const CallVmFunctionProcedure call = callVmFunction;
    if (call == nullptr) {
        return Variable::functionApply(thisValue, arguments);
    }
    return call(this, thisValue, arguments);
}

String functionSourceText(const String& sourceName, std::uint32_t position, std::uint32_t length) {
    if (sourceName.isEmpty()) {
        raiseToString();
    }
    const String rest = sourceName.substring(1);
    // Positions count from the byte after the marker: "@abcdef" with position 2 and length 3 gives
    // "functioncde".
    switch (sourceName[0]) {
    case '#':
        return readFileSpan(rest.data(), position, length);
    case '@':
        return memorySpan(rest, position, length);
    default:
        raiseToString();
    }
}

} // namespace Nuvra::Script
