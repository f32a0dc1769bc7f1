#include "script/extensions/json/json.hpp"

#include "script/extensions/extension-contract.hpp"
#include "script/extensions/json/json-decoder.hpp"
#include "script/extensions/json/json-text.hpp"
#include "script/library/library-source.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/variable-associative-array.hpp"
#include "script/runtime/value/variable-object.hpp"
#include "script/runtime/value/variable-string.hpp"

namespace Nuvra::Script::Extension::JSON {

namespace {

// Every text that cannot be read gives undefined; nothing is thrown.
TPointer<Variable> decodeNative(VariableFunction*, Variable*, VariableArray* arguments) {
    TPointer<Variable> value = decode(argument(arguments, 0)->toString());
    return value ? value : undefinedResult();
}

// The encoders' own natives; their source takes them and removes the members. Containers are
// left to the script.
TPointer<Variable> scalarNative(VariableFunction*, Variable*, VariableArray* arguments) {
    Variable* value = argument(arguments, 0);
    if (isVariable<VariableArray>(value) || isVariable<VariableObject>(value) ||
        isVariable<VariableAssociativeArray>(value)) {
        return undefinedResult();
    }
    return TPointer<Variable>(VariableString::newVariable(scalarText(value)));
}

TPointer<Variable> quoteNative(VariableFunction*, Variable*, VariableArray* arguments) {
    String quoted;
    appendQuoted(quoted, argument(arguments, 0)->toString());
    return TPointer<Variable>(VariableString::newVariable(quoted));
}

} // namespace

void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    nameExtension(record, "JSON");
    executive->compileStringX("var JSON={};");
    executive->setFunction("JSON.decode(x)", decodeNative);
    executive->setFunction("JSON.scalar_(x)", scalarNative);
    executive->setFunction("JSON.quote_(x)", quoteNative);
    compileLibrarySource(executive, "extensions/json/json.js");
}

} // namespace Nuvra::Script::Extension::JSON
