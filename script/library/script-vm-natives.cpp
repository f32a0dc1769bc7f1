#include "script/library/script-vm-natives.hpp"

#include "base/language/error.hpp"
#include "base/system/shell-file.hpp"
#include "base/system/shell-path.hpp"
#include "script/library/vm-native-call.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/variable-resource.hpp"
#include "script/runtime/value/variable-string.hpp"
#include "script/runtime/vm/call-procedures.hpp"

namespace Nuvra::Script {

namespace {

namespace Shell = Zelo::Kor::System::Shell;
using Zelo::Kor::Language::Error;

// The data record of a VM-level native holds its executive.
ExecutiveX_& executiveOf(Variable* data) {
    if (isVariable<VariableResource>(data)) {
        return *static_cast<ExecutiveX_*>(static_cast<VariableResource*>(data)->resource);
    }
    return getExecutive();
}

// Source text goes to the compiler whole: a NUL byte in it is read like any other.
std::string_view wholeText(const String& text) {
    return {text.data(), text.length()};
}

[[noreturn]] void throwCompileError(const ExecutiveX_& executive) {
    throwCompileError(executive, wholeText(executive.compileName));
}

// After the include path, beside the file included last when the name is relative.
bool findIncludeFile(InstructionContext& context, const ExecutiveX_& executive, const String& name,
                     String& found) {
    if (findOnIncludePath(executive, name, found)) {
        return true;
    }
    if (context.includedFiles.empty() || Shell::isAbsolutePath(name.data())) {
        return false;
    }
    String candidate = Shell::getFilePathX(context.includedFiles.back().data());
    candidate += name;
    if (!Shell::fileExists(candidate.data())) {
        return false;
    }
    found = candidate;
    return true;
}

String requireIncludeFile(InstructionContext& context, const ExecutiveX_& executive, const String& name) {
    String found;
    if (!findIncludeFile(context, executive, name, found)) {
        throwUnableToOpen(name);
    }
    return found;
}

// Runs one include of a found file with its name on the stack of included files; leaving this
// native's frame pops it, whether the included code ends, returns early or throws. A failed
// include leaves the stack as it was.
template <typename Include>
void includeFound(InstructionContext& context, const ExecutiveX_& executive, const String& name,
                  const String& found, Include&& include) {
    context.pushIncludedFile(found);
    const int result = include(found.data());
    if (result == compileSucceeded) {
        context.lastIncludedFile = found;
        return;
    }
    context.includedFiles.pop_back();
    if (result == compileFailed) {
        throwCompileError(executive);
    }
    throwWithName("File not found \"", name);
}

void scriptInclude(InstructionContext& context, Variable* data) {
    ExecutiveX_& executive = executiveOf(data);
    const NamedCall call = takeNamedCall(context);
    includeFound(context, executive, call.name, requireIncludeFile(context, executive, call.name),
                 [&](const char* path) { return executive.includeFile(context, path); });
}

void scriptIncludeSkipLines(InstructionContext& context, Variable* data) {
    ExecutiveX_& executive = executiveOf(data);
    const NamedCall call = takeNamedCall(context);
    const std::uint32_t lines = call.third->toIndex();
    includeFound(context, executive, call.name, requireIncludeFile(context, executive, call.name),
                 [&](const char* path) { return executive.includeFileSkipLines(context, path, lines); });
}

// A full path is marked before its include runs, so one that failed is not tried again.
void scriptIncludeOnce(InstructionContext& context, Variable* data) {
    ExecutiveX_& executive = executiveOf(data);
    const NamedCall call = takeNamedCall(context);
    const String found = requireIncludeFile(context, executive, call.name);
    const String fullPath = Shell::realpath(found.data());
    if (fullPath.isEmpty()) {
        throwUnableToOpen(call.name);
    }
    if (!context.includedOnce.insert(fullPath).second) {
        return;
    }
    includeFound(context, executive, call.name, found,
                 [&](const char* path) { return executive.includeFile(context, path); });
}

void scriptExecute(InstructionContext& context, Variable* data) {
    ExecutiveX_& executive = executiveOf(data);
    const NamedCall call = takeNamedCall(context);
    if (executive.includeString(context, wholeText(call.name)) != compileSucceeded) {
        throwCompileError(executive);
    }
}

void scriptExecuteSkipLines(InstructionContext& context, Variable* data) {
    ExecutiveX_& executive = executiveOf(data);
    const NamedCall call = takeNamedCall(context);
    if (executive.includeStringSkipLines(context, wholeText(call.name), call.third->toIndex()) !=
        compileSucceeded) {
        throwCompileError(executive);
    }
}

// Sought as named and along the include path only, never beside the file included last.
void scriptSetFunctionFromFile(InstructionContext& context, Variable* data) {
    ExecutiveX_& executive = executiveOf(data);
    String name;
    String file;
    takeTwoTexts(context, name, file);
    String found;
    if (!findOnIncludePath(executive, file, found)) {
        throwUnableToOpen(file);
    }
    includeFound(context, executive, file, found, [&](const char* path) {
        return executive.includeFunctionFromFile(context, name.data(), path);
    });
}

void scriptSetFunctionFromString(InstructionContext& context, Variable* data) {
    ExecutiveX_& executive = executiveOf(data);
    String name;
    String text;
    takeTwoTexts(context, name, text);
    if (executive.includeFunctionFromString(context, name.data(), wholeText(text)) != compileSucceeded) {
        throwCompileError(executive);
    }
}

// The file included most recently, also once its code has ended; nothing included yet gives
// undefined.
void scriptGetIncludedFile(InstructionContext& context, Variable*) {
    if (context.lastIncludedFile.isEmpty()) {
        return;
    }
    context.push(VariableString::newVariable(context.lastIncludedFile));
    instructionReturn(&context, nullptr);
}

void bindWithExecutive(ExecutiveX_* executive, const char* name, NativeVmProcedure procedure) {
    executive->setNativeVmFunction(name, procedure, VariableResource::newVariable(executive, nullptr));
}

} // namespace

void registerIncludeNatives(ExecutiveX_* executive) {
    bindWithExecutive(executive, "Script.include", scriptInclude);
    bindWithExecutive(executive, "Script.includeOnce", scriptIncludeOnce);
    bindWithExecutive(executive, "Script.includeSkipLines", scriptIncludeSkipLines);
    bindWithExecutive(executive, "Script.execute", scriptExecute);
    bindWithExecutive(executive, "Script.executeSkipLines", scriptExecuteSkipLines);
}

void registerFunctionFromNatives(ExecutiveX_* executive) {
    bindWithExecutive(executive, "Script.setFunctionFromFile", scriptSetFunctionFromFile);
    bindWithExecutive(executive, "Script.setFunctionFromString", scriptSetFunctionFromString);
    executive->setNativeVmFunction("Script.getIncludedFile", scriptGetIncludedFile, nullptr);
}

} // namespace Nuvra::Script
