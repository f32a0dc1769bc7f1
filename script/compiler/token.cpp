/*
 * Cuts source characters into identifiers, strings, numbers, keywords and punctuation, one token
 * per call. The readers start at the input's current character, consume the token and normally
 * finish with skip(), so the next call begins past white space and comments; leading space before
 * the first token therefore needs a skip() of its own. A keyword or operator match that fails
 * midway restores its characters with giveBack(), which makes them current again. The escape
 * readers use push() instead, which leaves the character for the next read().
 */
#include "script/compiler/token.hpp"

#include <cstring>

#include "base/encoding/code-point.hpp"
#include "script/compiler/source-character.hpp"

namespace Nuvra::Script {

namespace {

constexpr char byteOrderMark[] = "\xEF\xBB\xBF";

constexpr bool isHighSurrogate(uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool isLowSurrogate(uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The byte that a one-character escape stands for; 0 when the character is no such escape.
char simpleEscape(char c) {
    switch (c) {
    case '"':
    case '\'':
    case '/':
    case '\\':
        return c;
    case 'b':
        return 8;
    case 'f':
        return 12;
    case 'n':
        return 10;
    case 'r':
        return 13;
    case 't':
        return 9;
    case 'v':
        return 11;
    default:
        // No listed escape yields 0, so 0 is free to mean a miss; a backslash followed by the
        // digit 0 goes through the octal branch of readEscape().
        return 0;
    }
}

} // namespace

// The addresses are kept and written through by later skip() calls, so the variables must outlive
// the reading done by this token and by tokens that take the outputs over from it.
void Token::setPositionOutputs(int32_t* position, int32_t* line, int32_t* column) {
    positionOutput_ = position;
    lineOutput_ = line;
    columnOutput_ = column;
}

// Clears what was read but keeps the input and the position outputs, so the token can read on at
// once.
void Token::reset() {
    text = Text();
    type = TokenNone;
    precedence = 0;
    rightAssociative = 0;
    reference = 0;
    instructionKind = 0;
    deleteLink = nullptr;
}

// Prepares an empty token on the same input: whatever it consumes is consumed for the other token
// too.
void Token::shareInput(const Token& other) {
    input_ = other.input_;
    setPositionOutputs(other.positionOutput_, other.lineOutput_, other.columnOutput_);
    reset();
}

// Leaves input_ alone: the target goes on reading from the input it already had.
void Token::assign(const Token& other) {
    text = other.text;
    type = other.type;
    precedence = other.precedence;
    rightAssociative = other.rightAssociative;
    reference = other.reference;
    instructionKind = other.instructionKind;
    deleteLink = other.deleteLink;
    setPositionOutputs(other.positionOutput_, other.lineOutput_, other.columnOutput_);
}

bool Token::isText(const char* word) const {
    const std::size_t length = std::strlen(word);
    // Comparing lengths first keeps memcmp inside both texts and stops a mere prefix from
    // matching.
    return text.length() == length && std::memcmp(text.data(), word, length) == 0;
}

void Token::recordPosition() {
    if (positionOutput_ != nullptr) {
        *positionOutput_ = input_->position();
    }
    if (lineOutput_ != nullptr) {
        *lineOutput_ = input_->line();
    }
    if (columnOutput_ != nullptr) {
        *columnOutput_ = input_->column();
    }
}

// A token's text holds only that token: earlier copies of the text keep theirs.
void Token::startText(TokenType kind) {
    text = Text();
    type = kind;
}

bool Token::skip() {
    // Recorded before anything is skipped, so the place is the end of the token and not the start
    // of the next one.
    recordPosition();
    while (skipWhiteSpace() || skipComment()) {
    }
    // The result is constant and does not tell whether anything was skipped.
    return false;
}

bool Token::skipWhiteSpace() {
    if (isWhiteSpace(current())) {
        while (input_->read() && isWhiteSpace(current())) {
        }
        return true;
    }
    if (!input_->matchLiteral(byteOrderMark)) {
        return false;
    }
    // Skipping restarts after a byte-order mark, and so does the recorded place; a loop rather
    // than a nested skip keeps a long run of marks from exhausting the stack.
    recordPosition();
    return true;
}

bool Token::skipComment() {
    if (current() != '/') {
        return false;
    }
    if (!input_->read()) {
        return false;
    }
    if (current() == '/') {
        // The line break stays current and is left to the next round of skip().
        while (input_->read() && current() != '\r' && current() != '\n') {
        }
        return true;
    }
    if (current() == '*') {
        return skipBlockComment();
    }
    // No comment after all: the slash becomes current again, followed by the character just read,
    // so operator matching sees both.
    input_->giveBack("/", 1);
    return false;
}

// Entered with the opening star current. That star does not count towards the end, because star is
// still false when the next character is tested. An unclosed comment runs to the end of the input
// and counts as skipped.
bool Token::skipBlockComment() {
    bool star = false;
    while (input_->read()) {
        if (star && current() == '/') {
            input_->read();
            return true;
        }
        star = current() == '*';
    }
    return true;
}

bool Token::readIdentifier() {
    if (!isIdentifierStart(current())) {
        return false;
    }
    startText(TokenIdentifier);
    do {
        text += current();
        if (!input_->read()) {
            return true;
        }
    } while (isIdentifierCharacter(current()));
    skip();
    return true;
}

// False means either that no quote was current, with nothing consumed, or that the string is
// malformed or unclosed, with input consumed and type already TokenString.
bool Token::readString() {
    const char quote = current();
    if (quote != '"' && quote != '\'') {
        return false;
    }
    startText(TokenString);
    while (input_->read()) {
        const char c = current();
        if (c == quote) {
            input_->read();
            skip();
            return true;
        }
        if (c != '\\') {
            text += c;
        } else if (!readEscape()) {
            return false;
        }
    }
    return false;
}

bool Token::readEscape() {
    if (!input_->read()) {
        return false;
    }
    const char c = current();
    if (const char simple = simpleEscape(c); simple != 0) {
        text += simple;
        return true;
    }
    if (c == 'u') {
        return readUnicodeEscape();
    }
    uint32_t value = 0;
    if (c == 'x') {
        if (!readHexEscape(2, value)) {
            return false;
        }
    } else if (c >= '0' && c <= '3') {
        // The first digit stops at 3 so that three octal digits fit a byte: 377 gives 3 * 64 + 7 *
        // 8 + 7 = 255. Fewer digits are fine, and 101 gives 1, 8, then 65, the letter A.
        value = static_cast<uint32_t>(c - '0');
        if (readDigits(8, 2, value) < 0) {
            return false;
        }
    } else {
        return false;
    }
    text += static_cast<char>(value & 0xFF);
    return true;
}

// Reads up to `maximum` digits of the base into value and returns how many there were, or -1 when
// the input ends first. The character that ends the digits is given back: the string goes on with it.
int Token::readDigits(int base, int maximum, uint32_t& value) {
    int count = 0;
    for (; count < maximum; ++count) {
        if (!input_->read()) {
            return -1;
        }
        const int digit = digitValue(current(), base);
        if (digit < 0) {
            // The string loop begins with read(), so the character must come back as the next one
            // and not as the current one.
            input_->push();
            break;
        }
        value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
    }
    return count;
}

// An escape without a single hexadecimal digit is malformed.
bool Token::readHexEscape(int maximum, uint32_t& value) {
    value = 0;
    return readDigits(16, maximum, value) > 0;
}

bool Token::readUnicodeEscape() {
    uint32_t unit = 0;
    if (!readHexEscape(4, unit)) {
        return false;
    }
    // A high surrogate joins a low one written as the next escape; any other unit after it is
    // read on its own.
    while (isHighSurrogate(unit)) {
        if (!isUnicodeEscapeNext()) {
            text += '?';
            return true;
        }
        uint32_t low = 0;
        if (!readHexEscape(4, low)) {
            return false;
        }
        if (isLowSurrogate(low)) {
            // Each half carries ten bits. For D83D and DE00 the sum is 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            appendCodePoint(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            return true;
        }
        text += '?';
        // The second unit may itself be a high surrogate, so it goes round the loop and can still
        // pair with the escape after it.
        unit = low;
    }
    appendCodePoint(unit);
    return true;
}

// Consumes a backslash and "u" when they come next; otherwise consumes nothing.
bool Token::isUnicodeEscapeNext() {
    if (!input_->read()) {
        return false;
    }
    if (current() != '\\') {
        input_->push();
        return false;
    }
    if (!input_->read()) {
        return false;
    }
    if (current() == 'u') {
        return true;
    }
    // Pushed back in reverse order, so that the backslash is read first and the character after it
    // second.
    input_->push();
    input_->setCurrent('\\');
    input_->push();
    return false;
}

// A lone surrogate has no UTF-8 form and becomes "?". U+FFFE and U+FFFF, which the text converters
// refuse, are characters all the same and keep their bytes.
void Token::appendCodePoint(uint32_t codePoint) {
    if (isHighSurrogate(codePoint) || isLowSurrogate(codePoint)) {
        text += '?';
        return;
    }
    if (codePoint == 0xFFFE || codePoint == 0xFFFF) {
        text += '\xEF';
        text += '\xBF';
        text += static_cast<char>(0xBE | (codePoint & 1));
        return;
    }
    char bytes[4];
    text.append(bytes, Zelo::Kor::Encoding::utf8EncodeCodePoint(codePoint, bytes));
}

// Accepts neither a sign nor an exponent, and a leading point is no number. In 1.2.3 the token
// ends as 1.2 and the second point stays current.
bool Token::readNumber() {
    if (current() == '0') {
        input_->read();
        if (current() == 'x') {
            startText(TokenHexadecimal);
            text += '0';
            text += 'x';
            while (input_->read() && isLetterOrDigit(current())) {
                text += current();
            }
            if (!atEnd()) {
                skip();
            }
            return true;
        }
        // The zero was consumed only to look for x; restoring it lets the decimal branch take it
        // as an ordinary first digit.
        input_->giveBack("0", 1);
    }
    if (!isDecimalDigit(current())) {
        return false;
    }
    startText(TokenInteger);
    do {
        text += current();
    } while (input_->read() && isDecimalDigit(current()));
    if (current() == '.') {
        text += '.';
        type = TokenDecimal;
        while (input_->read() && isDecimalDigit(current())) {
            text += current();
        }
    }
    skip();
    return true;
}

// The word must end where the identifier ends: "in" fails on "index" because d follows, and both
// letters are restored.
bool Token::matchKeywordFrom(const char* word) {
    if (!isIdentifierStart(current()) || current() != word[0]) {
        return false;
    }
    std::size_t i = 1;
    while (input_->read() && isIdentifierCharacter(current()) && current() == word[i]) {
        ++i;
    }
    if (word[i] == 0 && !isIdentifierCharacter(current())) {
        skip();
        return true;
    }
    // The i characters consumed equal the first i of the word, so the word itself can supply them.
    input_->giveBack(word, i);
    return false;
}

bool Token::matchChar(char c) {
    if (!readChar(c)) {
        return false;
    }
    skip();
    return true;
}

bool Token::readChar(char c) {
    if (current() != c || atEnd()) {
        return false;
    }
    input_->read();
    return true;
}

// The two characters must be adjacent, since skip() runs only after the second.
bool Token::matchTwoChars(char c1, char c2) {
    if (!readChar(c1)) {
        return false;
    }
    if (readChar(c2)) {
        skip();
        return true;
    }
    input_->giveBack(&c1, 1);
    return false;
}

// Looks ahead without skip(), so the position outputs stay untouched and the input ends up where
// it was.
bool Token::peekTwoChars(char c1, char c2) {
    if (!readChar(c1)) {
        return false;
    }
    const bool found = current() == c2;
    input_->giveBack(&c1, 1);
    return found;
}

// Tests for c1, c2 and an equals sign, as in a shift assignment; each level restores the character
// it consumed.
bool Token::peekThreeChars(char c1, char c2) {
    if (!readChar(c1)) {
        return false;
    }
    const bool found = peekTwoChars(c2, '=');
    input_->giveBack(&c1, 1);
    return found;
}

// Tests for the four characters >>>= by taking the first and leaving the other three to
// peekThreeChars().
bool Token::peekShiftAssign() {
    if (!readChar('>')) {
        return false;
    }
    const bool found = peekThreeChars('>', '>');
    input_->giveBack(">", 1);
    return found;
}

} // namespace Nuvra::Script
