/*
 * Reads and writes 32-bit and 64-bit words in a chosen byte order on any host. The named helpers
 * fix the word type and order and pass through storeWord or readWord, which leave the decision to
 * swap to toOrder.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace Zelo::Kor::Crypto {

template <class TWord> inline TWord byteSwap(TWord value) {
    // Any size other than 4 takes the 64-bit swap, so TWord must be an unsigned type of 4 or 8
    // bytes. 0x01020304 becomes 0x04030201.
    if constexpr (sizeof(TWord) == 4)
        return __builtin_bswap32(value);
    else
        return __builtin_bswap64(value);
}

// Swaps when the wanted order is not the host's; memcpy keeps unaligned access defined.
template <class TWord, bool bigEndian> inline TWord toOrder(TWord value) {
    constexpr bool hostIsBig = std::endian::native == std::endian::big;
    // Both values are known at compile time, so only one branch is built. Swapping is its own
    // inverse, which lets storing and reading share this function.
    if constexpr (bigEndian != hostIsBig)
        return byteSwap(value);
    else
        return value;
}

template <class TWord, bool bigEndian> inline void storeWord(TWord value, std::uint8_t* out) {
    value = toOrder<TWord, bigEndian>(value);
    std::memcpy(out, &value, sizeof(value));
}

template <class TWord, bool bigEndian> inline TWord readWord(const std::uint8_t* in) {
    TWord value;
    std::memcpy(&value, in, sizeof(value));
    return toOrder<TWord, bigEndian>(value);
}

inline void storeUInt64LE(std::uint64_t value, std::uint8_t* out) {
    storeWord<std::uint64_t, false>(value, out);
}
inline void storeUInt64BE(std::uint64_t value, std::uint8_t* out) {
    storeWord<std::uint64_t, true>(value, out);
}
inline std::uint32_t readUInt32LE(const std::uint8_t* in) {
    return readWord<std::uint32_t, false>(in);
}
inline std::uint64_t readUInt64LE(const std::uint8_t* in) {
    return readWord<std::uint64_t, false>(in);
}
inline std::uint64_t readUInt64BE(const std::uint8_t* in) {
    return readWord<std::uint64_t, true>(in);
}

} // namespace Zelo::Kor::Crypto
