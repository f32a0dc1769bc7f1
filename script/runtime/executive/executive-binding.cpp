/*
 * Binds functions to dotted names by appending instructions to the executive's program, so a
 * binding takes effect when that code runs. Both routes first emit a reference to the named place.
 * Native functions are then stored there by a single instruction. Functions with a VM body go
 * through bindFunction, which lays the body inline and jumps over it, whether that body is one
 * native call or compiled source.
 */
#include "script/runtime/executive/executive.hpp"

#include "base/language/error.hpp"
#include "script/compiler/asm.hpp"
#include "script/runtime/executive/emitted-kinds.hpp"
#include "script/runtime/value/variable-vm-function.hpp"
#include "script/runtime/vm/call-procedures.hpp"

#include <string_view>

namespace Nuvra::Script {

using Zelo::Kor::Language::Error;

namespace {

// The view borrows the String's characters, so the String must outlive it.
std::string_view viewOf(const String& text) {
    return {text.data(), text.length()};
}

DottedName requireDottedName(const char* text) {
    DottedName name;
    if (!parseDottedName(text, name)) {
        throw Error("invalid function name");
    }
    return name;
}

} // namespace

// Pushes the object that holds the last segment and a reference to the place it names.
void ExecutiveX_::emitReference(const DottedName& name) {
    Asm& code = requireAssembler();
    const std::vector<String>& segments = name.segments;
    // The name "A.b.c" emits pushGlobal A, member b and memberReference c. A name of one segment
    // skips this loop and emits only a globalReference.
    for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
        code.assemble(i == 0 ? EmittedKind::pushGlobal : EmittedKind::member, viewOf(segments[i]), {});
    }
    code.assemble(segments.size() == 1 ? EmittedKind::globalReference : EmittedKind::memberReference,
                  viewOf(segments.back()), {});
}

void ExecutiveX_::setFunction(const char* name, NativeProcedure procedure) {
    setFunctionWithSuper(name, procedure, nullptr);
}

void ExecutiveX_::setFunctionWithSuper(const char* name, NativeProcedure procedure, void* data) {
    const TPointer<VariableFunction> function(VariableFunction::newVariable(procedure));
    function->super = data;
    setFunctionObject(name, function.get());
}

void ExecutiveX_::setFunctionObject(const char* name, Variable* value) {
    // The hold keeps the value alive until the instruction is emitted, and lets go of it if a
    // check below throws.
    const TPointer<Variable> held(value);
    if (value == nullptr) {
        throw Error("setFunction require a value");
    }
    if (isVariable<VariableVmFunction>(value)) {
        // A VM function needs its body in the program, which only bindFunction lays out.
        throw Error("setFunction require native function");
    }
    emitReference(requireDottedName(name));
    assembler->assembleDirect(instructionStoreOperand, value);
}

// Emits: reference, the function constant, a jump over the body, the body (told the argument
// names of the name's list), a return of undefined, and the assignment that the jump lands on.
template <typename Body> int ExecutiveX_::bindFunction(const char* name, Body&& body) {
    // The name is parsed before anything is emitted, so an invalid one adds no instructions.
    const DottedName dotted = requireDottedName(name);
    Parameters parameters;
    for (const String& parameter : dotted.parameters) {
        parameters.emplace_back(viewOf(parameter));
    }
    emitReference(dotted);
    Asm& code = *assembler;
    // The function's entry and the jump's target do not exist yet, so both instructions start with
    // a null target and are linked once those nodes have been emitted.
    InstructionNode* constant = code.assembleProgramCounter(EmittedKind::function, nullptr, {});
    InstructionNode* skip = code.assembleProgramCounter(EmittedKind::jump, nullptr, {});
    code.linkProgramCounter(constant, code.assemble(EmittedKind::label, {}));
    // The closing instructions are emitted even if the body failed to compile, so the jump and the
    // function constant are linked either way. The caller learns of the failure from the result.
    const int result = body(parameters);
    // A body that runs past its last statement returns undefined here instead of running on into
    // the assignment.
    code.assemble(EmittedKind::pushUndefined, {});
    InstructionNode* end = code.assemble(EmittedKind::returnValue, {});
    static_cast<VariableVmFunction*>(constant->value.operand.get())->endPc = end;
    code.linkProgramCounter(skip, code.assemble(EmittedKind::assignPop, {}));
    return result;
}

void ExecutiveX_::setNativeVmFunction(const char* name, NativeVmProcedure procedure, Variable* data) {
    // The machine calls the procedure without a test.
    if (procedure == nullptr) {
        throw Error("setNativeVmFunction require a procedure");
    }
    // The whole body is one instruction that calls the procedure, so scripts see an ordinary VM
    // function. It cannot fail to compile, hence the result is ignored.
    bindFunction(name, [&](const Parameters&) {
        assembler->assembleDirect(instructionCallNativeVm,
                                  VariableNativeVmFunction::newVariable(procedure, data));
        return compileSucceeded;
    });
}

int ExecutiveX_::compileFunctionFromFile(const char* name, const char* fileName) {
    // The parameter list matters here: binding "f(a,b)" compiles the file with a and b as the
    // function's argument names.
    return bindFunction(
        name, [&](const Parameters& parameters) { return compileFileWith(fileName, 0, &parameters); });
}

int ExecutiveX_::compileFunctionFromString(const char* name, std::string_view text) {
    return bindFunction(
        name, [&](const Parameters& parameters) { return compileStringWith(text, 0, &parameters); });
}

} // namespace Nuvra::Script
