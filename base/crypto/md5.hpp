/*
 * Describes MD5 to the shared TMessageDigest template: four 32-bit state words, little-endian
 * order, a starting state and a function that compresses whole blocks.
 */
#pragma once

#include "base/crypto/message-digest.hpp"

namespace Zelo::Kor::Crypto {

struct Md5Algorithm {
    using Word = std::uint32_t;
    static constexpr std::size_t stateWords = 4;
    static constexpr bool bigEndian = false;
    static const Word initialState[stateWords];
    static void compress(Word* state, const std::uint8_t* blocks, std::size_t count);
};

// MD5 of RFC 1321.
class MD5 : public TMessageDigest<Md5Algorithm> {};

} // namespace Zelo::Kor::Crypto
