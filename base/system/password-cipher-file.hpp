#pragma once

#include <cstddef>

namespace Zelo::Kor::System {

// Reads the whole input file, writes its password-cipher record (stamped with the local time)
// to the output file; false when the read or the write fails.
bool passwordEncryptFile(const void* key, std::size_t keyLength, const char* input, const char* output);

// Reads a record, writes the data it holds; false, with nothing written, when the read fails
// or the record is refused.
bool passwordDecryptFile(const void* key, std::size_t keyLength, const char* input, const char* output);

} // namespace Zelo::Kor::System
