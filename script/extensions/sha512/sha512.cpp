/*
 * Offers the SHA-512 digest to scripts by handing the hash class and its global name to the shared
 * digest setup.
 */
#include "script/extensions/sha512/sha512.hpp"

#include "base/crypto/sha512.hpp"
#include "script/extensions/digest-extension.hpp"

namespace Nuvra::Script::Extension::SHA512 {

void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    initDigestExtension<Zelo::Kor::Crypto::SHA512>(executive, record, "SHA512");
}

} // namespace Nuvra::Script::Extension::SHA512
