/*
 * Supplies the initial state and the block compression that the SHA-256 digest frame runs on. The
 * first call to compress asks the processor whether it has the SHA extensions and keeps the chosen
 * function for later calls. Both implementations read and write the state as eight words in memory
 * order and use the same round constants, so either can continue what the other began.
 */
#include "base/crypto/sha256.hpp"

#include "base/crypto/sha2-compress.hpp"

#include <cpuid.h>
#include <immintrin.h>

namespace Zelo::Kor::Crypto {

const std::uint32_t Sha256Algorithm::initialState[8] = {0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
                                                        0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u};

namespace {

constexpr std::uint32_t roundConstants[64] = {
    0x428a2f98u, 0x71374491u, 0xb5c0fbcfu, 0xe9b5dba5u, 0x3956c25bu, 0x59f111f1u, 0x923f82a4u, 0xab1c5ed5u,
    0xd807aa98u, 0x12835b01u, 0x243185beu, 0x550c7dc3u, 0x72be5d74u, 0x80deb1feu, 0x9bdc06a7u, 0xc19bf174u,
    0xe49b69c1u, 0xefbe4786u, 0x0fc19dc6u, 0x240ca1ccu, 0x2de92c6fu, 0x4a7484aau, 0x5cb0a9dcu, 0x76f988dau,
    0x983e5152u, 0xa831c66du, 0xb00327c8u, 0xbf597fc7u, 0xc6e00bf3u, 0xd5a79147u, 0x06ca6351u, 0x14292967u,
    0x27b70a85u, 0x2e1b2138u, 0x4d2c6dfcu, 0x53380d13u, 0x650a7354u, 0x766a0abbu, 0x81c2c92eu, 0x92722c85u,
    0xa2bfe8a1u, 0xa81a664bu, 0xc24b8b70u, 0xc76c51a3u, 0xd192e819u, 0xd6990624u, 0xf40e3585u, 0x106aa070u,
    0x19a4c116u, 0x1e376c08u, 0x2748774cu, 0x34b0bcb5u, 0x391c0cb3u, 0x4ed8aa4au, 0x5b9cca4fu, 0x682e6ff3u,
    0x748f82eeu, 0x78a5636fu, 0x84c87814u, 0x8cc70208u, 0x90befffau, 0xa4506cebu, 0xbef9a3f7u, 0xc67178f2u};

// Parameters for sha2CompressBlock. The last entry of s0 and s1 is a plain shift, whereas all
// three entries of S0 and S1 are rotations.
struct Shape {
    using Word = std::uint32_t;
    static constexpr std::size_t rounds = 64;
    static constexpr const Word* constants = roundConstants;
    static constexpr int s0[3] = {7, 18, 3};
    static constexpr int s1[3] = {17, 19, 10};
    static constexpr int S0[3] = {2, 13, 22};
    static constexpr int S1[3] = {6, 11, 25};
};

// The processor's SHA extensions: two rounds per instruction and the message schedule in four
// words at a time. The state lives as the lane pairs ABEF and CDGH that the instructions use.
__attribute__((target("sha,sse4.1,ssse3"))) void compressWithShaExtensions(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count) {
    // Message words are big-endian, so this mask reverses the bytes within each 32-bit lane:
    // result byte 0 comes from source byte 3.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bll, 0x0405060700010203ll);
    // Variable names list lanes from highest to lowest, so words a, b, c, d loaded from memory are
    // called dcba.
    __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
    __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
    __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
    for (std::size_t block = 0; block < count; ++block, blocks += 64) {
        // Kept because the state before the block is added back after its 64 rounds.
        __m128i abefSaved = abef, cdghSaved = cdgh;
        __m128i message[4];
#pragma GCC unroll 16
        // Each group does four rounds; message is a ring of the last four groups of schedule
        // words.
        for (int group = 0; group < 16; ++group) {
            __m128i& current = message[group % 4];
            if (group < 4)
                current = _mm_shuffle_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * group)), byteSwap);
            __m128i words = _mm_add_epi32(
                current, _mm_loadu_si128(reinterpret_cast<const __m128i*>(roundConstants + 4 * group)));
            // Two rounds turn the old ABEF into the new CDGH, so the result goes into cdgh and the
            // variables swap roles. The second call below swaps them back.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, words);
            // Finishes the words of the next group by adding the words seven back and the s1 term.
            // In group 3, current holds words 12 to 15, the alignment picks words 9 to 12, and
            // words 0 to 3 become 16 to 19. Group 14 produces the last ones, 60 to 63.
            if (group >= 3 && group <= 14) {
                __m128i& next = message[(group + 1) % 4];
                next = _mm_add_epi32(next, _mm_alignr_epi8(current, message[(group + 3) % 4], 4));
                next = _mm_sha256msg2_epu32(next, current);
            }
            // The instruction reads its two words from the low lanes, so the shuffle moves the
            // upper pair down.
            abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(words, 0x0E));
            // Adds the s0 term to the preceding group's words, ready for their completion two
            // groups later. It must come after the step above, which still needs those words
            // unmodified.
            if (group >= 1 && group <= 12) {
                __m128i& previous = message[(group + 3) % 4];
                previous = _mm_sha256msg1_epu32(previous, current);
            }
        }
        abef = _mm_add_epi32(abef, abefSaved);
        cdgh = _mm_add_epi32(cdgh, cdghSaved);
    }
    // Undoes the lane pairing, so that memory again holds a to d and then e to h.
    __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}
using Compress = void (*)(std::uint32_t*, const std::uint8_t*, std::size_t);

// Asked of the processor directly: not every compiler's feature test knows the SHA extensions.
bool hasShaExtensions() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    // The accelerated path also uses SSSE3 and SSE4.1 shuffles and blends, so the SHA bit alone is
    // not enough.
    if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_SSSE3) == 0 || (c & bit_SSE4_1) == 0) {
        return false;
    }
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 && (b & bit_SHA) != 0;
}

Compress chooseCompress() {
    return hasShaExtensions() ? compressWithShaExtensions : Sha256Algorithm::compressPortable;
}

} // namespace

void Sha256Algorithm::compressPortable(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count) {
    sha2Compress<Shape>(state, blocks, count);
}

void Sha256Algorithm::compress(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count) {
    // Initialised once, on the first call; the language makes concurrent first callers wait for
    // it.
    static const Compress chosen = chooseCompress();
    chosen(state, blocks, count);
}

} // namespace Zelo::Kor::Crypto
