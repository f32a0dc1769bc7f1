/*
 * Builds and checks the layout of repository files: a record with an RSA signature at its end.
 * signRecord appends the signature in place, and verifiedRecordLength finds the boundary again
 * from the public key's size, since no length is stored in the file. The two keep no state between
 * calls; each parses its PEM key and makes its own digest context.
 */
#include "app/repository-file.hpp"

#include "base/crypto/md5.hpp"
#include "script/extensions/openssl/rsa-key.hpp"

#include <limits>

namespace Tavrin {

namespace {

namespace OpenSSL = Nuvra::Script::Extension::OpenSSL;

using DigestContextPointer = std::unique_ptr<EVP_MD_CTX, OpenSSL::HandleDelete<EVP_MD_CTX, EVP_MD_CTX_free>>;

} // namespace

Zelo::Kor::DataStructures::TString<char>
repositoryFileName(const Zelo::Kor::DataStructures::TString<char>& name) {
    Zelo::Kor::DataStructures::TString<char> file = Zelo::Kor::Crypto::MD5::hashToHex(name);
    file += ".bin";
    return file;
}

bool signRecord(std::string_view privateKeyPem, Zelo::Kor::DataStructures::Buffer& record) {
    const OpenSSL::KeyPointer key = OpenSSL::readRsaPrivateKey(privateKeyPem.data(), privateKeyPem.size());
    const DigestContextPointer context(EVP_MD_CTX_new());
    if (key == nullptr || context == nullptr) {
        return false;
    }
    const std::size_t length = record.length;
    std::size_t signatureLength = OpenSSL::rsaSize(key.get());
    // Buffer lengths are 32-bit, so a total that would not fit is refused before the casts below
    // narrow it.
    if (length + signatureLength > std::numeric_limits<std::uint32_t>::max() ||
        EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) {
        return false;
    }
    record.setSize(static_cast<std::uint32_t>(length + signatureLength));
    // record.data is read after the resize, so it addresses the enlarged buffer. signatureLength
    // goes in as the room available and comes back as the bytes written: 1000 record bytes and a
    // 256-byte signature end at 1256.
    if (EVP_DigestSign(context.get(), record.data + length, &signatureLength, record.data, length) != 1) {
        record.setSize(static_cast<std::uint32_t>(length));
        return false;
    }
    record.length = static_cast<std::uint32_t>(length + signatureLength);
    return true;
}

std::optional<std::size_t> verifiedRecordLength(std::string_view publicKeyPem,
                                                std::span<const unsigned char> file) {
    const OpenSSL::KeyPointer key = OpenSSL::readRsaPublicKey(publicKeyPem.data(), publicKeyPem.size());
    const DigestContextPointer context(EVP_MD_CTX_new());
    if (key == nullptr || context == nullptr) {
        return std::nullopt;
    }
    const std::size_t signatureLength = OpenSSL::rsaSize(key.get());
    if (file.size() < signatureLength) {
        return std::nullopt;
    }
    // A file of 1256 bytes with a 256-byte signature gives a record of 1000.
    const std::size_t length = file.size() - signatureLength;
    if (EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1 ||
        EVP_DigestVerify(context.get(), file.data() + length, signatureLength, file.data(), length) != 1) {
        return std::nullopt;
    }
    return length;
}

} // namespace Tavrin
