/*
 * Exercises password-based encryption of byte strings into self-contained records, and the refusal
 * of records that don't fit their key, checksum or stated length. The helpers wrap the Buffer
 * interface in vectors and fix the time stamp, so a record depends only on data, key and time and
 * can be compared byte for byte. One test rebuilds a whole record from SHA-512 alone, which pins
 * the format; the others change, cut or forge finished records and decrypt them.
 */
#include "base/crypto/password-cipher.hpp"

#include "base/crypto/sha512.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace Zelo::Kor::Crypto;
using Zelo::Kor::DataStructures::Buffer;

namespace {

const std::string key = "correct horse battery staple";
constexpr std::uint64_t fixedTime = 1700000000123ull;

// The fixed seed makes each run use the same bytes; only the low 8 bits of each draw are kept.
std::vector<std::uint8_t> randomBytes(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(count);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

std::vector<std::uint8_t> encrypt(const std::vector<std::uint8_t>& data, std::uint64_t time = fixedTime,
                                  const std::string& password = key) {
    Buffer record;
    std::uint64_t size =
        passwordEncrypt(password.data(), password.size(), data.data(), data.size(), record, time);
    EXPECT_EQ(size, record.length);
    // The bytes are copied out because the Buffer ends with this function.
    return std::vector<std::uint8_t>(record.data, record.data + record.length);
}

bool decrypt(const std::vector<std::uint8_t>& record, std::vector<std::uint8_t>& data,
             const std::string& password = key) {
    Buffer out;
    // The caller's vector is assigned only after success, so a refused record leaves it as it was.
    if (!passwordDecrypt(password.data(), password.size(), record.data(), record.size(), out))
        return false;
    data.assign(out.data, out.data + out.length);
    return true;
}

std::vector<std::uint8_t> sha512(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> digest(64);
    SHA512::hash(bytes.data(), bytes.size(), digest.data());
    return digest;
}

std::vector<std::uint8_t> concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<std::uint8_t> le64(std::uint64_t value) {
    std::vector<std::uint8_t> bytes(8);
    storeUInt64LE(value, bytes.data());
    return bytes;
}

} // namespace

TEST(PasswordCipher, RoundTripsAndRecordSizes) {
    // A record is 136 bytes of header (64 IV, 64 MAC, 8 length) plus whole 64-byte blocks, and
    // there is at least one block beyond the full ones: 63 bytes give 136 + 64 = 200, while 64
    // bytes give 136 + 128 = 264.
    struct Case {
        std::size_t length;
        std::size_t recordSize;
    } cases[] = {{0, 200}, {1, 200}, {63, 200}, {64, 264}, {65, 264}, {1000000, (1000000 & ~63) + 200}};
    for (const auto& c : cases) {
        auto data = randomBytes(c.length, static_cast<std::uint32_t>(c.length));
        auto record = encrypt(data);
        EXPECT_EQ(record.size(), c.recordSize) << c.length;
        // Starts with content, so the case of length 0 has to replace it with nothing.
        std::vector<std::uint8_t> back{1, 2, 3};
        ASSERT_TRUE(decrypt(record, back)) << c.length;
        EXPECT_EQ(back, data) << c.length;
    }
}

// The layout rebuilt from its definition with the hash alone: IV, MAC, masked length, cipher.
TEST(PasswordCipher, RecordIsByteExact) {
    std::vector<std::uint8_t> keyBytes(key.begin(), key.end());
    auto data = randomBytes(100, 9);
    auto record = encrypt(data);
    ASSERT_EQ(record.size(), 264u);

    auto iv = sha512(concat({keyBytes, data, le64(fixedTime)}));
    auto k = sha512(concat({iv, keyBytes}));
    std::vector<std::uint8_t> cipher;
    // 100 bytes take two blocks. The second one covers offsets 64 to 99 with data, and its last 28
    // bytes stay plain hash output, which fills the block.
    for (std::uint64_t offset = 0; offset < 128; offset += 64) {
        auto block = sha512(concat({iv, k, le64(offset)}));
        for (std::size_t j = 0; j < 64 && offset + j < data.size(); ++j)
            block[j] ^= data[offset + j];
        cipher.insert(cipher.end(), block.begin(), block.end());
    }
    // The MAC covers the unmasked length and the whole cipher, fill bytes included.
    auto mac = sha512(concat({iv, k, le64(data.size()), cipher}));
    auto length = le64(data.size());
    for (int j = 0; j < 8; ++j)
        length[j] ^= mac[j] ^ iv[j];
    EXPECT_EQ(record, concat({iv, mac, length, cipher}));
}

TEST(PasswordCipher, TimeStampDecidesTheInitialValue) {
    auto data = randomBytes(70, 3);
    EXPECT_EQ(encrypt(data, fixedTime), encrypt(data, fixedTime));
    EXPECT_NE(encrypt(data, fixedTime), encrypt(data, fixedTime + 1));
}

TEST(PasswordCipher, AnyChangedByteIsRefused) {
    auto data = randomBytes(100, 5);
    auto record = encrypt(data);
    // One byte in each region: IV, MAC, masked length, first and last cipher block.
    for (std::size_t at : {0u, 63u, 64u, 127u, 128u, 131u, 135u, 136u, 199u, 200u, 263u}) {
        auto changed = record;
        changed[at] ^= 0x01;
        std::vector<std::uint8_t> out{7};
        EXPECT_FALSE(decrypt(changed, out)) << "byte " << at;
        EXPECT_EQ(out, std::vector<std::uint8_t>{7});
    }
    // Bytes after the size that follows from the stated length are ignored.
    auto longer = record;
    longer.push_back(0x55);
    std::vector<std::uint8_t> out;
    EXPECT_TRUE(decrypt(longer, out));
    EXPECT_EQ(out, data);
}

TEST(PasswordCipher, WrongKeyAndShortRecordsAreRefused) {
    auto data = randomBytes(10, 1);
    auto record = encrypt(data);
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(decrypt(record, out, key + "x"));
    EXPECT_FALSE(decrypt(record, out, key.substr(0, key.size() - 1)));
    EXPECT_FALSE(decrypt(record, out, ""));
    // 135 bytes are one less than the header; the next case has a full header but lacks the last
    // cipher byte.
    EXPECT_FALSE(decrypt(std::vector<std::uint8_t>(record.begin(), record.begin() + 135), out));
    EXPECT_FALSE(decrypt(std::vector<std::uint8_t>(record.begin(), record.end() - 1), out));
    EXPECT_FALSE(decrypt({}, out));
}

// A forged length near 2^32 must be refused by the size test, not wrap it.
TEST(PasswordCipher, HugeStatedLengthIsRefused) {
    auto record = encrypt(randomBytes(10, 2));
    // The length is stored XORed with MAC and IV, both of which are in the record, so the mask can
    // be taken from there.
    std::uint8_t mask[8];
    for (int j = 0; j < 8; ++j)
        mask[j] = record[j] ^ record[64 + j];
    std::uint8_t forged[8];
    // In 32 bits the record size would wrap: 0xFFFFFFC0 + 200 gives 136, which is less than the
    // 200 bytes present and would pass a size test.
    storeUInt64LE(0xFFFFFFF0ull, forged);
    for (int j = 0; j < 8; ++j)
        record[128 + j] = forged[j] ^ mask[j];
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(decrypt(record, out));
}
