#pragma once

#include "base/datastructures/string.hpp"
#include "base/memory/managed-object.hpp"

#include <cstdint>

namespace Zelo::Kor::DataStructures {

// Growable byte array: `length` bytes in use out of `size` allocated (exactly what was asked, no reserve).
// Bytes between length and size are zero after a resize.
class Buffer : public ManagedMemory::Object {
public:
    unsigned char* data = nullptr;
    std::uint32_t length = 0;
    std::uint32_t size = 0;

    Buffer() = default;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer();

    void setSize(std::uint32_t newSize);
    void set(const void* bytes, std::uint32_t count);
    void fromString(const TString<char>& text);
    void copy(const Buffer& other);
    TString<char> toString() const;
    // Two lower-case hexadecimal digits per byte in use.
    TString<char> toHex() const;
    // Pairs of hexadecimal digits; any other character counts as 0 and an odd last character is ignored.
    void fromHex(const TString<char>& text);
};

// XORs min(n, m) bytes of source into destination from the start; the source is not repeated.
void memoryXor(void* destination, std::uint32_t n, const void* source, std::uint32_t m);

} // namespace Zelo::Kor::DataStructures
