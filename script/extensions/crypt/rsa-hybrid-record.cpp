/*
 * Seals data in two layers: RSA wraps a random 64-byte key, and the password cipher encrypts the
 * data under that key. The exported functions only pick the key form and pass on to hybridEncrypt,
 * hybridDecrypt or the file helpers, which read a whole file, run the same steps in memory and
 * write the result. The caller's buffer is filled last, after every check has passed. OpenSSL
 * queues its errors per thread, so a failed key read or RSA step also empties that queue.
 */
#include "script/extensions/crypt/rsa-hybrid-record.hpp"

#include "base/crypto/password-cipher.hpp"
#include "base/system/shell-contents.hpp"
#include "base/system/system-time.hpp"
#include "script/extensions/openssl/rsa-key.hpp"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/rand.h>

#include <cstring>
#include <limits>
#include <vector>

namespace Nuvra::Script::Extension::Crypt {

namespace {

using namespace OpenSSL;
using Zelo::Kor::DataStructures::Buffer;

// The form of the key the caller holds, not of the one used on the other side: privateKey in
// hybridDecrypt opens a record made with publicKey.
enum class KeyForm { privateKey, publicKey };

// The 64 key bytes, wiped when they go.
class OneTimeKey {
public:
    OneTimeKey() = default;
    // A plain memset on an object about to end could be optimised away; OPENSSL_cleanse is not.
    ~OneTimeKey() { OPENSSL_cleanse(bytes, sizeof bytes); }
    OneTimeKey(const OneTimeKey&) = delete;
    OneTimeKey& operator=(const OneTimeKey&) = delete;

    // RAND_bytes reports success only as 1, and a failure may be 0 or negative, so a test for
    // non-zero would not do.
    bool randomise() { return RAND_bytes(bytes, sizeof bytes) == 1; }

    unsigned char bytes[oneTimeKeySize] = {};
};

KeyPointer readKey(KeyForm form, const void* key, std::size_t keyLength) {
    KeyPointer read =
        form == KeyForm::privateKey ? readRsaPrivateKey(key, keyLength) : readRsaPublicKey(key, keyLength);
    if (read == nullptr) {
        ERR_clear_error();
    }
    return read;
}

// A key whose modulus is shorter than the one-time key is refused.
std::uint32_t usableSize(EVP_PKEY* key) {
    const std::uint32_t k = rsaSize(key);
    // A 512-bit modulus gives 64 and passes; a 504-bit one gives 63 and becomes 0, which callers
    // treat as no key. PKCS #1 version 1.5 padding takes 11 bytes more, so wrapping the 64-byte
    // key needs a modulus of 75 bytes, and sizes from 64 to 74 are refused later, by the RSA step.
    return k < oneTimeKeySize ? 0 : k;
}

bool hybridEncrypt(KeyForm form, const void* key, std::size_t keyLength, const void* data,
                   std::size_t dataLength, Buffer& out) {
    const KeyPointer rsa = readKey(form, key, keyLength);
    const std::uint32_t k = rsa == nullptr ? 0 : usableSize(rsa.get());
    OneTimeKey oneTime;
    if (k == 0 || !oneTime.randomise()) {
        return false;
    }
    std::vector<unsigned char> block(k);
    const RsaOperation wrap =
        form == KeyForm::privateKey ? RsaOperation::privateEncrypt : RsaOperation::publicEncrypt;
    const std::optional<std::size_t> wrapped =
        rsaApply(wrap, rsa.get(), oneTime.bytes, oneTimeKeySize, block.data(), block.size());
    // The record stores no block length. Decryption cuts it at k, so a block of any other size
    // could not be found again.
    if (!wrapped || *wrapped != k) {
        ERR_clear_error();
        return false;
    }
    Buffer cipher;
    const std::uint64_t cipherSize = Zelo::Kor::Crypto::passwordEncrypt(
        oneTime.bytes, oneTimeKeySize, data, dataLength, cipher, Zelo::Kor::System::localTimeMilliseconds());
    // The sum is made in 64 bits, so that the limit test sees the true size. With a 2048-bit key k
    // is 256, and a cipher record of 1000 bytes gives a total of 1256, its first byte at offset
    // 256.
    const std::uint64_t total = k + cipherSize;
    if (cipherSize == 0 || total > std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    out.setSize(static_cast<std::uint32_t>(total));
    std::memcpy(out.data, block.data(), k);
    std::memcpy(out.data + k, cipher.data, cipherSize);
    // setSize provides the capacity; the used length is set separately, once both parts are in
    // place.
    out.length = static_cast<std::uint32_t>(total);
    return true;
}

bool hybridDecrypt(KeyForm form, const void* record, std::size_t recordLength, Buffer& out, const void* key,
                   std::size_t keyLength) {
    const KeyPointer rsa = readKey(form, key, keyLength);
    const std::uint64_t k = rsa == nullptr ? 0 : usableSize(rsa.get());
    // Besides refusing short records, this keeps the k bytes read below inside the record and the
    // later recordLength - k from wrapping round.
    if (k == 0 || recordLength < k + Zelo::Kor::Crypto::passwordRecordHeaderSize) {
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(record);
    std::vector<unsigned char> block(k);
    const RsaOperation unwrap =
        form == KeyForm::privateKey ? RsaOperation::privateDecrypt : RsaOperation::publicDecrypt;
    const std::optional<std::size_t> opened =
        rsaApply(unwrap, rsa.get(), bytes, k, block.data(), block.size());
    const bool blockOpened = opened && *opened == oneTimeKeySize;
    // A block that does not open goes on with a random key and fails the check like a wrong
    // one, so that nothing tells the two apart.
    OneTimeKey oneTime;
    if (blockOpened) {
        // The copy stays inside the block, because usableSize let no k below 64 through.
        std::memcpy(oneTime.bytes, block.data(), oneTimeKeySize);
    } else {
        ERR_clear_error();
        oneTime.randomise();
    }
    // The block may hold the one-time key in the clear, and a vector frees its memory without
    // wiping it.
    OPENSSL_cleanse(block.data(), block.size());
    Buffer data;
    const bool checked =
        Zelo::Kor::Crypto::passwordDecrypt(oneTime.bytes, oneTimeKeySize, bytes + k, recordLength - k, data);
    // blockOpened is tested again after the cipher has run, so a record whose block did not open
    // is refused whatever the check on the random key said.
    if (!checked || !blockOpened) {
        return false;
    }
    out.set(data.data, data.length);
    return true;
}

bool encryptFile(KeyForm form, const void* key, std::size_t keyLength, const char* input,
                 const char* output) {
    Buffer data, record;
    // The || stops at the first failure, so the output path is not touched unless a complete
    // record exists.
    if (!Zelo::Kor::System::Shell::fileGetContents(input, data) ||
        !hybridEncrypt(form, key, keyLength, data.data, data.length, record)) {
        return false;
    }
    return Zelo::Kor::System::Shell::filePutContents(output, record);
}

bool decryptFile(KeyForm form, const void* key, std::size_t keyLength, const char* input,
                 const char* output) {
    Buffer record, data;
    if (!Zelo::Kor::System::Shell::fileGetContents(input, record) ||
        !hybridDecrypt(form, record.data, record.length, data, key, keyLength)) {
        return false;
    }
    return Zelo::Kor::System::Shell::filePutContents(output, data);
}

} // namespace

bool cryptPrivateEncrypt(const void* key, std::size_t keyLength, const void* data, std::size_t dataLength,
                         Buffer& out) {
    return hybridEncrypt(KeyForm::privateKey, key, keyLength, data, dataLength, out);
}

bool cryptPublicEncrypt(const void* key, std::size_t keyLength, const void* data, std::size_t dataLength,
                        Buffer& out) {
    return hybridEncrypt(KeyForm::publicKey, key, keyLength, data, dataLength, out);
}

bool cryptPrivateDecrypt(const void* record, std::size_t recordLength, Buffer& out, const void* key,
                         std::size_t keyLength) {
    return hybridDecrypt(KeyForm::privateKey, record, recordLength, out, key, keyLength);
}

bool cryptPublicDecrypt(const void* record, std::size_t recordLength, Buffer& out, const void* key,
                        std::size_t keyLength) {
    return hybridDecrypt(KeyForm::publicKey, record, recordLength, out, key, keyLength);
}

bool cryptPrivateEncryptFile(const void* key, std::size_t keyLength, const char* input, const char* output) {
    return encryptFile(KeyForm::privateKey, key, keyLength, input, output);
}

bool cryptPublicEncryptFile(const void* key, std::size_t keyLength, const char* input, const char* output) {
    return encryptFile(KeyForm::publicKey, key, keyLength, input, output);
}

bool cryptPrivateDecryptFile(const void* key, std::size_t keyLength, const char* input, const char* output) {
    return decryptFile(KeyForm::privateKey, key, keyLength, input, output);
}

bool cryptPublicDecryptFile(const void* key, std::size_t keyLength, const char* input, const char* output) {
    return decryptFile(KeyForm::publicKey, key, keyLength, input, output);
}

} // namespace Nuvra::Script::Extension::Crypt
