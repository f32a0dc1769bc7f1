#pragma once

#include <cstdint>

#include "base/datastructures/string.hpp"
#include "base/memory/pointer.hpp"
#include "script/compiler/input.hpp"

namespace Nuvra::Script {

// Kinds of token. The token reader sets 1 to 5. Nothing sets 6 to 8: the parser keeps the kinds of
// its pending chain elements in a type of its own (Parser::Pending).
enum TokenType : uint32_t {
    TokenNone = 0,
    TokenIdentifier = 1,
    TokenString = 2,
    TokenInteger = 3,
    TokenHexadecimal = 4,
    TokenDecimal = 5,
    TokenCallResult = 6,
    TokenIndex = 7,
    TokenName = 8,
};

// Reads tokens from an Input shared with the other tokens of one compilation. It never builds a
// token list: the parser reads one token at a time and looks ahead with short-lived extra tokens.
class Token {
public:
    using Text = Zelo::Kor::DataStructures::TString<char>;

    Token() = default;
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;
    ~Token() = default;

    void setInput(Input* input) { input_ = input; }
    Input* input() const { return input_.get(); }
    // Where skip() records the place after the last token consumed; null outputs are not written.
    void setPositionOutputs(int32_t* position, int32_t* line, int32_t* column);

    void reset();
    void shareInput(const Token& other);
    void assign(const Token& other);
    bool isText(const char* word) const;

    bool skip();
    bool skipWhiteSpace();
    bool skipComment();
    bool readIdentifier();
    bool readString();
    bool readNumber();
    bool matchKeyword(const char* word) {
        // Most candidates differ in their first letter: that test stays at the caller.
        return current() == word[0] && matchKeywordFrom(word);
    }
    bool matchChar(char c);
    bool readChar(char c);
    bool matchTwoChars(char c1, char c2);
    bool peekTwoChars(char c1, char c2);
    bool peekThreeChars(char c1, char c2);
    bool peekShiftAssign();

    Text text;
    uint32_t type = TokenNone;
    // The reader clears and copies these five and nothing reads them: the parser keeps operators,
    // references and delete chains in state of its own.
    uint32_t precedence = 0;
    uint32_t rightAssociative = 0;
    uint32_t reference = 0;
    uint32_t instructionKind = 0;
    void* deleteLink = nullptr;

private:
    bool matchKeywordFrom(const char* word);
    char current() const { return input_->current(); }
    bool atEnd() const { return input_->atEnd(); }
    void recordPosition();
    void startText(TokenType kind);
    bool skipBlockComment();
    bool readEscape();
    int readDigits(int base, int maximum, uint32_t& value);
    bool readHexEscape(int maximum, uint32_t& value);
    bool readUnicodeEscape();
    bool isUnicodeEscapeNext();
    void appendCodePoint(uint32_t codePoint);

    Zelo::Kor::ManagedMemory::TPointer<Input> input_;
    int32_t* positionOutput_ = nullptr;
    int32_t* lineOutput_ = nullptr;
    int32_t* columnOutput_ = nullptr;
};

} // namespace Nuvra::Script
