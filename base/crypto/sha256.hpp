#pragma once

#include "base/crypto/message-digest.hpp"

namespace Zelo::Kor::Crypto {

struct Sha256Algorithm {
    using Word = std::uint32_t;
    static constexpr std::size_t stateWords = 8;
    static constexpr bool bigEndian = true;
    static const Word initialState[stateWords];
    // Uses the processor's SHA extensions where present, else compressPortable.
    static void compress(Word* state, const std::uint8_t* blocks, std::size_t count);
    static void compressPortable(Word* state, const std::uint8_t* blocks, std::size_t count);
};

// SHA-256 of FIPS 180-4.
class SHA256 : public TMessageDigest<Sha256Algorithm> {};

} // namespace Zelo::Kor::Crypto
