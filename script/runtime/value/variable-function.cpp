/*
 * Makes callable script values around a native procedure pointer, giving each one its own
 * prototype on creation and passing the function itself, `this` and the arguments to the procedure
 * on a call.
 */
#include "script/runtime/value/variable-function.hpp"

#include "script/runtime/value/value-pool.hpp"

namespace Nuvra::Script {

VariableFunction::VariableFunction() {
    variableType = typeKey();
}

VariableFunction* VariableFunction::newVariable() {
    VariableFunction* function = newPooled<VariableFunction>();
    function->makeOwnPrototype();
    return function;
}

VariableFunction* VariableFunction::newVariable(NativeProcedure procedure) {
    VariableFunction* function = newVariable();
    function->procedure = procedure;
    return function;
}

String VariableFunction::toString() {
    return String("Function");
}

TPointer<Variable> VariableFunction::functionApply(Variable* thisValue, VariableArray* arguments) {
    // A function made without a procedure takes the behaviour of Variable itself, named explicitly
    // so that the call does not come back here.
    if (procedure == nullptr) {
        return Variable::functionApply(thisValue, arguments);
    }
    return procedure(this, thisValue, arguments);
}

} // namespace Nuvra::Script
