#pragma once

#include "script/runtime/value/variable.hpp"

namespace Nuvra::Script {

class InstructionContext;

// A VM-level native: works on the running execution context with the data it was bound with.
using NativeVmProcedure = void (*)(InstructionContext& context, Variable* data);

// The operand of the instruction that calls a VM-level native; never called as a value.
class VariableNativeVmFunction : public Variable {
public:
    static constexpr const char* guidText = "{4E32D29F-5FF0-4D33-A16E-4B221233C809}";
    static TypeKey* typeKey() { return typeKeyOf<VariableNativeVmFunction>(); }

    NativeVmProcedure procedure = nullptr;
    TPointer<Variable> data;

    VariableNativeVmFunction();
    static VariableNativeVmFunction* newVariable(NativeVmProcedure procedure, Variable* data);

    bool toBoolean() override;
    String toString() override;
    String getType() override;
};

} // namespace Nuvra::Script
