#pragma once

#include "base/datastructures/buffer.hpp"
#include "base/datastructures/string.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

// A repository file is the enciphered record followed by a signature of the whole record: the
// record alone is no proof of origin, since anyone with the public key can make one. Readers of
// the bare record ignore the trailing signature.
namespace Tavrin {

// The file of the script `name` in a repository folder: the MD5 digest of the name's bytes in
// lower-case hexadecimal + ".bin".
Zelo::Kor::DataStructures::TString<char>
repositoryFileName(const Zelo::Kor::DataStructures::TString<char>& name);

// Appends to `record` its RSA signature (PKCS #1 v1.5 over SHA-256) made with the private key.
bool signRecord(std::string_view privateKeyPem, Zelo::Kor::DataStructures::Buffer& record);

// The length of the signed record at the front of `file` when the signature that ends it verifies
// with the public key; nothing otherwise.
std::optional<std::size_t> verifiedRecordLength(std::string_view publicKeyPem,
                                                std::span<const unsigned char> file);

} // namespace Tavrin
