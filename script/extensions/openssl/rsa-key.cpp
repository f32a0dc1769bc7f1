/*
 * Parses PEM text into RSA keys and runs single PKCS #1 version 1.5 operations with them through
 * OpenSSL's EVP interface. Both readers wrap the caller's bytes in a memory BIO, decode them and
 * pass the outcome through one filter that drops keys of other kinds. rsaApply builds a fresh
 * context for each call, so calls share no operation state. It takes the init and run functions as
 * a pair and sets the padding between them, because the padding setter needs an initialised
 * operation.
 */
#include "script/extensions/openssl/rsa-key.hpp"

#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <climits>

namespace Nuvra::Script::Extension::OpenSSL {

namespace {

// Without a callback the library would prompt on the terminal for a protected key.
int refusePassPhrase(char*, int, int, void*) {
    return -1;
}

// The BIO reads the caller's bytes in place, so they must outlive it. Its length is an int in
// which a negative value means "use strlen", hence the INT_MAX bound.
BioPointer memoryReader(const void* pem, std::size_t length) {
    if (pem == nullptr || length > INT_MAX) {
        return nullptr;
    }
    return BioPointer(BIO_new_mem_buf(pem, static_cast<int>(length)));
}

// Owns the key it is given, so a rejected one is freed on return.
KeyPointer onlyRsa(KeyPointer key) {
    if (key == nullptr || !EVP_PKEY_is_a(key.get(), "RSA")) {
        return nullptr;
    }
    return key;
}

struct OperationForm {
    int (*init)(EVP_PKEY_CTX* context);
    int (*run)(EVP_PKEY_CTX* context, unsigned char* out, std::size_t* outLength, const unsigned char* in,
               std::size_t inLength);
};

OperationForm formOf(RsaOperation operation) {
    switch (operation) {
    case RsaOperation::publicEncrypt:
        return {EVP_PKEY_encrypt_init, EVP_PKEY_encrypt};
    case RsaOperation::publicDecrypt:
        return {EVP_PKEY_verify_recover_init, EVP_PKEY_verify_recover};
    case RsaOperation::privateEncrypt:
        return {EVP_PKEY_sign_init, EVP_PKEY_sign};
    case RsaOperation::privateDecrypt:
        break;
    }
    return {EVP_PKEY_decrypt_init, EVP_PKEY_decrypt};
}

} // namespace

KeyPointer readRsaPublicKey(const void* pem, std::size_t length) {
    const BioPointer reader = memoryReader(pem, length);
    if (reader == nullptr) {
        return nullptr;
    }
    return onlyRsa(KeyPointer(PEM_read_bio_PUBKEY(reader.get(), nullptr, refusePassPhrase, nullptr)));
}

KeyPointer readRsaPrivateKey(const void* pem, std::size_t length) {
    const BioPointer reader = memoryReader(pem, length);
    if (reader == nullptr) {
        return nullptr;
    }
    return onlyRsa(KeyPointer(PEM_read_bio_PrivateKey(reader.get(), nullptr, refusePassPhrase, nullptr)));
}

std::uint32_t rsaSize(EVP_PKEY* key) {
    const int size = EVP_PKEY_get_size(key);
    return size > 0 ? static_cast<std::uint32_t>(size) : 0;
}

std::optional<std::size_t> rsaApply(RsaOperation operation, EVP_PKEY* key, const unsigned char* input,
                                    std::size_t inputLength, unsigned char* out, std::size_t capacity) {
    const KeyContextPointer context(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    const OperationForm form = formOf(operation);
    if (context == nullptr || form.init(context.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) <= 0) {
        return std::nullopt;
    }
    // Goes in as the room in `out` and comes back as the length produced.
    std::size_t written = capacity;
    if (form.run(context.get(), out, &written, input, inputLength) <= 0) {
        return std::nullopt;
    }
    return written;
}

} // namespace Nuvra::Script::Extension::OpenSSL
