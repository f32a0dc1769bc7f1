// tavrin-repository: makes the client's repository files and public-key record.
//
//   tavrin-repository key-record PASSWORD_FILE PUBLIC_KEY_PEM OUTPUT
//       the password-cipher record of the public key's PEM text under the password
//   tavrin-repository pack PRIVATE_KEY_PEM SCRIPT NAME FOLDER
//       the script enciphered and signed with the private key, written to FOLDER under the
//       file name that the client derives from NAME
//
// The private key stays with whoever makes repositories; the client carries only the record.

#include "app/repository-file.hpp"
#include "base/crypto/password-cipher.hpp"
#include "base/system/shell-contents.hpp"
#include "base/system/system-time.hpp"
#include "script/extensions/crypt/rsa-hybrid-record.hpp"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using Zelo::Kor::DataStructures::Buffer;
using Zelo::Kor::DataStructures::TString;
namespace Shell = Zelo::Kor::System::Shell;

std::string_view viewOf(const Buffer& buffer) {
    return {reinterpret_cast<const char*>(buffer.data), buffer.length};
}

bool fail(const char* what, const char* name) {
    std::fprintf(stderr, "tavrin-repository: %s: %s\n", what, name);
    return false;
}

bool read(const char* name, Buffer& contents) {
    return Shell::fileGetContents(name, contents) || fail("cannot read", name);
}

bool write(const std::string& name, const Buffer& contents) {
    return Shell::filePutContents(name.c_str(), contents) || fail("cannot write", name.c_str());
}

bool keyRecord(const char* passwordFile, const char* publicKeyFile, const char* output) {
    Buffer password;
    Buffer publicKey;
    if (!read(passwordFile, password) || !read(publicKeyFile, publicKey)) {
        return false;
    }
    Buffer record;
    if (Zelo::Kor::Crypto::passwordEncrypt(password.data, password.length, publicKey.data, publicKey.length,
                                           record, Zelo::Kor::System::localTimeMilliseconds()) == 0) {
        return fail("cannot encipher", publicKeyFile);
    }
    return write(output, record);
}

bool pack(const char* privateKeyFile, const char* scriptFile, const char* name, const char* folder) {
    Buffer privateKey;
    Buffer script;
    if (!read(privateKeyFile, privateKey) || !read(scriptFile, script)) {
        return false;
    }
    Buffer record;
    if (!Nuvra::Script::Extension::Crypt::cryptPrivateEncrypt(privateKey.data, privateKey.length, script.data,
                                                              script.length, record) ||
        !Tavrin::signRecord(viewOf(privateKey), record)) {
        return fail("cannot encipher and sign with the key", privateKeyFile);
    }
    const TString<char> file = Tavrin::repositoryFileName(TString<char>(name));
    return write(std::string(folder) + "/" + file.data(), record);
}

int usage() {
    std::fputs("usage: tavrin-repository key-record PASSWORD_FILE PUBLIC_KEY_PEM OUTPUT\n"
               "       tavrin-repository pack PRIVATE_KEY_PEM SCRIPT NAME FOLDER\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "key-record") == 0) {
        return keyRecord(argv[2], argv[3], argv[4]) ? 0 : 1;
    }
    if (argc == 6 && std::strcmp(argv[1], "pack") == 0) {
        return pack(argv[2], argv[3], argv[4], argv[5]) ? 0 : 1;
    }
    return usage();
}
