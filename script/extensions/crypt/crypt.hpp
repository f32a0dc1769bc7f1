#pragma once

#include "script/runtime/executive/executive-extension.hpp"

namespace Nuvra::Script::Extension::Crypt {

// The extension's entry: password encryption of data and files under the global object Crypt.
void initExtension(ExecutiveX_* executive, ExecutiveExtension* record);

// The RSA hybrid-record natives under Crypt; the OpenSSL extension binds them.
void bindRsaNatives(ExecutiveX_* executive);

} // namespace Nuvra::Script::Extension::Crypt
