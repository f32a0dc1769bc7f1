/*
 * Exposes the URL text functions to scripts as natives on a global object. Two templates adapt the
 * plain functions to the native call signature: one for functions that always give a text, one for
 * those whose part may be absent. Each native reads its first argument as text, calls the function
 * it was instantiated with and wraps the result as a script value.
 */
#include "script/extensions/url/url.hpp"

#include "script/extensions/extension-contract.hpp"
#include "script/extensions/native-results.hpp"
#include "script/extensions/url/url-parts.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/variable-null.hpp"

namespace Nuvra::Script::Extension::URL {

namespace {

using TextFunction = String (*)(const String&);
using PartFunction = std::optional<String> (*)(const String&);

String textArgument(VariableArray* arguments) {
    return argument(arguments, 0)->toString();
}

// The wrapped function is a template argument, so each instantiation is an ordinary function whose
// address fits the binding table without any per-call data.
template <TextFunction function>
TPointer<Variable> textNative(VariableFunction*, Variable*, VariableArray* arguments) {
    return stringResult(function(textArgument(arguments)));
}

// A part the URL lacks is null.
template <PartFunction function>
TPointer<Variable> partNative(VariableFunction*, Variable*, VariableArray* arguments) {
    const std::optional<String> part = function(textArgument(arguments));
    if (!part) {
        return TPointer<Variable>(VariableNull::newVariable());
    }
    return stringResult(*part);
}

constexpr NativeBinding natives[] = {
    {"URL.decodeComponent(str)", textNative<decodeComponent>},
    {"URL.encodeComponent(value)", textNative<encodeComponent>},
    {"URL.getSchemeName(url)", partNative<schemeName>},
    {"URL.getHostNameAndPort(url)", partNative<hostNameAndPort>},
    {"URL.getUsernameAndPassword(url)", partNative<usernameAndPassword>},
    {"URL.getPathAndFileName(url)", partNative<pathAndFileName>},
    {"URL.getPathAndFileNameWithQuery(url)", partNative<pathAndFileNameWithQuery>},
    {"URL.getQuery(url)", partNative<query>},
};

} // namespace

void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    nameExtension(record, "URL");
    // Comes before the bindings because the natives are set as properties of this object.
    executive->compileStringX("var URL={};");
    bindNatives(executive, natives);
}

} // namespace Nuvra::Script::Extension::URL
