#pragma once

#include "script/extensions/openssl/openssl-handles.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace Nuvra::Script::Extension::OpenSSL {

// RSA keys from PEM text in memory. A protected key is refused: nothing ever asks for a pass
// phrase. Keys of another algorithm are refused too.
KeyPointer readRsaPublicKey(const void* pem, std::size_t length);
KeyPointer readRsaPrivateKey(const void* pem, std::size_t length);

// The modulus size in bytes.
std::uint32_t rsaSize(EVP_PKEY* key);

// The four raw operations in PKCS #1 version 1.5 padding; private encryption is a signature of
// the bytes as given (no digest) and public decryption recovers them.
enum class RsaOperation { publicEncrypt, publicDecrypt, privateEncrypt, privateDecrypt };

// The size of what was written to `out` (which holds `capacity` bytes, at least rsaSize), or
// nothing when the library refuses the key, the padding or the input.
std::optional<std::size_t> rsaApply(RsaOperation operation, EVP_PKEY* key, const unsigned char* input,
                                    std::size_t inputLength, unsigned char* out, std::size_t capacity);

} // namespace Nuvra::Script::Extension::OpenSSL
