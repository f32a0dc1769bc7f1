#include "script/extensions/openssl/tls-client.hpp"
#include "tests/script/extensions/peer-programs.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace Nuvra::Script::Extension::OpenSSL;
using PeerPrograms::fixture;
using PeerPrograms::shell;
using PeerPrograms::TlsServer;

// A throw-away authority made for each test, trusted through SSL_CERT_FILE as a user would.
class TlsClient : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(initialiseLibrary());
        ASSERT_TRUE(shell("python3 " + fixture("tls/make-certificates.py") + " " + folder.path()));
        ::setenv("SSL_CERT_FILE", folder.path("ca.pem").c_str(), 1);
    }
    void TearDown() override { ::unsetenv("SSL_CERT_FILE"); }

    std::vector<std::string> serving(const std::string& stem) const {
        return {"-cert", folder.path(stem + ".pem"), "-key", folder.path(stem + ".key"), "-rev"};
    }

    bool connects(const TlsServer& server, const std::string& host) const {
        const SslContextPointer context = newClientContext();
        return context != nullptr && connectTls(context.get(), server.address(host)) != nullptr;
    }

    TemporaryFolder folder;
};

// Only a server whose chain verifies, whose certificate is in date and names the host, and which
// speaks TLS 1.2 or later, is connected to.
TEST_F(TlsClient, ConnectsOnlyToAVerifiedServerForTheHost) {
    const struct {
        const char* certificate;
        const char* host;
        bool connects;
    } cases[] = {
        {"good", "localhost", true},        {"good", "127.0.0.1", true},
        {"wrong-name", "localhost", false}, {"unknown-ca", "localhost", false},
        {"expired", "localhost", false},    {"good", "", false},
        {"wrong-name", "127.0.0.1", false},
    };
    for (const auto& c : cases) {
        const TlsServer server(folder, serving(c.certificate));
        EXPECT_EQ(connects(server, c.host), c.connects) << c.certificate << " as " << c.host;
    }
}

TEST_F(TlsClient, RefusesAServerThatSpeaksOnlyTls11) {
    std::vector<std::string> options = serving("good");
    options.insert(options.end(), {"-tls1_1", "-cipher", "DEFAULT:@SECLEVEL=0"});
    const TlsServer server(folder, options);
    // The server itself works: the peer's own client gets through with TLS 1.1.
    ASSERT_TRUE(shell("openssl s_client -connect " + server.address("127.0.0.1") +
                      " -tls1_1 -cipher DEFAULT:@SECLEVEL=0 -verify_return_error -CAfile " +
                      folder.path("ca.pem") + " </dev/null >/dev/null"));
    EXPECT_FALSE(connects(server, "localhost"));
}

// The server answers with the certificate for the name only when the client sends it as SNI.
TEST_F(TlsClient, SendsTheHostNameAsSni) {
    std::vector<std::string> options = serving("wrong-name");
    options.insert(options.end(), {"-servername", "localhost", "-cert2", folder.path("good.pem"), "-key2",
                                   folder.path("good.key")});
    const TlsServer server(folder, options);
    EXPECT_TRUE(connects(server, "localhost"));
}

// Bytes travel both ways over the verified connection (the server sends each line reversed).
TEST_F(TlsClient, ExchangesDataAfterTheHandshake) {
    const TlsServer server(folder, serving("good"));
    const SslContextPointer context = newClientContext();
    const BioPointer connection = connectTls(context.get(), server.address("localhost"));
    ASSERT_NE(connection, nullptr);
    ASSERT_EQ(BIO_write(connection.get(), "hello\n", 6), 6);
    std::string reply;
    char byte = 0;
    while (reply.find('\n') == std::string::npos && BIO_read(connection.get(), &byte, 1) == 1) {
        reply += byte;
    }
    EXPECT_EQ(reply, "olleh\n");
}

TEST_F(TlsClient, NoServerNoConnection) {
    int port = 0;
    {
        const TlsServer server(folder, serving("good"));
        port = server.port;
    }
    const SslContextPointer context = newClientContext();
    EXPECT_EQ(connectTls(context.get(), "localhost:" + std::to_string(port)), nullptr);
    EXPECT_EQ(connectTls(context.get(), "localhost"), nullptr);
}

} // namespace
