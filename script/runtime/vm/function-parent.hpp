#pragma once

#include "script/runtime/value/variable-array.hpp"

namespace Nuvra::Script {

// The closure link of a function value: the arrays of the run that made it, and that run's
// own link one level further out. The arrays are the run's own, so both sides see changes.
class FunctionParent : public Object {
public:
    FunctionParent();
    FunctionParent(const FunctionParent&) = delete;
    FunctionParent& operator=(const FunctionParent&) = delete;

    static FunctionParent* newFunctionParent();

    TPointerX<FunctionParent> parent;
    TPointerX<VariableArray> variables;
    TPointerX<VariableArray> arguments;
};

} // namespace Nuvra::Script
