/*
 * Opens TLS client connections and hands each one out as a BIO that owns its session. A context
 * from newClientContext carries the protocol floor and the trust store, and connectTls takes it to
 * build one connection. The expected host is set before the handshake, because the chain
 * verification made during the handshake also compares the name.
 */
#include "script/extensions/openssl/tls-client.hpp"

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>

#include <string>

namespace Nuvra::Script::Extension::OpenSSL {

namespace {

bool isIpv4Address(const std::string& host) {
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1;
}

// A name is checked against the certificate's DNS names and sent as SNI; an address is checked
// against its IP addresses and, as the protocol wants, not sent.
bool expectHost(SSL* session, const std::string& host) {
    if (isIpv4Address(host)) {
        return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(session), host.c_str()) == 1;
    }
    // With this flag "*.example.com" still matches, while "w*.example.com" does not.
    SSL_set_hostflags(session, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    return SSL_set_tlsext_host_name(session, host.c_str()) == 1 && SSL_set1_host(session, host.c_str()) == 1;
}

// The verify result is also X509_V_OK when the peer sent no certificate, so its presence is tested
// separately.
bool verified(SSL* session) {
    return SSL_get_verify_result(session) == X509_V_OK && SSL_get0_peer_certificate(session) != nullptr;
}

} // namespace

bool initialiseLibrary() {
    // The static runs the set-up once even when threads race here, and a failure is remembered
    // too.
    static const bool initialised =
        OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr) == 1;
    return initialised;
}

SslContextPointer newClientContext() {
    SslContextPointer context(SSL_CTX_new(TLS_client_method()));
    if (context == nullptr || SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION) != 1 ||
        SSL_CTX_set_default_verify_paths(context.get()) != 1) {
        ERR_clear_error();
        return nullptr;
    }
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
    return context;
}

BioPointer connectTls(SSL_CTX* context, std::string_view server) {
    const std::string target(server);
    // "example.org:443" gives "example.org"; without a colon the whole text is the host.
    const std::string host = target.substr(0, target.rfind(':'));
    if (host.empty() || target.find('\0') != std::string::npos) {
        return nullptr;
    }
    BioPointer connection(BIO_new_ssl_connect(context));
    // Borrowed from the BIO, which frees it.
    SSL* session = nullptr;
    if (connection == nullptr || BIO_get_ssl(connection.get(), &session) != 1 || session == nullptr ||
        BIO_set_conn_hostname(connection.get(), target.c_str()) != 1 ||
        BIO_set_conn_ip_family(connection.get(), BIO_FAMILY_IPV4) != 1 || !expectHost(session, host) ||
        SSL_do_handshake(session) <= 0 || !verified(session)) {
        ERR_clear_error();
        return nullptr;
    }
    return connection;
}

} // namespace Nuvra::Script::Extension::OpenSSL
