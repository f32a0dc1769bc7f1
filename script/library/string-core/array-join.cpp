/*
 * Joins an array's elements for scripts, checking the class of this before the cast that depends
 * on it.
 */
#include "script/library/string-core/array-join.hpp"

#include "script/library/native-argument.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-string.hpp"

namespace Nuvra::Script {

TPointer<Variable> arrayPrototypeJoin(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    if (!isVariable<VariableArray>(thisValue)) {
        return TPointer<Variable>(getValueUndefined().get());
    }
    // No default is put in here: without an argument the separator is the text form of undefined.
    const String separator = nativeArgument(arguments, 0)->toString();
    return TPointer<Variable>(
        VariableString::newVariable(static_cast<VariableArray*>(thisValue)->join(separator)));
}

} // namespace Nuvra::Script
