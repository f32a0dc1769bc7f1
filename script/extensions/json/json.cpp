/*
 * Sets up the global script object JSON. Decoding is a native call into the decoder, while
 * encoding is shared: the script source walks arrays and objects, and the natives here give it the
 * text of scalars and quoted strings.
 */
#include "script/extensions/json/json.hpp"

#include "script/extensions/extension-contract.hpp"
#include "script/extensions/json/json-decoder.hpp"
#include "script/extensions/json/json-text.hpp"
#include "script/extensions/native-results.hpp"
#include "script/library/library-source.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/variable-associative-array.hpp"
#include "script/runtime/value/variable-object.hpp"

namespace Nuvra::Script::Extension::JSON {

namespace {

// Every text that cannot be read gives undefined; nothing is thrown.
TPointer<Variable> decodeNative(VariableFunction*, Variable*, VariableArray* arguments) {
    // The text null decodes to a VariableNull value, which is not a null pointer, so a script can
    // tell it from the undefined of a failure.
    TPointer<Variable> value = decode(argument(arguments, 0)->toString());
    return value ? value : undefinedResult();
}

// The encoders' own natives; their source takes them and removes the members. Containers are
// left to the script.
TPointer<Variable> scalarNative(VariableFunction*, Variable*, VariableArray* arguments) {
    Variable* value = argument(arguments, 0);
    if (isVariable<VariableArray>(value) || isVariable<VariableObject>(value) ||
        isVariable<VariableAssociativeArray>(value)) {
        // Undefined tells the script encoder that the value is a container it must walk itself.
        return undefinedResult();
    }
    return stringResult(scalarText(value));
}

TPointer<Variable> quoteNative(VariableFunction*, Variable*, VariableArray* arguments) {
    String quoted;
    appendQuoted(quoted, argument(arguments, 0)->toString());
    return stringResult(quoted);
}

constexpr NativeBinding natives[] = {
    {"JSON.decode(x)", decodeNative},
    {"JSON.scalar_(x)", scalarNative},
    {"JSON.quote_(x)", quoteNative},
};

} // namespace

// The order matters: the object must exist before the natives are bound to it, and the script
// source runs last because it picks those natives up.
void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    nameExtension(record, "JSON");
    executive->compileStringX("var JSON={};");
    bindNatives(executive, natives);
    compileLibrarySource(executive, "extensions/json/json.js");
}

} // namespace Nuvra::Script::Extension::JSON
