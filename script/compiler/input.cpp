/*
 * Refills the current character from a stream and tests literals against the input. Both literal
 * tests compare by consuming characters. What must be restored goes through giveBack onto the
 * push-back stack, which read empties before taking new bytes.
 */
#include "script/compiler/input.hpp"

namespace Nuvra::Script {

Input::Input(Zelo::Kor::Stream::IRead* stream) : stream_(stream) {}

Input::Input(std::string_view text) : next_(text.data()), end_(text.data() + text.size()) {}

bool Input::readFromStream() {
    char byte = 0;
    // Text read in place has no stream, so its end is met here too.
    if (endFlag_ || !stream_ || stream_->read(&byte, 1) != 1) {
        endFlag_ = true;
        atEnd_ = true;
        current_ = 0;
        return false;
    }
    take(byte);
    return true;
}

bool Input::push() {
    if (atEnd_) {
        return true;
    }
    if (pushBackCount_ >= pushBackCapacity) {
        return false;
    }
    pushBack_[pushBackCount_++] = current_;
    return true;
}

void Input::giveBack(const char* bytes, std::size_t count) {
    if (count == 0) {
        return;
    }
    // With "abc" consumed and d current, d, c, b are stacked and a becomes current; this needs
    // count free slots, one fewer at the end.
    push();
    for (std::size_t k = count - 1; k >= 1; --k) {
        setCurrent(bytes[k]);
        push();
    }
    setCurrent(bytes[0]);
}

bool Input::peekLiteralFrom(const char* bytes) {
    std::size_t i = 0;
    while (bytes[i] != 0 && bytes[i] == current_) {
        if (bytes[i + 1] == 0) {
            giveBack(bytes, i);
            return true;
        }
        read();
        ++i;
    }
    giveBack(bytes, i);
    return false;
}

bool Input::matchLiteralFrom(const char* bytes) {
    std::size_t i = 0;
    while (bytes[i] != 0 && bytes[i] == current_) {
        read();
        ++i;
    }
    if (bytes[i] == 0) {
        return true;
    }
    giveBack(bytes, i);
    return false;
}

} // namespace Nuvra::Script
