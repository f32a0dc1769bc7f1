/*
 * Encrypts or decrypts a whole file in memory: load the input, run the cipher, store the result.
 * Each step must succeed before the next, so the output is written only once the complete result
 * exists.
 */
#include "base/system/password-cipher-file.hpp"

#include "base/crypto/password-cipher.hpp"
#include "base/system/shell-contents.hpp"
#include "base/system/system-time.hpp"

namespace Zelo::Kor::System {

bool passwordEncryptFile(const void* key, std::size_t keyLength, const char* input, const char* output) {
    DataStructures::Buffer plain, record;
    if (!Shell::fileGetContents(input, plain)) {
        return false;
    }
    // A return of 0 counts as failure and leaves the output file as it was.
    if (Crypto::passwordEncrypt(key, keyLength, plain.data, plain.length, record, localTimeMilliseconds()) ==
        0) {
        return false;
    }
    return Shell::filePutContents(output, record);
}

bool passwordDecryptFile(const void* key, std::size_t keyLength, const char* input, const char* output) {
    DataStructures::Buffer record, plain;
    if (!Shell::fileGetContents(input, record)) {
        return false;
    }
    if (!Crypto::passwordDecrypt(key, keyLength, record.data, record.length, plain)) {
        return false;
    }
    return Shell::filePutContents(output, plain);
}

} // namespace Zelo::Kor::System
