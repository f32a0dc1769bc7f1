#include "script/extensions/openssl/rsa-key.hpp"
#include "tests/script/extensions/peer-programs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Nuvra::Script::Extension::OpenSSL;
using PeerPrograms::fixture;
using PeerPrograms::shell;

using Bytes = std::string;

Bytes fixtureText(const std::string& name) {
    return TemporaryFolder::read(fixture(name));
}

KeyPointer privateKey(const std::string& stem) {
    const Bytes pem = fixtureText("crypt/" + stem + ".pem");
    return readRsaPrivateKey(pem.data(), pem.size());
}

KeyPointer publicKey(const std::string& stem) {
    const Bytes pem = fixtureText("crypt/" + stem + ".pub.pem");
    return readRsaPublicKey(pem.data(), pem.size());
}

// The operation's output, or "refused".
Bytes apply(RsaOperation operation, EVP_PKEY* key, const Bytes& input) {
    std::vector<unsigned char> out(rsaSize(key));
    const auto written = rsaApply(operation, key, reinterpret_cast<const unsigned char*>(input.data()),
                                  input.size(), out.data(), out.size());
    return written ? Bytes(reinterpret_cast<const char*>(out.data()), *written) : Bytes("refused");
}

Bytes patterned(std::size_t length) {
    Bytes bytes;
    for (std::size_t i = 0; i < length; ++i) {
        bytes += static_cast<char>(i * 7 + 1);
    }
    return bytes;
}

// `openssl pkeyutl` with the options given over the input; its output, or "failed".
Bytes pkeyutl(const TemporaryFolder& folder, const std::string& options, const Bytes& input) {
    const std::string in = folder.write("in", input);
    const std::string out = folder.path("out");
    std::remove(out.c_str());
    if (!shell("openssl pkeyutl " + options + " -pkeyopt rsa_padding_mode:pkcs1 -in " + in + " -out " +
               out)) {
        return "failed";
    }
    return TemporaryFolder::read(out);
}

// Key sizes from below the hybrid record's floor (504 bits) up to 4096 bits.
const char* const keyStems[] = {"rsa-504", "rsa-512", "rsa-600", "rsa-2048", "rsa-4096"};

// The four raw operations agree with openssl pkeyutl in both directions, at the longest input
// the padding takes; one byte more is refused.
TEST(RsaKey, FourOperationsMatchOpensslPkeyutl) {
    const TemporaryFolder folder;
    for (const char* stem : keyStems) {
        SCOPED_TRACE(stem);
        const KeyPointer secret = privateKey(stem);
        const KeyPointer open = publicKey(stem);
        ASSERT_NE(secret, nullptr);
        ASSERT_NE(open, nullptr);
        const std::uint32_t k = rsaSize(open.get());
        const std::string privateFile = "-inkey " + fixture(std::string("crypt/") + stem + ".pem");
        const std::string publicFile = "-pubin -inkey " + fixture(std::string("crypt/") + stem + ".pub.pem");
        const Bytes data = patterned(k - 11);

        const Bytes encrypted = apply(RsaOperation::publicEncrypt, open.get(), data);
        EXPECT_EQ(encrypted.size(), k);
        EXPECT_EQ(pkeyutl(folder, "-decrypt " + privateFile, encrypted), data);
        EXPECT_EQ(apply(RsaOperation::privateDecrypt, secret.get(),
                        pkeyutl(folder, "-encrypt " + publicFile, data)),
                  data);

        // PKCS #1 type 1 padding is deterministic: the same block as the peer's signature. The
        // peer signs at most 64 bytes, the size of the hybrid record's one-time key.
        const Bytes digestSized = data.substr(0, 64);
        const Bytes signedBlock = apply(RsaOperation::privateEncrypt, secret.get(), digestSized);
        EXPECT_EQ(signedBlock, pkeyutl(folder, "-sign " + privateFile, digestSized));
        EXPECT_EQ(pkeyutl(folder, "-verifyrecover " + publicFile, signedBlock), digestSized);
        EXPECT_EQ(apply(RsaOperation::publicDecrypt, open.get(), signedBlock), digestSized);
        EXPECT_EQ(apply(RsaOperation::publicDecrypt, open.get(),
                        apply(RsaOperation::privateEncrypt, secret.get(), data)),
                  data);

        EXPECT_EQ(apply(RsaOperation::publicEncrypt, open.get(), patterned(k - 10)), "refused");
        EXPECT_EQ(apply(RsaOperation::privateEncrypt, secret.get(), patterned(k - 10)), "refused");
    }
}

// python3-cryptography opens what we encrypt and we open what it encrypts.
TEST(RsaKey, EncryptionMatchesPythonCryptography) {
    const TemporaryFolder folder;
    const KeyPointer secret = privateKey("rsa-2048");
    const KeyPointer open = publicKey("rsa-2048");
    const Bytes data = "hybrid one-time key stand-in";
    folder.write("ours", apply(RsaOperation::publicEncrypt, open.get(), data));
    const std::string script =
        "import sys\n"
        "from cryptography.hazmat.primitives import serialization\n"
        "from cryptography.hazmat.primitives.asymmetric import padding\n"
        "key = serialization.load_pem_private_key(open(sys.argv[1], 'rb').read(), None)\n"
        "open(sys.argv[3], 'wb').write(key.decrypt(open(sys.argv[2], 'rb').read(), padding.PKCS1v15()))\n"
        "open(sys.argv[4], 'wb').write(key.public_key().encrypt(b'from python', padding.PKCS1v15()))\n";
    const std::string program = folder.write("peer.py", script);
    ASSERT_TRUE(shell("python3 " + program + " " + fixture("crypt/rsa-2048.pem") + " " + folder.path("ours") +
                      " " + folder.path("opened") + " " + folder.path("theirs")));
    EXPECT_EQ(TemporaryFolder::read(folder.path("opened")), data);
    EXPECT_EQ(apply(RsaOperation::privateDecrypt, secret.get(), TemporaryFolder::read(folder.path("theirs"))),
              "from python");
}

// Only unprotected RSA keys in their own form are read; a protected key is refused at once,
// without asking for a pass phrase.
TEST(RsaKey, PemFormsReadOrRefused) {
    const struct {
        const char* file;
        bool asPrivate;
        bool read;
    } cases[] = {
        {"crypt/rsa-2048.pem", true, true},      {"crypt/rsa-2048-pkcs1.pem", true, true},
        {"crypt/rsa-2048.pub.pem", false, true}, {"crypt/rsa-2048.pem", false, false},
        {"crypt/rsa-2048.pub.pem", true, false}, {"crypt/rsa-2048-protected.pem", true, false},
        {"crypt/ec-p256.pem", true, false},      {"crypt/ec-p256.pub.pem", false, false},
    };
    for (const auto& c : cases) {
        const Bytes pem = fixtureText(c.file);
        const KeyPointer key = c.asPrivate ? readRsaPrivateKey(pem.data(), pem.size())
                                           : readRsaPublicKey(pem.data(), pem.size());
        EXPECT_EQ(key != nullptr, c.read) << c.file << (c.asPrivate ? " as private" : " as public");
    }
    const Bytes whole = fixtureText("crypt/rsa-2048.pem");
    for (const Bytes& broken : {Bytes(), Bytes("not a key"), whole.substr(0, whole.size() / 2)}) {
        EXPECT_EQ(readRsaPrivateKey(broken.data(), broken.size()), nullptr);
        EXPECT_EQ(readRsaPublicKey(broken.data(), broken.size()), nullptr);
    }
    EXPECT_EQ(readRsaPrivateKey(nullptr, 0), nullptr);
}

// A block changed in one byte no longer opens.
TEST(RsaKey, ChangedBlockIsRefused) {
    const KeyPointer secret = privateKey("rsa-2048");
    const KeyPointer open = publicKey("rsa-2048");
    Bytes block = apply(RsaOperation::publicEncrypt, open.get(), "data");
    block[100] ^= 1;
    EXPECT_EQ(apply(RsaOperation::privateDecrypt, secret.get(), block), "refused");
    Bytes signedBlock = apply(RsaOperation::privateEncrypt, secret.get(), "data");
    signedBlock[100] ^= 1;
    EXPECT_EQ(apply(RsaOperation::publicDecrypt, open.get(), signedBlock), "refused");
    EXPECT_EQ(apply(RsaOperation::privateDecrypt, secret.get(), "short"), "refused");
}

} // namespace
