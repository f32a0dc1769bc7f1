/*
 * Converts between byte strings and Base64 text for scripts. Both decoders share decoded() and
 * differ only in whether the bytes end up in a string or a Buffer; text that is not valid gives
 * undefined.
 */
#include "script/extensions/base64/base64.hpp"

#include "base/encoding/base64.hpp"
#include "script/extensions/buffer/variable-buffer.hpp"
#include "script/extensions/extension-contract.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/variable-string.hpp"

#include <optional>

namespace Nuvra::Script::Extension::Base64 {

namespace {

using Coder = Zelo::Kor::Encoding::Base64;

// The bytes of argument 0 read as Base64 text; nothing when it is not valid.
std::optional<String> decoded(VariableArray* arguments) {
    // The optional keeps a failed decode apart from one that yields no bytes.
    String bytes;
    if (!Coder::decode(argument(arguments, 0)->toString(), bytes)) {
        return std::nullopt;
    }
    return bytes;
}

// The argument is taken as its string bytes, so "Man" becomes "TWFu".
TPointer<Variable> encode(VariableFunction*, Variable*, VariableArray* arguments) {
    return TPointer<Variable>(VariableString::newVariable(Coder::encode(argument(arguments, 0)->toString())));
}

TPointer<Variable> decode(VariableFunction*, Variable*, VariableArray* arguments) {
    const std::optional<String> bytes = decoded(arguments);
    if (!bytes) {
        return undefinedResult();
    }
    return TPointer<Variable>(VariableString::newVariable(*bytes));
}

TPointer<Variable> decodeToBuffer(VariableFunction*, Variable*, VariableArray* arguments) {
    const std::optional<String> bytes = decoded(arguments);
    if (!bytes) {
        return undefinedResult();
    }
    return TPointer<Variable>(Buffer::VariableBuffer::newVariableFromString(*bytes));
}

constexpr NativeBinding natives[] = {
    {"Base64.encode(str)", encode},
    {"Base64.decode(str)", decode},
    {"Base64.decodeToBuffer(str)", decodeToBuffer},
};

} // namespace

void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    nameExtension(record, "Base64");
    // decodeToBuffer() creates Buffer values, whose methods come from the prototype that the
    // Buffer extension sets up, so that extension is required first.
    executive->compileStringX("Script.requireExtension(\"Buffer\");");
    executive->compileStringX("var Base64={};");
    bindNatives(executive, natives);
}

} // namespace Nuvra::Script::Extension::Base64
