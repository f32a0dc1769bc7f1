#pragma once

#include "base/crypto/byte-order.hpp"
#include "base/crypto/unroll.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace Zelo::Kor::Crypto {

// The SHA-2 compression of FIPS 180-4, shared by SHA-256 and SHA-512, which differ only in word
// size, round count, constants and rotation amounts (TShape). The eight working variables are
// addressed by rotating index instead of being shifted each round, and the message schedule is
// kept as a 16-word ring.
template <class TShape> void sha2CompressBlock(typename TShape::Word* state, const std::uint8_t* block) {
    using Word = typename TShape::Word;
    using std::rotr;
    Word w[16];
    for (int i = 0; i < 16; ++i)
        w[i] = readWord<Word, true>(block + i * sizeof(Word));
    Word v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = state[i];
    unroll<TShape::rounds>([&](auto round) __attribute__((always_inline)) {
        constexpr std::size_t i = round;
        if constexpr (i >= 16) {
            Word w15 = w[(i + 1) & 15], w2 = w[(i + 14) & 15];
            Word s0 = rotr(w15, TShape::s0[0]) ^ rotr(w15, TShape::s0[1]) ^ (w15 >> TShape::s0[2]);
            Word s1 = rotr(w2, TShape::s1[0]) ^ rotr(w2, TShape::s1[1]) ^ (w2 >> TShape::s1[2]);
            w[i & 15] += s0 + w[(i + 9) & 15] + s1;
        }
        Word& a = v[(8 - i % 8) % 8];
        Word& b = v[(9 - i % 8) % 8];
        Word& c = v[(10 - i % 8) % 8];
        Word& d = v[(11 - i % 8) % 8];
        Word& e = v[(12 - i % 8) % 8];
        Word& f = v[(13 - i % 8) % 8];
        Word& g = v[(14 - i % 8) % 8];
        Word& h = v[(15 - i % 8) % 8];
        Word t1 = h + (rotr(e, TShape::S1[0]) ^ rotr(e, TShape::S1[1]) ^ rotr(e, TShape::S1[2])) +
                  ((e & f) ^ (~e & g)) + TShape::constants[i] + w[i & 15];
        Word t2 = (rotr(a, TShape::S0[0]) ^ rotr(a, TShape::S0[1]) ^ rotr(a, TShape::S0[2])) +
                  ((a & b) ^ (a & c) ^ (b & c));
        d += t1;
        h = t1 + t2;
    });
    for (int i = 0; i < 8; ++i)
        state[i] += v[i];
}

template <class TShape>
void sha2Compress(typename TShape::Word* state, const std::uint8_t* blocks, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        sha2CompressBlock<TShape>(state, blocks + 16 * sizeof(typename TShape::Word) * i);
}

} // namespace Zelo::Kor::Crypto
