/*
 * Turns text into script values by recursive descent over the script compiler's own token reader.
 * decode() builds one Decoder per text; value() looks at the current character and hands over to
 * container(), keyword() or number(), and array() and object() call value() again one level
 * deeper. A null pointer means unreadable at each level and is passed straight up, so the
 * containers built so far are given up. The methods share one input position, and each expects it
 * to stand on the start of a token, with blanks already skipped.
 */
#include "script/extensions/json/json-decoder.hpp"

#include "base/stream/memory-read.hpp"
#include "script/compiler/input.hpp"
#include "script/compiler/source-character.hpp"
#include "script/compiler/token.hpp"
#include "script/runtime/value/number-text.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-boolean.hpp"
#include "script/runtime/value/variable-null.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-object.hpp"
#include "script/runtime/value/variable-string.hpp"

namespace Nuvra::Script::Extension::JSON {

namespace {

// One decode: the token reader over the text, and what it needs to tell an exponent that
// follows a number from one that a blank or comment separates from it.
class Decoder {
public:
    // The token reader is given the addresses of input and of the position fields, so a Decoder
    // must stay where it was built.
    explicit Decoder(const String& text) : input(&reader) {
        reader.open(text.data(), text.length());
        token.setInput(&input);
        token.setPositionOutputs(&position, &line, &column);
    }
    // A copy's input and token would still point into the object it was copied from.
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    TPointer<Variable> decode() {
        // read() loads the first character, and skip() then passes blanks and comments ahead of
        // the value.
        input.read();
        token.skip();
        return value(0);
    }

private:
    char current() const { return input.current(); }

    // depth counts the containers around this value: 0 at the top, so depths 0 to 511 may open a
    // container and the 513th level is refused.
    TPointer<Variable> value(std::uint32_t depth) {
        if (input.atEnd()) {
            return nullptr;
        }
        if (current() == '{' || current() == '[') {
            return depth < maximumNesting ? container(depth) : nullptr;
        }
        if (token.readString()) {
            return TPointer<Variable>(VariableString::newVariable(token.text));
        }
        // A leading plus sign or point does not lead to number(); it falls through to keyword(),
        // which matches nothing and gives null.
        if (current() == '-' || isDecimalDigit(current())) {
            return number();
        }
        return keyword();
    }

    // The word null gives a VariableNull value; the null pointer at the end means that no keyword
    // matched.
    TPointer<Variable> keyword() {
        if (token.matchKeyword("true")) {
            return TPointer<Variable>(VariableBoolean::newVariable(true));
        }
        if (token.matchKeyword("false")) {
            return TPointer<Variable>(VariableBoolean::newVariable(false));
        }
        if (token.matchKeyword("null")) {
            return TPointer<Variable>(VariableNull::newVariable());
        }
        return nullptr;
    }

    TPointer<Variable> container(std::uint32_t depth) {
        if (token.matchChar('[')) {
            return array(depth);
        }
        // The result can be ignored: value() comes here only on one of the two brackets, and the
        // square one has just been ruled out.
        token.matchChar('{');
        return object(depth);
    }

    // Commas are optional: repeated or trailing ones add nothing.
    TPointer<Variable> array(std::uint32_t depth) {
        TPointer<VariableArray> result(VariableArray::newVariable());
        std::uint32_t count = 0;
        while (!input.atEnd()) {
            if (token.matchChar(']')) {
                return TPointer<Variable>(result.get());
            }
            if (token.matchChar(',')) {
                continue;
            }
            TPointer<Variable> element = value(depth + 1);
            if (!element) {
                return nullptr;
            }
            // count moves only when an element is stored, so [1,,2] fills indexes 0 and 1 and
            // leaves no gap.
            result->operatorIndex(count++) = element.get();
        }
        // The text ended before the closing bracket, so the whole array is unreadable.
        return nullptr;
    }

    // Keys are string literals; a repeated key keeps the later value.
    TPointer<Variable> object(std::uint32_t depth) {
        TPointer<VariableObject> result(VariableObject::newVariable());
        while (!input.atEnd()) {
            if (token.matchChar('}')) {
                return TPointer<Variable>(result.get());
            }
            if (token.matchChar(',')) {
                continue;
            }
            if (!token.readString()) {
                return nullptr;
            }
            // The key becomes a value of its own before the member is read, because reading the
            // member overwrites token.text.
            const TPointer<Variable> key(VariableString::newVariable(token.text));
            if (!token.matchChar(':')) {
                return nullptr;
            }
            TPointer<Variable> member = value(depth + 1);
            if (!member) {
                return nullptr;
            }
            result->operatorReferenceIndex(key.get()) = member.get();
        }
        return nullptr;
    }

    // A sign, the token reader's number, then an exponent written right after it.
    TPointer<Variable> number() {
        // The parts are collected as text and converted once: for -12e3 the sign is added first,
        // then 12 from the token reader, then e3 from readExponent().
        String text;
        if (current() == '-') {
            text += '-';
            input.read();
        }
        if (!token.readNumber()) {
            return nullptr;
        }
        text += token.text;
        // A hexadecimal number takes no exponent, since e is one of its digits. An exponent
        // without digits, as in 1e, makes the number unreadable.
        if (token.type != TokenHexadecimal && isExponentNext() && !readExponent(text)) {
            return nullptr;
        }
        return TPointer<Variable>(VariableNumber::newVariable(scanNumber(text.data())));
    }

    // The token reader has skipped what followed the number; nothing was skipped when the input
    // stands where that skip began.
    bool isExponentNext() const {
        // In 1e5 the input still stands at the recorded position; in 1 e5 the blank has moved it
        // on, so the number is 1 and e5 is left for the caller.
        return (current() == 'e' || current() == 'E') && !input.atEnd() && input.position() == position;
    }

    // Expects the input on the letter e or E and writes it as a small e. False means that no digit
    // follows the letter or its sign.
    bool readExponent(String& text) {
        text += 'e';
        if (input.read() && (current() == '+' || current() == '-')) {
            text += current();
            input.read();
        }
        if (input.atEnd() || !isDecimalDigit(current())) {
            return false;
        }
        do {
            text += current();
        } while (input.read() && isDecimalDigit(current()));
        // The digits were read one character at a time, so the blanks after them must be passed
        // here before the caller looks for its next token.
        token.skip();
        return true;
    }

    Zelo::Kor::Stream::MemoryRead reader;
    Input input;
    Token token;
    // Filled by the token reader through the addresses given in the constructor; only position is
    // read here, by isExponentNext().
    std::int32_t position = 0;
    std::int32_t line = 0;
    std::int32_t column = 0;
};

} // namespace

TPointer<Variable> decode(const String& text) {
    Decoder decoder(text);
    return decoder.decode();
}

} // namespace Nuvra::Script::Extension::JSON
