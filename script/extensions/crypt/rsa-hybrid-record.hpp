#pragma once

#include "base/datastructures/buffer.hpp"

#include <cstddef>
#include <cstdint>

// The RSA hybrid record: a k-byte RSA block (k the modulus size) wrapping a one-time 64-byte
// key in PKCS #1 version 1.5 padding, then the password-cipher record of the data under that
// key. A record made with a private key opens with the public key, and the other way round.
namespace Nuvra::Script::Extension::Crypt {

inline constexpr std::uint32_t oneTimeKeySize = 64;

// The record of the data under a PEM key into `out`; false, with `out` untouched, for an
// unreadable key, a modulus under 64 bytes, a failed RSA step or a record of 4 GiB or more.
bool cryptPrivateEncrypt(const void* key, std::size_t keyLength, const void* data, std::size_t dataLength,
                         Zelo::Kor::DataStructures::Buffer& out);
bool cryptPublicEncrypt(const void* key, std::size_t keyLength, const void* data, std::size_t dataLength,
                        Zelo::Kor::DataStructures::Buffer& out);

// The data of a record into `out`; false, with `out` untouched, for an unreadable key, a record
// too short for the key, or a record that fails its check. An RSA block that does not open to 64
// bytes takes the same path as a wrong check value.
bool cryptPrivateDecrypt(const void* record, std::size_t recordLength, Zelo::Kor::DataStructures::Buffer& out,
                         const void* key, std::size_t keyLength);
bool cryptPublicDecrypt(const void* record, std::size_t recordLength, Zelo::Kor::DataStructures::Buffer& out,
                        const void* key, std::size_t keyLength);

// Whole files: true when the output file was written; nothing is written when the input cannot
// be read or the record is refused.
bool cryptPrivateEncryptFile(const void* key, std::size_t keyLength, const char* input, const char* output);
bool cryptPublicEncryptFile(const void* key, std::size_t keyLength, const char* input, const char* output);
bool cryptPrivateDecryptFile(const void* key, std::size_t keyLength, const char* input, const char* output);
bool cryptPublicDecryptFile(const void* key, std::size_t keyLength, const char* input, const char* output);

} // namespace Nuvra::Script::Extension::Crypt
