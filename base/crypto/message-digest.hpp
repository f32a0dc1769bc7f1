#pragma once

#include "base/crypto/byte-order.hpp"
#include "base/datastructures/string.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Zelo::Kor::Crypto {

// Writes 2 * count lowercase hexadecimal digits, high digit first, and no terminator.
void bytesToHex(const std::uint8_t* bytes, std::size_t count, char* out);

// The Merkle-Damgard frame shared by MD5, SHA-256 and SHA-512: block buffering, the byte
// counter, padding and digest output. TAlgorithm supplies the word type, the byte order, the
// initial chaining values and the compression function over a run of whole blocks. A context is a plain
// value, so copying one copies the whole hashing state (the password cipher relies on this).
template <class TAlgorithm> class TMessageDigest {
public:
    using Word = typename TAlgorithm::Word;
    static constexpr std::size_t stateWords = TAlgorithm::stateWords;
    static constexpr std::size_t blockSize = 16 * sizeof(Word);
    static constexpr std::size_t digestSize = stateWords * sizeof(Word);
    static constexpr std::size_t hexSize = 2 * digestSize;

    // A new context is ready to absorb, as after init.
    TMessageDigest() { init(); }

    void init() {
        std::memcpy(state, TAlgorithm::initialState, sizeof(state));
        countLow = 0;
        countHigh = 0;
        blockFill = 0;
    }

    void update(const void* bytes, std::size_t count) {
        if (count == 0)
            return;
        auto* in = static_cast<const std::uint8_t*>(bytes);
        addToCount(count);
        if (blockFill > 0) {
            std::size_t take = blockSize - blockFill < count ? blockSize - blockFill : count;
            std::memcpy(block + blockFill, in, take);
            blockFill += take;
            in += take;
            count -= take;
            if (blockFill < blockSize)
                return;
            TAlgorithm::compress(state, block, 1);
            blockFill = 0;
        }
        std::size_t whole = count / blockSize;
        if (whole > 0)
            TAlgorithm::compress(state, in, whole);
        in += whole * blockSize;
        count -= whole * blockSize;
        if (count > 0)
            std::memcpy(block, in, count);
        blockFill = count;
    }

    // Appends 0x80, zeros up to the length field and the message length in bits.
    void finalize() {
        constexpr std::size_t lengthSize = 2 * sizeof(Word);
        std::uint64_t bitsLow = countLow << 3;
        std::uint64_t bitsHigh = (countHigh << 3) | (countLow >> 61);
        std::uint8_t tail[2 * blockSize] = {0x80};
        std::size_t padding = (blockFill < blockSize - lengthSize ? blockSize : 2 * blockSize) - blockFill;
        std::uint8_t* length = tail + padding - lengthSize;
        if constexpr (lengthSize == 16) {
            storeUInt64BE(bitsHigh, length);
            storeUInt64BE(bitsLow, length + 8);
        } else {
            storeWord<std::uint64_t, TAlgorithm::bigEndian>(bitsLow, length);
        }
        update(tail, padding);
    }

    void getDigest(std::uint8_t* out) const {
        for (std::size_t i = 0; i < stateWords; ++i)
            storeWord<Word, TAlgorithm::bigEndian>(state[i], out + i * sizeof(Word));
    }

    // The digest as text, hexSize characters and a terminating zero.
    void getDigestHex(char* out) const {
        std::uint8_t digest[digestSize];
        getDigest(digest);
        bytesToHex(digest, digestSize, out);
        out[hexSize] = 0;
    }

    DataStructures::TString<char> getDigestHex() const {
        char hex[hexSize + 1];
        getDigestHex(hex);
        return DataStructures::TString<char>(hex, hexSize);
    }

    // The digest of a string's stored bytes (zero bytes inside count) as lowercase hexadecimal.
    static DataStructures::TString<char> hashToHex(const DataStructures::TString<char>& text) {
        TMessageDigest context;
        context.init();
        context.update(text.data(), text.length());
        context.finalize();
        return context.getDigestHex();
    }

    // The same as digestSize raw bytes.
    static void hashToBytes(const DataStructures::TString<char>& text, std::uint8_t* out) {
        hash(text.data(), text.length(), out);
    }

    // init, update, finalize, getDigest in one call.
    static void hash(const void* bytes, std::size_t count, std::uint8_t* out) {
        TMessageDigest context;
        context.init();
        context.update(bytes, count);
        context.finalize();
        context.getDigest(out);
    }

private:
    // 128 bits of byte count; only SHA-512 encodes the high half, the others drop it as their
    // standards do (length modulo 2^64 bits).
    void addToCount(std::size_t count) {
        std::uint64_t before = countLow;
        countLow += count;
        if (countLow < before)
            ++countHigh;
    }

    Word state[stateWords];
    std::uint64_t countLow;
    std::uint64_t countHigh;
    std::size_t blockFill;
    std::uint8_t block[blockSize];
};

} // namespace Zelo::Kor::Crypto
