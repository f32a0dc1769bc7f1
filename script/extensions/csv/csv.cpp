/*
 * Converts one line of comma-separated text to a script Array and back, and binds both directions
 * to a global object. Decoding is a single pass with one field being built up: a quoted part moves
 * the index forward through readQuoted, and a comma hands the field to the array. Encoding walks
 * the array and quotes a text only where needsQuotes asks for it. Nothing is kept between calls.
 */
#include "script/extensions/csv/csv.hpp"

#include "script/extensions/extension-contract.hpp"
#include "script/extensions/native-results.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/variable-string.hpp"


namespace Nuvra::Script::Extension::CSV {

namespace {

constexpr char quote = '"';

// Reads the quoted part that starts after the opening quote at `at` into the field; returns
// where the closing quote stands, or the end when none comes.
std::uint32_t readQuoted(const char* bytes, std::uint32_t length, std::uint32_t at, String& field) {
    for (std::uint32_t j = at + 1; j < length; ++j) {
        if (bytes[j] != quote) {
            field += bytes[j];
        } else if (j + 1 < length && bytes[j + 1] == quote) {
            // A doubled quote adds one quote and the extra step skips its second half, so the
            // bytes "a""b" (outer quotes included) read as a"b.
            field += quote;
            ++j;
        } else {
            return j;
        }
    }
    // With no closing quote the rest of the line belongs to the field, and the returned length
    // ends the caller's loop.
    return length;
}

void appendField(VariableArray* fields, const String& field) {
    fields->operatorIndex(fields->length()) = VariableString::newVariable(field);
}

// Line breaks do not call for quotes, since decodeLine takes them as ordinary bytes. An empty text
// stays unquoted too.
bool needsQuotes(const String& text) {
    for (std::uint32_t i = 0; i < text.length(); ++i) {
        const char c = text.data()[i];
        if (c == ' ' || c == '\t' || c == ',' || c == quote) {
            return true;
        }
    }
    return false;
}

void appendField(String& line, const String& text) {
    if (!needsQuotes(text)) {
        line += text;
        return;
    }
    line += quote;
    for (std::uint32_t i = 0; i < text.length(); ++i) {
        const char c = text.data()[i];
        // Each quote in the text is written twice, so say "hi" becomes "say ""hi""" on the line.
        line += c;
        if (c == quote) {
            line += quote;
        }
    }
    line += quote;
}

TPointer<Variable> decode(VariableFunction*, Variable*, VariableArray* arguments) {
    return TPointer<Variable>(decodeLine(argument(arguments, 0)->toString()).get());
}

TPointer<Variable> encode(VariableFunction*, Variable*, VariableArray* arguments) {
    auto* fields = requireClass<VariableArray>(argument(arguments, 0));
    return stringResult(encodeLine(fields));
}

constexpr NativeBinding natives[] = {
    {"CSV.decode(str)", decode},
    {"CSV.encode(value)", encode},
};

} // namespace

TPointer<VariableArray> decodeLine(const String& line) {
    TPointer<VariableArray> fields(VariableArray::newVariable());
    const char* bytes = line.data();
    const std::uint32_t length = line.length();
    String field;
    for (std::uint32_t i = 0; i < length; ++i) {
        if (bytes[i] == ',') {
            appendField(fields.get(), field);
            field = String();
        } else if (bytes[i] == quote) {
            // The index lands on the closing quote and the loop's increment steps past it. The
            // field is not ended here: "a"b,c gives ab and c.
            i = readQuoted(bytes, length, i, field);
        } else {
            field += bytes[i];
        }
    }
    // The last field has no comma after it, so it is added here. An empty line therefore gives one
    // empty field, and a, gives two.
    appendField(fields.get(), field);
    return fields;
}

String encodeLine(VariableArray* fields) {
    String line;
    for (std::uint32_t i = 0; i < fields->length(); ++i) {
        if (i > 0) {
            line += ',';
        }
        Variable* element = fields->value.valueAt(i);
        // An element without a value is written as the word undefined, which decodes as an
        // ordinary string.
        appendField(line, element == nullptr ? String("undefined") : element->toString());
    }
    return line;
}

void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    nameExtension(record, "CSV");
    // The object must exist before the natives are bound, because their signatures name members of
    // it.
    executive->compileStringX("var CSV={};");
    bindNatives(executive, natives);
}

} // namespace Nuvra::Script::Extension::CSV
