#pragma once

#include "script/extensions/openssl/openssl-handles.hpp"

#include <string_view>

namespace Nuvra::Script::Extension::OpenSSL {

// Sets the library up once for the process; false when it could not be.
bool initialiseLibrary();

// A context for outgoing connections: TLS 1.2 at least, the server's chain verified against the
// system's trust store (or the file named by SSL_CERT_FILE).
SslContextPointer newClientContext();

// A connection to "host:port" whose handshake has completed with a certificate that verifies and
// is issued for the host (a name, sent as SNI, or a dotted IPv4 address); nothing when the host
// is empty or anything fails.
BioPointer connectTls(SSL_CTX* context, std::string_view server);

} // namespace Nuvra::Script::Extension::OpenSSL
