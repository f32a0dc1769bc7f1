#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "base/memory/managed-object.hpp"
#include "base/memory/pointer.hpp"
#include "base/stream/i-read.hpp"

namespace Nuvra::Script {

// Reads source text one byte at a time for the token reader. Characters can be given back
// through a small stack; they are then read again without being counted a second time.
class Input : public Zelo::Kor::ManagedMemory::Object {
public:
    static constexpr int32_t pushBackCapacity = 32;

    Input() = default;
    explicit Input(Zelo::Kor::Stream::IRead* stream);
    // Reads the bytes in place; the caller keeps them alive while they are read.
    explicit Input(std::string_view text);
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    ~Input() = default;

    // Makes the next character current; false (current 0) at the end of the input.
    bool read() {
        if (pushBackCount_ > 0) {
            setCurrent(pushBack_[--pushBackCount_]);
            return true;
        }
        if (next_ != end_) {
            take(*next_++);
            return true;
        }
        return readFromStream();
    }
    // Gives the current character back; false when the stack is full (the character is lost). The end
    // of the input is no character: nothing is held, and the next read meets the end again.
    bool push();
    // Consumes the literal when the input continues with it; otherwise the input is left as it was.
    bool matchLiteral(const char* bytes) {
        // Most candidates differ in their first character: that test stays at the caller.
        return (bytes[0] == 0 || bytes[0] == current_) && matchLiteralFrom(bytes);
    }
    // True when the input continues with the literal; consumes nothing either way. Nothing past the
    // literal's last character is read, so the counters go no further than a look-ahead needs.
    bool peekLiteral(const char* bytes) {
        return bytes[0] != 0 && bytes[0] == current_ && peekLiteralFrom(bytes);
    }
    // Gives back `count` consumed characters so that bytes[0] is current and the input reads as it
    // did before they were consumed.
    void giveBack(const char* bytes, std::size_t count);

    char current() const { return current_; }
    void setCurrent(char c) {
        current_ = c;
        atEnd_ = false;
    }
    // True once a stream read has failed; never cleared.
    bool endFlag() const { return endFlag_; }
    // True while the current character is the end of the input rather than a character read.
    bool atEnd() const { return atEnd_; }
    int32_t position() const { return position_; }
    int32_t line() const { return line_; }
    int32_t column() const { return column_; }
    int32_t pushBackCount() const { return pushBackCount_; }

private:
    bool readFromStream();
    bool matchLiteralFrom(const char* bytes);
    bool peekLiteralFrom(const char* bytes);
    // Counts the byte read and makes it current. Counters stop at the largest value instead of
    // wrapping on inputs beyond 2 GiB.
    void take(char byte) {
        increment(position_);
        increment(column_);
        if (byte == '\n') {
            increment(line_);
            column_ = 0;
        }
        setCurrent(byte);
    }
    static void increment(int32_t& counter) {
        if (counter < std::numeric_limits<int32_t>::max()) {
            ++counter;
        }
    }

    Zelo::Kor::ManagedMemory::TPointer<Zelo::Kor::Stream::IRead> stream_;
    // The bytes not yet read of a text read in place; both null for a stream.
    const char* next_ = nullptr;
    const char* end_ = nullptr;
    char pushBack_[pushBackCapacity] = {};
    int32_t pushBackCount_ = 0;
    bool endFlag_ = false;
    bool atEnd_ = false;
    int32_t position_ = 0;
    int32_t line_ = 1;
    int32_t column_ = 1;
    char current_ = 0;
};

} // namespace Nuvra::Script
