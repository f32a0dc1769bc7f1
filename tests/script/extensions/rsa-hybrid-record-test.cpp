#include "base/crypto/password-cipher.hpp"
#include "script/extensions/crypt/rsa-hybrid-record.hpp"
#include "script/extensions/openssl/rsa-key.hpp"
#include "tests/script/extensions/peer-programs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Nuvra::Script::Extension::Crypt;
using PeerPrograms::fixture;
using PeerPrograms::shell;
using Zelo::Kor::DataStructures::Buffer;

using Bytes = std::string;

const Bytes privatePem = TemporaryFolder::read(fixture("crypt/rsa-2048.pem"));
const Bytes publicPem = TemporaryFolder::read(fixture("crypt/rsa-2048.pub.pem"));
constexpr std::size_t k = 256;

Bytes bytesOf(const Buffer& buffer) {
    return Bytes(reinterpret_cast<const char*>(buffer.data), buffer.length);
}

// The record, or "refused".
Bytes encrypt(bool withPrivate, const Bytes& key, const Bytes& data) {
    Buffer out;
    const bool made = withPrivate ? cryptPrivateEncrypt(key.data(), key.size(), data.data(), data.size(), out)
                                  : cryptPublicEncrypt(key.data(), key.size(), data.data(), data.size(), out);
    return made ? bytesOf(out) : "refused";
}

// The data, or "refused".
Bytes decrypt(bool withPrivate, const Bytes& key, const Bytes& record) {
    Buffer out;
    const bool opened = withPrivate
                            ? cryptPrivateDecrypt(record.data(), record.size(), out, key.data(), key.size())
                            : cryptPublicDecrypt(record.data(), record.size(), out, key.data(), key.size());
    return opened ? bytesOf(out) : "refused";
}

Bytes sealedForPrivate(const Bytes& data) {
    return encrypt(false, publicPem, data);
}

// Record sizes: k + (n & ~63) + 200, with a whole extra block when n is a multiple of 64.
TEST(RsaHybridRecord, SizesAndRoundTripsBothWays) {
    for (const std::size_t n : {0u, 1u, 10u, 63u, 64u, 65u, 1000u, 70000u}) {
        const Bytes data(n, 'x');
        const Bytes fromPublic = encrypt(false, publicPem, data);
        const Bytes fromPrivate = encrypt(true, privatePem, data);
        EXPECT_EQ(fromPublic.size(), k + (n & ~std::size_t{63}) + 200) << n;
        EXPECT_EQ(fromPrivate.size(), fromPublic.size()) << n;
        EXPECT_EQ(decrypt(true, privatePem, fromPublic), data) << n;
        EXPECT_EQ(decrypt(false, publicPem, fromPrivate), data) << n;
        // Nothing in the record says which key made it: the other pairing does not open it.
        EXPECT_EQ(decrypt(false, publicPem, fromPublic), "refused") << n;
        EXPECT_EQ(decrypt(true, privatePem, fromPrivate), "refused") << n;
    }
    EXPECT_EQ(encrypt(false, publicPem, Bytes(10, 'a')).size(), 456u);
    EXPECT_EQ(encrypt(false, publicPem, Bytes(64, 'a')).size(), 520u);
}

// The RSA block is the peer's own format: openssl pkeyutl opens it to a 64-byte key.
TEST(RsaHybridRecord, BlockOpensWithOpensslToSixtyFourBytes) {
    const TemporaryFolder folder;
    const std::string sealed = folder.write("sealed", sealedForPrivate("data").substr(0, k));
    const std::string signedBlock = folder.write("signed", encrypt(true, privatePem, "data").substr(0, k));
    ASSERT_TRUE(shell("openssl pkeyutl -decrypt -pkeyopt rsa_padding_mode:pkcs1 -inkey " +
                      fixture("crypt/rsa-2048.pem") + " -in " + sealed + " -out " + folder.path("key1")));
    ASSERT_TRUE(shell("openssl pkeyutl -verifyrecover -pkeyopt rsa_padding_mode:pkcs1 -pubin -inkey " +
                      fixture("crypt/rsa-2048.pub.pem") + " -in " + signedBlock + " -out " +
                      folder.path("key2")));
    EXPECT_EQ(TemporaryFolder::read(folder.path("key1")).size(), oneTimeKeySize);
    EXPECT_EQ(TemporaryFolder::read(folder.path("key2")).size(), oneTimeKeySize);
}

// Every part of the record is fresh each time: block, initial value, check value and data.
TEST(RsaHybridRecord, RecordsOfTheSameDataDifferEverywhere) {
    const Bytes data(200, 'd');
    const Bytes a = sealedForPrivate(data);
    const Bytes b = sealedForPrivate(data);
    ASSERT_EQ(a.size(), b.size());
    const struct {
        std::size_t start;
        std::size_t length;
    } regions[] = {{0, k}, {k, 64}, {k + 64, 64}, {k + 128, 8}, {k + 136, a.size() - k - 136}};
    for (const auto& region : regions) {
        EXPECT_NE(a.substr(region.start, region.length), b.substr(region.start, region.length))
            << region.start;
    }
}

// One byte changed in any region, or a record cut short, is refused; the shortest record that
// opens is k + 200 bytes (no data).
TEST(RsaHybridRecord, TamperedOrShortRecordsAreRefused) {
    const Bytes data(100, 'p');
    const Bytes record = sealedForPrivate(data);
    ASSERT_EQ(decrypt(true, privatePem, record), data);
    for (const std::size_t at :
         {std::size_t{0}, k - 1, k, k + 63, k + 64, k + 127, k + 128, k + 135, k + 136, record.size() - 1}) {
        Bytes changed = record;
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        EXPECT_EQ(decrypt(true, privatePem, changed), "refused") << at;
    }
    for (const std::size_t length : {std::size_t{0}, k, k + 135, k + 136, record.size() - 1}) {
        EXPECT_EQ(decrypt(true, privatePem, record.substr(0, length)), "refused") << length;
    }
    const Bytes empty = sealedForPrivate("");
    ASSERT_EQ(empty.size(), k + 200);
    EXPECT_EQ(decrypt(true, privatePem, empty), "");
    EXPECT_EQ(decrypt(true, privatePem, empty.substr(0, k + 199)), "refused");
}

// A block that opens to a key of another size is refused even when the record behind it holds
// under that key: only a 64-byte one-time key is taken.
TEST(RsaHybridRecord, OnlySixtyFourByteKeysAreTaken) {
    using namespace Nuvra::Script::Extension::OpenSSL;
    const KeyPointer open = readRsaPublicKey(publicPem.data(), publicPem.size());
    for (const std::size_t keySize : {std::size_t{32}, std::size_t{63}, std::size_t{65}, std::size_t{64}}) {
        const Bytes key(keySize, 'k');
        std::vector<unsigned char> block(k);
        ASSERT_TRUE(rsaApply(RsaOperation::publicEncrypt, open.get(),
                             reinterpret_cast<const unsigned char*>(key.data()), key.size(), block.data(),
                             block.size()));
        Buffer cipher;
        ASSERT_NE(Zelo::Kor::Crypto::passwordEncrypt(key.data(), key.size(), "data", 4, cipher, 1), 0u);
        const Bytes record = Bytes(block.begin(), block.end()) + bytesOf(cipher);
        EXPECT_EQ(decrypt(true, privatePem, record), keySize == 64 ? "data" : "refused") << keySize;
    }
}

// The modulus must hold the one-time key: under 64 bytes the size test refuses it, at 64 bytes
// the padding cannot wrap 64 bytes, and 75 bytes (600 bits) is the smallest that works.
TEST(RsaHybridRecord, KeySizesAtTheLimits) {
    const struct {
        const char* stem;
        bool usable;
    } cases[] = {{"rsa-504", false}, {"rsa-512", false}, {"rsa-600", true}, {"rsa-4096", true}};
    for (const auto& c : cases) {
        const Bytes secret = TemporaryFolder::read(fixture(std::string("crypt/") + c.stem + ".pem"));
        const Bytes open = TemporaryFolder::read(fixture(std::string("crypt/") + c.stem + ".pub.pem"));
        const Bytes record = encrypt(false, open, "limit");
        EXPECT_EQ(record != "refused", c.usable) << c.stem;
        EXPECT_EQ(encrypt(true, secret, "limit") != "refused", c.usable) << c.stem;
        if (c.usable) {
            EXPECT_EQ(decrypt(true, secret, record), "limit") << c.stem;
        }
    }
}

// Unreadable keys, protected keys and keys of the wrong form refuse both directions.
TEST(RsaHybridRecord, UnusableKeysAreRefused) {
    const Bytes record = sealedForPrivate("x");
    const Bytes protectedPem = TemporaryFolder::read(fixture("crypt/rsa-2048-protected.pem"));
    for (const Bytes& key : {Bytes(), Bytes("not pem"), protectedPem, publicPem}) {
        EXPECT_EQ(encrypt(true, key, "x"), "refused");
        EXPECT_EQ(decrypt(true, key, record), "refused");
    }
    EXPECT_EQ(encrypt(false, privatePem, "x"), "refused");
    EXPECT_EQ(decrypt(false, privatePem, encrypt(true, privatePem, "x")), "refused");
}

// A refused file operation writes nothing; a good one writes the whole record or data.
TEST(RsaHybridRecord, FilesRoundTripAndFailuresWriteNothing) {
    const TemporaryFolder folder;
    const std::string plain = folder.write("plain", Bytes(5000, 'f'));
    const std::string sealed = folder.path("sealed");
    const std::string opened = folder.path("opened");
    const std::string untouched = folder.write("untouched", "as it was");
    EXPECT_FALSE(cryptPrivateEncryptFile("not pem", 7, plain.c_str(), untouched.c_str()));
    EXPECT_FALSE(cryptPrivateEncryptFile(privatePem.data(), privatePem.size(), folder.path("missing").c_str(),
                                         untouched.c_str()));
    EXPECT_EQ(TemporaryFolder::read(untouched), "as it was");

    ASSERT_TRUE(cryptPrivateEncryptFile(privatePem.data(), privatePem.size(), plain.c_str(), sealed.c_str()));
    EXPECT_EQ(TemporaryFolder::read(sealed).size(), k + 4992 + 200);
    EXPECT_FALSE(
        cryptPrivateDecryptFile(privatePem.data(), privatePem.size(), sealed.c_str(), untouched.c_str()));
    EXPECT_EQ(TemporaryFolder::read(untouched), "as it was");
    ASSERT_TRUE(cryptPublicDecryptFile(publicPem.data(), publicPem.size(), sealed.c_str(), opened.c_str()));
    EXPECT_EQ(TemporaryFolder::read(opened), Bytes(5000, 'f'));

    ASSERT_TRUE(cryptPublicEncryptFile(publicPem.data(), publicPem.size(), plain.c_str(), sealed.c_str()));
    ASSERT_TRUE(
        cryptPrivateDecryptFile(privatePem.data(), privatePem.size(), sealed.c_str(), opened.c_str()));
    EXPECT_EQ(TemporaryFolder::read(opened), Bytes(5000, 'f'));
}

} // namespace
