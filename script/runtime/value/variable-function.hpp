#pragma once

#include "script/runtime/value/function-base.hpp"

namespace Nuvra::Script {

class VariableFunction;

// A native: the function being called, `this` and the argument array in, a counted result
// out; failure is a thrown Zelo::Kor::Language::Error.
using NativeProcedure = TPointer<Variable> (*)(VariableFunction* function, Variable* thisValue,
                                               VariableArray* arguments);

class VariableFunction : public FunctionBase {
public:
    static constexpr const char* guidText = "{84EAB78C-BA85-4E5E-AC2F-06E7DF2E9E8B}";
    static TypeKey* typeKey() { return typeKeyOf<VariableFunction>(); }

    void* super = nullptr;
    NativeProcedure procedure = nullptr;

    VariableFunction();
    // A fresh function with its own Prototype holder and an empty prototype object.
    static VariableFunction* newVariable();
    static VariableFunction* newVariable(NativeProcedure procedure);

    String toString() override;
    TPointer<Variable> functionApply(Variable* thisValue, VariableArray* arguments) override;
};

} // namespace Nuvra::Script
