/*
 * Pairs a VM-level procedure with the data it will be handed, so that an instruction can carry
 * both as one operand.
 */
#include "script/runtime/value/variable-native-vm-function.hpp"

#include "script/runtime/value/value-pool.hpp"

namespace Nuvra::Script {

VariableNativeVmFunction::VariableNativeVmFunction() {
    variableType = typeKey();
}

VariableNativeVmFunction* VariableNativeVmFunction::newVariable(NativeVmProcedure procedure, Variable* data) {
    VariableNativeVmFunction* function = newPooled<VariableNativeVmFunction>();
    function->procedure = procedure;
    // The counted pointer keeps the bound value alive for as long as this function holds it.
    function->data = data;
    return function;
}

bool VariableNativeVmFunction::toBoolean() {
    return true;
}
String VariableNativeVmFunction::toString() {
    return String("Function");
}
String VariableNativeVmFunction::getType() {
    return String("Function");
}

} // namespace Nuvra::Script
