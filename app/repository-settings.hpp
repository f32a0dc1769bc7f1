#pragma once

#include <span>

// The repository's build-time settings, embedded when the program is built: never constants of
// the source (the build generates a key pair and a password when none is configured).
namespace Tavrin {

// The password that enciphers the public-key record.
std::span<const unsigned char> repositoryPassword();
// The password-cipher record that holds the repository's RSA public key as PEM text.
std::span<const unsigned char> repositoryPublicKeyRecord();

} // namespace Tavrin
