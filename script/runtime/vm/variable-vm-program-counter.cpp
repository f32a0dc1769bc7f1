/*
 * Makes the operand that carries a jump target. It keeps a bare pointer and owns nothing, so the
 * instruction must outlive it. jumpTarget reads the pointer back with an unchecked cast, so it
 * must be given only operands of this class.
 */
#include "script/runtime/vm/variable-vm-program-counter.hpp"

#include "script/runtime/value/type-registry.hpp"
#include "script/runtime/value/value-pool.hpp"

namespace Nuvra::Script {

TypeKey* VariableVmProgramCounter::typeKey() {
    return typeKeyOf<VariableVmProgramCounter>();
}

VariableVmProgramCounter::VariableVmProgramCounter() {
    variableType = typeKey();
}

VariableVmProgramCounter* VariableVmProgramCounter::newVariable(InstructionNode* pc) {
    VariableVmProgramCounter* counter = newPooled<VariableVmProgramCounter>();
    counter->pc = pc;
    return counter;
}

bool VariableVmProgramCounter::toBoolean() {
    return true;
}
String VariableVmProgramCounter::toString() {
    return String("ProgramCounter");
}
String VariableVmProgramCounter::getType() {
    return String("ProgramCounter");
}

} // namespace Nuvra::Script
