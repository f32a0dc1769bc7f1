/*
 * Implements an owned byte array on calloc and free, with text and hexadecimal conversions and a
 * XOR helper. The methods here change the capacity only through setSize, which moves the bytes in
 * use to a new block and frees the old one, so pointers into data do not survive a change of size.
 */
#include "base/datastructures/buffer.hpp"

#include "base/datastructures/hex-digits.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

namespace Zelo::Kor::DataStructures {

Buffer::~Buffer() {
    std::free(data);
}

void Buffer::setSize(std::uint32_t newSize) {
    if (newSize == size) {
        return;
    }
    unsigned char* bytes = nullptr;
    if (newSize != 0) {
        // calloc supplies the zero bytes beyond length. A failure throws before any member has
        // changed, so the buffer keeps its content.
        bytes = static_cast<unsigned char*>(std::calloc(newSize, 1));
        if (bytes == nullptr) {
            throw std::bad_alloc();
        }
    }
    // Shrinking cuts the content: length 10 with newSize 4 leaves 4.
    length = std::min(length, newSize);
    if (length != 0) {
        std::memcpy(bytes, data, length);
    }
    std::free(data);
    data = bytes;
    size = newSize;
}

void Buffer::set(const void* bytes, std::uint32_t count) {
    const auto* source = static_cast<const unsigned char*>(bytes);
    // std::less_equal orders unrelated pointers consistently, which the built-in operator does not
    // promise.
    const std::less_equal<const unsigned char*> notAfter;
    if (data != nullptr && notAfter(data, source) && !notAfter(data + size, source)) {
        // The bytes lie in this buffer, which the resize may free: copy them out first.
        const std::vector<unsigned char> own(source, source + count);
        set(own.data(), count);
        return;
    }
    setSize(count);
    if (count != 0) {
        std::memmove(data, bytes, count);
    }
    length = count;
}

void Buffer::fromString(const TString<char>& text) {
    set(text.data(), text.length());
}

void Buffer::copy(const Buffer& other) {
    if (&other == this) {
        return;
    }
    // Takes over the other buffer's capacity, not just its content.
    setSize(other.size);
    if (other.length != 0) {
        std::memcpy(data, other.data, other.length);
    }
    length = other.length;
}

TString<char> Buffer::toString() const {
    if (data == nullptr || length == 0) {
        return TString<char>();
    }
    return TString<char>(reinterpret_cast<const char*>(data), length);
}

TString<char> Buffer::toHex() const {
    TString<char> text;
    if (data == nullptr || length == 0) {
        return text;
    }
    writeHexDigits(data, length, text.reserveAppend(std::uint64_t{length} * 2));
    text.setLength(length * 2);
    return text;
}

void Buffer::fromHex(const TString<char>& text) {
    const std::uint32_t count = text.length() / 2;
    if (count == 0) {
        // Fewer than two characters empty the buffer but keep its allocation.
        length = 0;
        return;
    }
    setSize(count);
    const char* in = text.data();
    for (std::uint32_t i = 0; i < count; ++i) {
        // The high digit comes first: "4f" gives 16 * 4 + 15 = 79.
        data[i] = static_cast<unsigned char>(16 * hexDigitValue(in[2 * i]) + hexDigitValue(in[2 * i + 1]));
    }
    length = count;
}

void memoryXor(void* destination, std::uint32_t n, const void* source, std::uint32_t m) {
    auto* out = static_cast<unsigned char*>(destination);
    const auto* in = static_cast<const unsigned char*>(source);
    const std::uint32_t count = std::min(n, m);
    for (std::uint32_t i = 0; i < count; ++i) {
        out[i] ^= in[i];
    }
}

} // namespace Zelo::Kor::DataStructures
