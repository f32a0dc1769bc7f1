#pragma once

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>

#include <memory>

// One owner per kind of OpenSSL object: each path frees exactly what it made.
namespace Nuvra::Script::Extension::OpenSSL {

template <typename T, void (*release)(T*)> struct HandleDelete {
    void operator()(T* handle) const { release(handle); }
};

using SslContextPointer = std::unique_ptr<SSL_CTX, HandleDelete<SSL_CTX, SSL_CTX_free>>;
using SslPointer = std::unique_ptr<SSL, HandleDelete<SSL, SSL_free>>;
using BioPointer = std::unique_ptr<BIO, HandleDelete<BIO, BIO_free_all>>;
using KeyPointer = std::unique_ptr<EVP_PKEY, HandleDelete<EVP_PKEY, EVP_PKEY_free>>;
using KeyContextPointer = std::unique_ptr<EVP_PKEY_CTX, HandleDelete<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;

} // namespace Nuvra::Script::Extension::OpenSSL
