/*
 * Offers the SHA-256 digest to scripts by handing the hash class and its global name to the shared
 * digest setup.
 */
#include "script/extensions/sha256/sha256.hpp"

#include "base/crypto/sha256.hpp"
#include "script/extensions/digest-extension.hpp"

namespace Nuvra::Script::Extension::SHA256 {

void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    initDigestExtension<Zelo::Kor::Crypto::SHA256>(executive, record, "SHA256");
}

} // namespace Nuvra::Script::Extension::SHA256
