// HTTP requests against a loopback peer of the test: the exact bytes sent, how replies are read
// (lengths, chunks, replies cut short) and the texts refused before anything is sent.

#include "tests/script/extensions/network-fixture.hpp"

namespace HttpExtensionTest {
namespace {

using namespace LibraryTest;
using namespace std::string_literals;
using namespace NetworkTest;

// What one request sent, and what the script made of the reply.
struct Exchange {
    std::string host;
    std::string request;
    std::string result;
};

// Runs `source` against a peer that answers its one request with `reply` and records every
// byte the client sent until it closed.
Exchange exchange(const std::string& source, const std::string& reply) {
    Exchange seen;
    LoopbackPeer peer([&](int connection) {
        seen.request = NetworkTest::receiveRequest(connection);
        NetworkTest::sendAll(connection, reply);
        ::shutdown(connection, SHUT_WR);
        seen.request += NetworkTest::receiveUntilEnd(connection);
    });
    seen.host = peer.address();
    seen.result = outcome(withHost(source, peer));
    return seen;
}

const std::string boundary = "---------------------------974767299852498929531610575";

TEST(HttpRequest, PostSendsItsFieldsInOrder) {
    withExtension("HTTP", [] {
        const Exchange seen = exchange(
            R"(return HTTP.postRequest("hTTp://HOST/form?x=1&y=2#top", "data", "X-One: 1\r\nX-Two: 2", "put");)",
            "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        EXPECT_EQ(seen.result, "ok");
        EXPECT_EQ(seen.request, "PUT /form?x=1&y=2 HTTP/1.1\r\nHost: " + seen.host +
                                    "\r\nX-One: 1\r\nX-Two: 2\r\nConnection: close\r\n"
                                    "Content-Type: multipart/form-data; boundary=" +
                                    boundary +
                                    "\r\nContent-Length: 4\r\n"
                                    "Content-Disposition: form-data; name=\"request\"\r\n" +
                                    boundary + "\r\n\r\ndata" + boundary);
    });
}

TEST(HttpRequest, RequestLineDefaultsToRootAndPost) {
    withExtension("HTTP", [] {
        const struct {
            const char* call;
            const char* requestLine;
        } cases[] = {
            {R"(HTTP.postRequest("http://HOST", ""))", "POST / HTTP/1.1\r\n"},
            {R"(HTTP.postRequest("http://HOST/a?", "", null, null))", "POST /a HTTP/1.1\r\n"},
            {R"(HTTP.postRequest("http://user@HOST/p/q.txt#frag", ""))", "POST /p/q.txt#frag HTTP/1.1\r\n"},
        };
        for (const auto& c : cases) {
            const Exchange seen = exchange(std::string("return ") + c.call + ";", "HTTP/1.1 200 OK\r\n\r\n");
            EXPECT_EQ(seen.request.substr(0, seen.request.find("\r\n") + 2), c.requestLine) << c.call;
            EXPECT_EQ(seen.result, "") << c.call;
        }
    });
}

// Replies read by their length, to the end of the connection, or in chunks; a reply cut short
// of what it announced, or malformed, gives null instead of part of a body.
TEST(HttpReply, BodiesByLengthToTheEndOrInChunks) {
    const std::string large(200000, 'L');
    const struct {
        std::string reply;
        std::string result;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", "hello"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello and more", "hello"},
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 7\r\n\r\nmissing", "missing"},
        {"HTTP/1.1 200 OK\r\nServer: x\r\n\r\nto the end", "to the end"},
        {"HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\nlower case is not the length",
         "lower case is not the length"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\nignored", ""},
        {"HTTP/1.1 200 OK\nContent-Length: 3\n\nbare", "null"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n7;ext=1\r\n, world\r\n0\r\n\r\n",
         "hello, world"},
        {"HTTP/1.1 200 OK\r\nTRANSFER-ENCODING: Chunked\r\nContent-Length: 3\r\n\r\n"
         "A\r\n0123456789\r\n0\r\nTrailer: x\r\n\r\n",
         "0123456789"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n30d40\r\n" + large + "\r\n0\r\n\r\n", large},
        {"HTTP/1.1 200 OK\r\nContent-Length: 200000\r\n\r\n" + large, large},
        {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort", "null"},
        {"HTTP/1.1 200 OK\r\nContent-Length: nonsense\r\n\r\nbody", "null"},
        {"HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\nbody", "null"},
        {"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n", "null"},
        {"", "null"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", "null"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", "null"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n", "null"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhelloXX0\r\n\r\n", "null"},
    };
    withExtension("HTTP", [&] {
        for (const auto& c : cases) {
            const Exchange seen = exchange(R"(return HTTP.postRequest("http://HOST/", "x");)", c.reply);
            EXPECT_EQ(seen.result.size(), c.result.size()) << c.reply.substr(0, 120);
            EXPECT_TRUE(seen.result == c.result)
                << c.reply.substr(0, 120) << " gave " << seen.result.substr(0, 120);
        }
    });
}

TEST(HttpReply, HeaderLinesSplitAtTheirFirstColon) {
    withExtension("HTTP", [] {
        expectEvaluations({
            {R"(HTTP.decodeHeaderLine("Content-Length:  12 \r\n").join("|"))", "Content-Length|12"},
            {R"(HTTP.decodeHeaderLine("a:b:c").join("|"))", "a|b:c"},
            {R"(HTTP.decodeHeaderLine(":x"))", "false"},
            {R"(HTTP.decodeHeaderLine("no colon"))", "false"},
        });
    });
}

// Texts that would end a request line or the header section early are refused before any
// connection is made: the peer's one connection is the good request at the end.
TEST(HttpRequest, InjectedLineEndsAreRefusedBeforeSending) {
    const char* refused[] = {
        R"(HTTP.postRequest("http://HOST/a\r\nX-Injected: 1", ""))",
        R"(HTTP.postRequest("http://HOST/a\nb", ""))",
        R"(HTTP.postRequest("http://HOST/a\0b", ""))",
        R"(HTTP.postRequest("http://HOST/a?q=\r\n", ""))",
        R"(HTTP.postRequest("http://HOST/a?q=\0", ""))",
        R"(HTTP.postRequest("http://HOST\r\nX: 1/a", ""))",
        R"(HTTP.postRequest("http://HOST\0/a", ""))",
        R"(HTTP.postRequest("http://HOST/", "", null, "GET / HTTP/1.0\r\n"))",
        R"(HTTP.postRequest("http://HOST/", "", null, "G\0"))",
        R"(HTTP.postRequest("http://HOST/", "", "X-A: 1\rX-B: 2"))",
        R"(HTTP.postRequest("http://HOST/", "", "X-A: 1\nX-B: 2"))",
        R"(HTTP.postRequest("http://HOST/", "", "X-A: 1\r\n\r\nGET /other HTTP/1.1"))",
        R"(HTTP.postRequest("http://HOST/", "", "X-A: 1\r\n"))",
        R"(HTTP.postRequest("http://HOST/", "", ""))",
        R"(HTTP.postRequest("http://HOST/", "", "no colon"))",
        R"(HTTP.postRequest("http://HOST/", "", ": no name"))",
        R"(HTTP.postRequest("http://HOST/", "", "X-A: a\0b"))",
        R"(HTTP.postRequest("https://HOST/", ""))",
        R"(HTTP.postRequest("http:///path", ""))",
    };
    withExtension("HTTP", [&] {
        std::string received;
        LoopbackPeer peer([&](int connection) {
            received = NetworkTest::receiveRequest(connection);
            NetworkTest::sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ngood");
            NetworkTest::finish(connection);
        });
        for (const char* call : refused) {
            EXPECT_EQ(outcome(withHost(std::string("return ") + call + ";", peer)), "null") << call;
        }
        EXPECT_EQ(outcome(withHost(R"(return HTTP.postRequest("http://HOST/ok", "", "X-Fine: a b"))", peer)),
                  "good");
        EXPECT_EQ(received.substr(0, 19), "POST /ok HTTP/1.1\r\n");
        EXPECT_NE(received.find("\r\nX-Fine: a b\r\nConnection: close\r\n"), std::string::npos);
    });
}

TEST(HttpRequest, UrlWithoutSchemeRaises) {
    withExtension("HTTP", [] {
        EXPECT_NE(thrownBy(R"(HTTP.postRequest("127.0.0.1/a", "");)"), "nothing thrown");
        EXPECT_EQ(outcome(R"(return HTTP.postRequest("http://127.0.0.1:1/", "");)"), "null")
            << "a refused connection";
    });
}

} // namespace
} // namespace HttpExtensionTest
