/*
 * Writes single script values as JSON text. scalarText() picks the form by the value's type and
 * uses appendQuoted() for strings and numberText() for finite numbers. Strings are handled byte by
 * byte, without decoding UTF-8.
 */
#include "script/extensions/json/json-text.hpp"

#include "script/library/string-core/escape-c.hpp"
#include "script/library/string-core/hex-uppercase.hpp"
#include "script/runtime/value/number-text.hpp"
#include "script/runtime/value/variable-boolean.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-string.hpp"

#include <charconv>
#include <cmath>

namespace Nuvra::Script::Extension::JSON {

namespace {

void appendEscaped(String& destination, unsigned char byte) {
    if (const char letter = StringCore::shortEscape(byte); letter != 0) {
        destination += '\\';
        destination += letter;
        return;
    }
    if (byte < 0x20 || byte == 0x7F) {
        destination.append("\\u00", 4);
        StringCore::appendHexUppercase(destination, byte, 2);
        return;
    }
    destination += static_cast<char>(byte);
}

// Whole numbers the runtime writes exactly keep its text; others take the shortest text that
// reads back as the same number, where the runtime's six digits would lose some.
String numberText(double x) {
    char text[numberTextCapacity];
    // 42 takes the runtime's text; 0.1 has a fraction and 1e11 reaches the limit, so both go to
    // to_chars.
    if (x == std::trunc(x) && std::fabs(x) < 1e11) {
        return String(text, static_cast<std::uint32_t>(formatNumber(x, text)));
    }
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, x);
    // to_chars writes no terminating zero, so the length comes from the end pointer it returns.
    return String(text, static_cast<std::uint32_t>(written.ptr - text));
}

} // namespace

void appendQuoted(String& destination, const String& text) {
    destination += '"';
    const char* bytes = text.data();
    for (std::uint32_t i = 0; i < text.length(); ++i) {
        appendEscaped(destination, static_cast<unsigned char>(bytes[i]));
    }
    destination += '"';
}

String scalarText(Variable* value) {
    if (isVariable<VariableString>(value)) {
        String quoted;
        appendQuoted(quoted, value->toString());
        return quoted;
    }
    if (isVariable<VariableBoolean>(value)) {
        return String(value->toBoolean() ? "true" : "false");
    }
    // NaN and the infinities fail the finite test and fall through to null, as JSON has no text
    // for them.
    if (isVariable<VariableNumber>(value) && std::isfinite(value->toNumber())) {
        return numberText(value->toNumber());
    }
    return String("null");
}

} // namespace Nuvra::Script::Extension::JSON
