/*
 * Sets up the shared digest frame for SHA-512: eight 64-bit big-endian state words, which give
 * 128-byte blocks and a 64-byte digest.
 */
#pragma once

#include "base/crypto/message-digest.hpp"

namespace Zelo::Kor::Crypto {

struct Sha512Algorithm {
    using Word = std::uint64_t;
    static constexpr std::size_t stateWords = 8;
    static constexpr bool bigEndian = true;
    static const Word initialState[stateWords];
    static void compress(Word* state, const std::uint8_t* blocks, std::size_t count);
};

// SHA-512 of FIPS 180-4.
class SHA512 : public TMessageDigest<Sha512Algorithm> {};

} // namespace Zelo::Kor::Crypto
