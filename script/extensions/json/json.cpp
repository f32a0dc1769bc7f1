#include "script/extensions/json/json.hpp"

#include "script/extensions/extension-contract.hpp"
#include "script/extensions/json/json-decoder.hpp"
#include "script/extensions/json/json-text.hpp"
#include "script/library/library-source.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/variable-string.hpp"

namespace Nuvra::Script::Extension::JSON {

namespace {

// Every text that cannot be read gives undefined; nothing is thrown.
TPointer<Variable> decodeNative(VariableFunction*, Variable*, VariableArray* arguments) {
    TPointer<Variable> value = decode(argument(arguments, 0)->toString());
    return value ? value : undefinedResult();
}

// The encoders' writer of strings and numbers; their source takes it and removes the member.
TPointer<Variable> scalarNative(VariableFunction*, Variable*, VariableArray* arguments) {
    return TPointer<Variable>(VariableString::newVariable(scalarText(argument(arguments, 0))));
}

} // namespace

void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    nameExtension(record, "JSON");
    executive->compileStringX("var JSON={};");
    executive->setFunction("JSON.decode(x)", decodeNative);
    executive->setFunction("JSON.scalar_(x)", scalarNative);
    compileLibrarySource(executive, "extensions/json/json.js");
}

} // namespace Nuvra::Script::Extension::JSON
