#pragma once

#include "base/datastructures/buffer.hpp"

#include <cstddef>
#include <cstdint>

namespace Zelo::Kor::Crypto {

// A record is IV (64) | MAC (64) | masked length (8) | cipher blocks of 64, with one block more
// than the data needs when its length is a multiple of 64.
inline constexpr std::uint64_t passwordRecordHeaderSize = 136;

inline constexpr std::uint64_t passwordCipherBytes(std::uint64_t dataLength) {
    return (dataLength & ~63ull) + 64;
}
inline constexpr std::uint64_t passwordRecordSize(std::uint64_t dataLength) {
    return passwordCipherBytes(dataLength) + passwordRecordHeaderSize;
}

// Fills `out` with the record of the data under the key. The time stamp (milliseconds since
// 1970 on the local wall clock) makes the initial value differ between encryptions of the same
// data. Returns the record size, or 0 with `out` untouched when the record would not fit a
// 32-bit buffer.
std::uint64_t passwordEncrypt(const void* key, std::size_t keyLength, const void* data,
                              std::size_t dataLength, DataStructures::Buffer& out,
                              std::uint64_t timeMilliseconds);

// True with the data in `out` when the record's check value holds for the key; false, with
// `out` untouched, for a short record, a stated length the record cannot hold, or a check value
// that differs (a wrong key or a changed byte).
bool passwordDecrypt(const void* key, std::size_t keyLength, const void* record, std::size_t recordLength,
                     DataStructures::Buffer& out);

} // namespace Zelo::Kor::Crypto
