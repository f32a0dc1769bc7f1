/*
 * Implements the MD5 block function that TMessageDigest calls through Md5Algorithm. compress walks
 * over whole 64-byte blocks, and compressBlock mixes each into the four state words, so the blocks
 * must come in message order. Padding and output are not done here.
 */
#include "base/crypto/md5.hpp"

#include "base/crypto/unroll.hpp"

#include <bit>

namespace Zelo::Kor::Crypto {

const std::uint32_t Md5Algorithm::initialState[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};

namespace {

constexpr std::uint32_t sineTable[64] = {
    0xd76aa478u, 0xe8c7b756u, 0x242070dbu, 0xc1bdceeeu, 0xf57c0fafu, 0x4787c62au, 0xa8304613u, 0xfd469501u,
    0x698098d8u, 0x8b44f7afu, 0xffff5bb1u, 0x895cd7beu, 0x6b901122u, 0xfd987193u, 0xa679438eu, 0x49b40821u,
    0xf61e2562u, 0xc040b340u, 0x265e5a51u, 0xe9b6c7aau, 0xd62f105du, 0x02441453u, 0xd8a1e681u, 0xe7d3fbc8u,
    0x21e1cde6u, 0xc33707d6u, 0xf4d50d87u, 0x455a14edu, 0xa9e3e905u, 0xfcefa3f8u, 0x676f02d9u, 0x8d2a4c8au,
    0xfffa3942u, 0x8771f681u, 0x6d9d6122u, 0xfde5380cu, 0xa4beea44u, 0x4bdecfa9u, 0xf6bb4b60u, 0xbebfbc70u,
    0x289b7ec6u, 0xeaa127fau, 0xd4ef3085u, 0x04881d05u, 0xd9d4d039u, 0xe6db99e5u, 0x1fa27cf8u, 0xc4ac5665u,
    0xf4292244u, 0x432aff97u, 0xab9423a7u, 0xfc93a039u, 0x655b59c3u, 0x8f0ccc92u, 0xffeff47du, 0x85845dd1u,
    0x6fa87e4fu, 0xfe2ce6e0u, 0xa3014314u, 0x4e0811a1u, 0xf7537e82u, 0xbd3af235u, 0x2ad7d2bbu, 0xeb86d391u};

// The row is the round and the column is the step modulo 4: step 17 uses row 1, column 1, a
// rotation by 9.
constexpr int shiftTable[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

} // namespace

namespace {

void compressBlock(std::uint32_t* state, const std::uint8_t* block) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = readUInt32LE(block + 4 * i);
    // a, b, c, d rotate through v by index instead of being shifted each step.
    std::uint32_t v[4] = {state[0], state[1], state[2], state[3]};
    // The step arrives as a compile-time constant, which the if constexpr branches and constexpr
    // indices below require.
    unroll<64>([&](auto step) __attribute__((always_inline)) {
        constexpr std::size_t i = step;
        constexpr std::size_t round = i / 16;
        // Only a is a reference, since each step writes one word. In step 1, a is v[3] and b, c, d
        // are v[0], v[1], v[2].
        std::uint32_t& a = v[(4 - i % 4) % 4];
        std::uint32_t b = v[(5 - i % 4) % 4];
        std::uint32_t c = v[(6 - i % 4) % 4];
        std::uint32_t d = v[(7 - i % 4) % 4];
        std::uint32_t f;
        std::size_t k;
        if constexpr (round == 0) {
            // A bitwise choice without a branch: c where b has a 1 bit, d where it has a 0.
            f = d ^ (b & (c ^ d));
            k = i;
        } else if constexpr (round == 1) {
            f = c ^ (d & (b ^ c));
            // Each later round reads the words in another order: steps 16 and 17 take x[1] and
            // x[6].
            k = (5 * i + 1) % 16;
        } else if constexpr (round == 2) {
            f = b ^ c ^ d;
            k = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            k = (7 * i) % 16;
        }
        a = b + std::rotl(a + f + x[k] + sineTable[i], shiftTable[round][i % 4]);
    });
    // 64 is a multiple of 4, so the roles are back at their starting indices and v[i] belongs to
    // state[i].
    for (int i = 0; i < 4; ++i)
        state[i] += v[i];
}

} // namespace

void Md5Algorithm::compress(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        compressBlock(state, blocks + 64 * i);
}

} // namespace Zelo::Kor::Crypto
