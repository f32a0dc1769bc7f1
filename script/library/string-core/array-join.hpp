#pragma once

#include "script/runtime/value/variable-function.hpp"

namespace Nuvra::Script {

// Array.prototype.join(text): the elements' text forms with the separator's text between them; undefined
// when `this` is no array. The standard library binds it before its Array source.
TPointer<Variable> arrayPrototypeJoin(VariableFunction* function, Variable* thisValue,
                                      VariableArray* arguments);

} // namespace Nuvra::Script
