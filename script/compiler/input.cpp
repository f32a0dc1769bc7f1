#include "script/compiler/input.hpp"

#include <limits>

namespace Nuvra::Script {

namespace {

// Counters stop at the largest value instead of wrapping on inputs beyond 2 GiB.
void increment(int32_t& counter) {
    if (counter < std::numeric_limits<int32_t>::max()) {
        ++counter;
    }
}

} // namespace

Input::Input(Zelo::Kor::Stream::IRead* stream) : stream_(stream) {}

bool Input::read() {
    if (pushBackCount_ > 0) {
        setCurrent(pushBack_[--pushBackCount_]);
        return true;
    }
    return readFromStream();
}

bool Input::readFromStream() {
    char byte = 0;
    if (endFlag_ || !stream_ || stream_->read(&byte, 1) != 1) {
        endFlag_ = true;
        atEnd_ = true;
        current_ = 0;
        return false;
    }
    increment(position_);
    increment(column_);
    if (byte == '\n') {
        increment(line_);
        column_ = 0;
    }
    setCurrent(byte);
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

void Input::setCurrent(char c) {
    current_ = c;
    atEnd_ = false;
}

void Input::giveBack(const char* bytes, std::size_t count) {
    if (count == 0) {
        return;
    }
    push();
    for (std::size_t k = count - 1; k >= 1; --k) {
        setCurrent(bytes[k]);
        push();
    }
    setCurrent(bytes[0]);
}

bool Input::peekLiteral(const char* bytes) {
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

bool Input::matchLiteral(const char* bytes) {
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
