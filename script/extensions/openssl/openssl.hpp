#pragma once

#include "script/runtime/executive/executive-extension.hpp"

namespace Nuvra::Script::Extension::OpenSSL {

// The extension's entry: TLS connections, SHA-2 digests of Buffer ranges and raw RSA under the
// global object OpenSSL, and the RSA hybrid records under Crypt.
void initExtension(ExecutiveX_* executive, ExecutiveExtension* record);

// The OpenSSL natives and the RSA natives of Crypt, as the entry binds them after its set-up
// lines.
void bindAllNatives(ExecutiveX_* executive);

} // namespace Nuvra::Script::Extension::OpenSSL
