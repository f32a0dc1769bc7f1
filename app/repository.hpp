#pragma once

#include "base/datastructures/string.hpp"
#include "script/runtime/executive/executive.hpp"

// The program's own scripts: enciphered, signed files in "repository/" beside the executable,
// named after the MD5 digest of the script's name.
namespace Tavrin {

using String = Zelo::Kor::DataStructures::TString<char>;

// "repository/" + the name's MD5 digest in lower-case hexadecimal + ".bin".
String repositoryPath(const String& name);

// Reads, verifies and deciphers one repository script into `text`; false when the file is
// missing, unreadable, not signed by the repository's key or does not decipher.
bool loadRepository(const String& name, String& text);

// Application.getPassword, Application.getPublicKey and Application.executeRepository.
void bindRepositoryNatives(Nuvra::Script::ExecutiveX_* executive);

} // namespace Tavrin
