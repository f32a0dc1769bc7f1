/*
 * Registers the shared digest extension with the MD5 algorithm, under the script name MD5.
 */
#include "script/extensions/md5/md5.hpp"

#include "base/crypto/md5.hpp"
#include "script/extensions/digest-extension.hpp"

namespace Nuvra::Script::Extension::MD5 {

void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    initDigestExtension<Zelo::Kor::Crypto::MD5>(executive, record, "MD5");
}

} // namespace Nuvra::Script::Extension::MD5
