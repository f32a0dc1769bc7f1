/*
 * Encrypts bytes into a self-checking record under a password and opens such records again.
 * Encryption hashes key, data and time into the IV, derives K from IV and key, XORs the data with
 * a SHA-512 counter keystream and hashes the whole record into the check value. K sits in the
 * check value's place until that last hash overwrites it, so the order of the steps matters.
 * Decryption derives K again, compares the check value and only then writes to the output buffer.
 */
#include "base/crypto/password-cipher.hpp"

#include "base/crypto/sha512.hpp"

#include <algorithm>

namespace Zelo::Kor::Crypto {

namespace {

constexpr std::size_t ivOffset = 0;
constexpr std::size_t macOffset = 64;
constexpr std::size_t lengthOffset = 128;
// 64 + 64 + 8, the same value as passwordRecordHeaderSize; the two must change together.
constexpr std::size_t cipherOffset = 136;
constexpr std::size_t blockSize = 64;

// SHA-512 of IV | K, kept so that each keystream block costs one copy and one more block.
class Keystream {
public:
    Keystream(const std::uint8_t* iv, const std::uint8_t* k) {
        prefix.init();
        // IV and K fill exactly one 128-byte SHA-512 block, so it is compressed here and every
        // copy of the context starts with an empty block buffer.
        prefix.update(iv, 64);
        prefix.update(k, 64);
    }

    // Block at byte offset i: SHA512(IV | K | LE64(i)).
    void block(std::uint64_t offset, std::uint8_t* out) const {
        std::uint8_t counter[8];
        storeUInt64LE(offset, counter);
        SHA512 context = prefix;
        context.update(counter, 8);
        context.finalize();
        context.getDigest(out);
    }

private:
    SHA512 prefix;
};

// K = SHA512(IV | key).
void deriveKey(const std::uint8_t* iv, const void* key, std::size_t keyLength, std::uint8_t* out) {
    SHA512 context;
    context.init();
    context.update(iv, 64);
    context.update(key, keyLength);
    context.finalize();
    context.getDigest(out);
}

// The check value must not reveal through its timing how many leading bytes matched.
bool constantTimeEqual(const std::uint8_t* a, const std::uint8_t* b, std::size_t count) {
    std::uint8_t difference = 0;
    // Runs through all count bytes without an early exit; a mismatch leaves its bits set in
    // difference.
    for (std::size_t i = 0; i < count; ++i)
        difference |= a[i] ^ b[i];
    return difference == 0;
}

} // namespace

std::uint64_t passwordEncrypt(const void* key, std::size_t keyLength, const void* data,
                              std::size_t dataLength, DataStructures::Buffer& out,
                              std::uint64_t timeMilliseconds) {
    std::uint64_t recordSize = passwordRecordSize(dataLength);
    // A dataLength near 2^64 would wrap recordSize to a small number, so the length is tested on
    // its own as well.
    if (dataLength > UINT32_MAX || recordSize > UINT32_MAX)
        return 0;
    auto* plain = static_cast<const std::uint8_t*>(data);
    // For 100 bytes this is 64 + 64 = 128, and the record takes 264 bytes; 64 bytes of data give
    // the same sizes.
    std::uint64_t cipherBytes = passwordCipherBytes(dataLength);
    // The resize may free the old storage, so neither key nor data may point into out.
    out.setSize(static_cast<std::uint32_t>(recordSize));
    std::uint8_t* record = out.data;

    std::uint8_t stamp[8];
    storeUInt64LE(timeMilliseconds, stamp);
    SHA512 context;
    context.init();
    context.update(key, keyLength);
    context.update(plain, dataLength);
    context.update(stamp, 8);
    context.finalize();
    context.getDigest(record + ivOffset);
    deriveKey(record + ivOffset, key, keyLength, record + macOffset);

    Keystream keystream(record + ivOffset, record + macOffset);
    for (std::uint64_t i = 0; i < cipherBytes; i += blockSize) {
        std::uint8_t* block = record + cipherOffset + i;
        keystream.block(i, block);
        // Beyond the data the block stays plain keystream: with 100 bytes the block at i = 64
        // takes 36, with 64 bytes it takes 0.
        std::uint64_t take = dataLength > i ? std::min<std::uint64_t>(dataLength - i, blockSize) : 0;
        for (std::uint64_t k = 0; k < take; ++k)
            block[k] ^= plain[i + k];
    }

    // The check value covers IV | K | LE64(n) | C, then replaces K in the record.
    storeUInt64LE(dataLength, record + lengthOffset);
    // The digest is stored only after all input is absorbed, so it can land on the K it has just
    // covered.
    SHA512::hash(record, static_cast<std::size_t>(recordSize), record + macOffset);
    // Masking has to follow the hash, which covers the length in its plain form.
    for (std::size_t k = 0; k < 8; ++k)
        record[lengthOffset + k] ^= record[macOffset + k] ^ record[ivOffset + k];
    out.length = static_cast<std::uint32_t>(recordSize);
    return recordSize;
}

bool passwordDecrypt(const void* key, std::size_t keyLength, const void* recordBytes,
                     std::size_t recordLength, DataStructures::Buffer& out) {
    if (recordLength < passwordRecordHeaderSize)
        return false;
    auto* record = static_cast<const std::uint8_t*>(recordBytes);
    std::uint8_t length[8];
    for (std::size_t k = 0; k < 8; ++k)
        length[k] = record[lengthOffset + k] ^ record[ivOffset + k] ^ record[macOffset + k];
    // The stated length is the low 32 bits; the high half is covered by the check value only.
    std::uint32_t dataLength = static_cast<std::uint32_t>(readUInt64LE(length));
    std::uint64_t cipherBytes = passwordCipherBytes(dataLength);
    // The subtraction cannot wrap, because shorter records were turned away above.
    if (recordLength - passwordRecordHeaderSize < cipherBytes)
        return false;

    std::uint8_t k[64];
    deriveKey(record + ivOffset, key, keyLength, k);
    SHA512 context;
    context.init();
    context.update(record + ivOffset, 64);
    context.update(k, 64);
    // Hashes the unmasked length, all eight bytes, in the same place the encrypting side had it.
    context.update(length, 8);
    context.update(record + cipherOffset, static_cast<std::size_t>(cipherBytes));
    context.finalize();
    std::uint8_t mac[64];
    context.getDigest(mac);
    if (!constantTimeEqual(mac, record + macOffset, 64))
        return false;

    // Resizing waits for the check value so that a failed call leaves out as it was.
    out.setSize(dataLength);
    Keystream keystream(record + ivOffset, k);
    std::uint8_t block[64];
    for (std::uint64_t i = 0; i < dataLength; i += blockSize) {
        keystream.block(i, block);
        std::uint64_t take = std::min<std::uint64_t>(dataLength - i, blockSize);
        for (std::uint64_t j = 0; j < take; ++j)
            out.data[i + j] = block[j] ^ record[cipherOffset + i + j];
    }
    out.length = dataLength;
    return true;
}

} // namespace Zelo::Kor::Crypto
