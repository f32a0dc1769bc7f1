// HTTP requests against a loopback peer of the test: the exact bytes sent, how replies are read
// (lengths, chunks, replies cut short) and the texts refused before anything is sent.

#include "tests/base/stream/temporary-folder.hpp"
#include "tests/script/extensions/network-fixture.hpp"
#include "tests/script/extensions/peer-programs.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <random>

// Runs script calls against real servers and compares both ends of the conversation. Most tests go
// through exchange(), which starts a LoopbackPeer, runs one script call against it and returns the
// bytes sent together with the script's result as text. Where several calls share one server, the
// tests use a LoopbackPeer directly, a python3 child process or TLS servers, and check downloads
// by reading the stored file back. Servers and folders live in local variables, so their
// declaration order decides which is torn down first. The process environment declared here is
// handed on to the python3 child.
extern char** environ;

namespace HttpExtensionTest {
namespace {

using namespace LibraryTest;
using namespace std::string_literals;
using namespace NetworkTest;

// What one request sent, and what the script made of the reply.
struct Exchange {
    // The peer's address as the Host line must show it. It is known only once the peer exists, so
    // expected requests are put together from it after the exchange.
    std::string host;
    // Holds the request as first received plus whatever came after the reply, so an equality check
    // also catches surplus bytes.
    std::string request;
    // Text of the script's value: a null becomes "null" and a successful download "true", while an
    // empty body stays "".
    std::string result;
};

// Runs `source` against a peer that answers its one request with `reply` and records every
// byte the client sent until it closed.
Exchange exchange(const std::string& source, const std::string& reply) {
    // Declared before the peer, so it outlives the peer whose callback writes into it by
    // reference.
    Exchange seen;
    LoopbackPeer peer([&](int connection) {
        seen.request = NetworkTest::receiveRequest(connection);
        // The sending side is shut right after the reply. Without that, a client reading a body of
        // no announced length would wait for more, and the read below would wait for the client.
        NetworkTest::sendAll(connection, reply);
        ::shutdown(connection, SHUT_WR);
        seen.request += NetworkTest::receiveUntilEnd(connection);
    });
    seen.host = peer.address();
    // HOST in the source stands for the peer's address, so the call can be written before the
    // address is known.
    seen.result = outcome(withHost(source, peer));
    return seen;
}

// The expected request holds this text three times: in the Content-Type line, before the data and
// after it. It must match the extension's own boundary byte for byte.
const std::string boundary = "---------------------------974767299852498929531610575";

// The one call covers several conversions: the mixed-case scheme is accepted, the fragment after
// the query is left out, and the method "put" goes out in capitals.
TEST(HttpRequest, PostSendsItsFieldsInOrder) {
    withExtension("HTTP", [] {
        // In the raw literal, \r\n stays as backslash escapes, which the script turns into line
        // ends. The reply is an ordinary literal, where C++ does so.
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
        // The arguments are URL, data, headers and method. Null for the last two counts as absent,
        // and an empty query loses its question mark: "/a?" is requested as "/a".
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
            // Cuts the request after its first line end. If there were none, npos + 2 would wrap
            // to 1 and leave a single character, so the comparison fails instead of throwing.
            EXPECT_EQ(seen.request.substr(0, seen.request.find("\r\n") + 2), c.requestLine) << c.call;
            // The reply has neither a length nor a body, so reading to the end of the connection
            // gives an empty text, which is a success and differs from "null".
            EXPECT_EQ(seen.result, "") << c.call;
        }
    });
}

// The JSON text of the data goes out with its byte length; the reply is decoded whatever its
// status, also when it comes in several passes of the buffer.
TEST(HttpRequest, JsonRequestsSendTextAndDecodeReplies) {
    withExtension("HTTP", [] {
        // The expected body below is made with JSON.encode, so this extension is needed as well;
        // the assertion ends the test early if it cannot be loaded.
        ASSERT_EQ(outcome("Script.requireExtension('JSON'); return 1;"), "1");
        // Script source, not JSON: its keys are unquoted. The same text is pasted into the encode
        // call and the request, so both work on equal values.
        const std::string data = R"({name: "caf\u00e9", list: [1, 2.5, null], nested: {yes: true}})";
        // Taking the expected body from the script's own encoder keeps this test to the transport.
        // Its size() counts bytes, the unit that Content-Length needs.
        const std::string json = outcome("return JSON.encode(" + data + ");");
        const std::string body = R"({"ok": false, "list": [1,2]})";
        const Exchange seen =
            exchange("var r = HTTP.jsonRequest('http://HOST/api', " + data +
                         ", 'X-Key: k'); return r.ok + ' ' + r.list.length + ' ' + r.list[1];",
                     "HTTP/1.1 404 Not Found\r\nContent-Type: application/json\r\nContent-Length: " +
                         std::to_string(body.size()) + "\r\n\r\n" + body);
        // Reads as r.ok, which is false, then the list's length 2, then its second element 2.
        EXPECT_EQ(seen.result, "false 2 2");
        EXPECT_EQ(seen.request, "POST /api HTTP/1.1\r\nHost: " + seen.host +
                                    "\r\nX-Key: k\r\nConnection: close\r\nContent-Type: application/json\r\n"
                                    "Content-Length: " +
                                    std::to_string(json.size()) + "\r\n\r\n" + json);
        const std::string text(200000, 't');
        // The reply is an array holding one long string, so a length of 1 shows that it was
        // decoded; the undecoded text would have a length above 200000.
        const Exchange large =
            exchange("var r = HTTP.jsonRequest('http://HOST/', 1, null, 'put'); return r.length;",
                     "HTTP/1.1 200 OK\r\n\r\n[\"" + text + "\"]");
        EXPECT_EQ(large.result, "1");
        // The 19 characters are 14 for "PUT / HTTP/1.1", two for the line end and three of "Host".
        EXPECT_EQ(large.request.substr(0, 19), "PUT / HTTP/1.1\r\nHos");
        // Announces 9 bytes but delivers the 3 of "[1,", so the call must give null and not try to
        // decode the fragment.
        const Exchange cut = exchange("return HTTP.jsonRequest('http://HOST/', 1);",
                                      "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n[1,");
        EXPECT_EQ(cut.result, "null");
    });
}

// Replies read by their length, to the end of the connection, or in chunks; a reply cut short
// of what it announced, or malformed, gives null instead of part of a body.
TEST(HttpReply, BodiesByLengthToTheEndOrInChunks) {
    const std::string large(200000, 'L');
    // Chunked coding wins over a Content-Length of 3, and its header is matched in any case. Chunk
    // sizes are hexadecimal: A is 10 bytes and 30d40 is 200000. An extension such as ";ext=1" is
    // skipped and trailer lines do not reach the body. A chunk needs its line end after the data,
    // and the body needs the closing zero chunk; without either the result is null. Bare \n does
    // not end header lines.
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
            // Size and content are checked apart, and the messages cut at 120 characters, so that
            // a mismatch in a body of 200000 bytes does not flood the log.
            EXPECT_EQ(seen.result.size(), c.result.size()) << c.reply.substr(0, 120);
            EXPECT_TRUE(seen.result == c.result)
                << c.reply.substr(0, 120) << " gave " << seen.result.substr(0, 120);
        }
    });
}

// A good line gives an array of name and value, with the blanks and line end around the value
// removed. An empty name or a missing colon gives false instead.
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
    // The escapes stay unconverted in these raw literals and become real control characters in the
    // script. They are tried in path, query, host, method and headers. An empty header text is
    // refused, although null is accepted as no headers. The last two entries hold no control
    // characters: HTTP does not take an https URL, and a URL needs a host.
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
        // The calls carry the address of a peer that is listening, so a null comes from the text
        // being refused and not from a failed connection.
        for (const char* call : refused) {
            EXPECT_EQ(outcome(withHost(std::string("return ") + call + ";", peer)), "null") << call;
        }
        EXPECT_EQ(outcome(withHost(R"(return HTTP.postRequest("http://HOST/ok", "", "X-Fine: a b"))", peer)),
                  "good");
        // "POST /ok HTTP/1.1" and its line end make 19 characters. Any earlier request that got
        // through would show here with another path.
        EXPECT_EQ(received.substr(0, 19), "POST /ok HTTP/1.1\r\n");
        // Matching the line ends on both sides shows that the header went out unchanged, blank
        // included, with Connection directly after it.
        EXPECT_NE(received.find("\r\nX-Fine: a b\r\nConnection: close\r\n"), std::string::npos);
    });
}

// Separates two kinds of failure: a URL that cannot be split throws into the script, while a
// connection that cannot be made returns null. The second check relies on nothing listening on
// loopback port 1.
TEST(HttpRequest, UrlWithoutSchemeRaises) {
    withExtension("HTTP", [] {
        EXPECT_NE(thrownBy(R"(HTTP.postRequest("127.0.0.1/a", "");)"), "nothing thrown");
        EXPECT_EQ(outcome(R"(return HTTP.postRequest("http://127.0.0.1:1/", "");)"), "null")
            << "a refused connection";
    });
}

// Python's http.server serving a folder on an ephemeral loopback port, stopped at the end.
class PythonServer {
public:
    // Returns only after the child has announced its port, so address is set and callers can
    // connect at once. It throws if the child cannot be started or ends without that line.
    explicit PythonServer(const std::string& folder) {
        int ends[2];
        // With O_CLOEXEC the child loses both pipe ends at exec. Its descriptor 1, made by dup2
        // below, does not inherit the flag and stays open as its output.
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        const Descriptor readEnd(ends[0]);
        {
            // Kept to this block so that the parent's write end is gone before the reading starts.
            // While it stayed open, a child that died early would never produce an end of input,
            // and read would block for good.
            const Descriptor writeEnd(ends[1]);
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), 1);
            // http.server logs its requests to standard error, which would otherwise mix with the
            // test's output.
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            // With -u Python does not buffer its output; into a pipe, the line with the port could
            // otherwise be held back. Port 0 lets the system choose a free one.
            std::vector<std::string> command{"python3", "-u",        "-m",          "http.server", "0",
                                             "--bind",  "127.0.0.1", "--directory", folder};
            std::vector<char*> arguments;
            // Iterates by reference because the pointers must lead into the strings of command,
            // which stays unchanged and alive until the spawn call returns.
            for (std::string& argument : command) {
                arguments.push_back(argument.data());
            }
            // The argument list has to end in a null pointer, as for exec.
            arguments.push_back(nullptr);
            // Searches PATH for python3 and returns the error number itself, so the result is
            // compared with 0 and errno is not consulted.
            const int spawned = posix_spawnp(&pid, "python3", &actions, nullptr, arguments.data(), environ);
            posix_spawn_file_actions_destroy(&actions);
            if (spawned != 0) {
                throw std::runtime_error("cannot start python3");
            }
        }
        // "Serving HTTP on 127.0.0.1 port N (http://127.0.0.1:N/) ...\n", read to its line end:
        // a server that finds its output closed before then ends.
        std::string line;
        char byte = 0;
        // Goes byte by byte to stop exactly at the line end. It also stops when read gives 0 or
        // -1, leaving an incomplete line for the check below.
        while (line.find('\n') == std::string::npos && ::read(readEnd.get(), &byte, 1) == 1) {
            line += byte;
        }
        const std::size_t at = line.find(" port ");
        if (at == std::string::npos) {
            // The destructor does not run for an object whose constructor throws, so the child
            // must be ended here.
            stop();
            throw std::runtime_error("http.server did not start: " + line);
        }
        // " port " is six characters long, and stoi stops at the first non-digit: "40000 (http"
        // gives 40000.
        address = "127.0.0.1:" + std::to_string(std::stoi(line.substr(at + 6)));
    }
    ~PythonServer() { stop(); }
    // A copy would hold the same pid and stop the same child a second time.
    PythonServer(const PythonServer&) = delete;
    PythonServer& operator=(const PythonServer&) = delete;

    std::string address;

private:
    // Waiting after the signal collects the child, so no zombie remains. Setting pid to 0 makes a
    // second call do nothing, and the guard matters because kill with pid 0 would signal the
    // test's whole process group.
    void stop() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
            pid = 0;
        }
    }

    pid_t pid = 0;
};

// The fixed seed gives the same bytes in every run, so a failure can be repeated. The cast keeps
// the low eight bits of each number.
std::string randomBytes(std::size_t count) {
    std::mt19937 generator(20261217);
    std::string bytes(count, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(generator());
    }
    return bytes;
}

// A download larger than the shared buffer arrives whole, in order; a missing file's error page
// is stored like any body (the status is not examined); the name defaults to the path's last part.
TEST(HttpDownload, FilesFromPythonHttpServer) {
    // Both folders are declared before the server, so on leaving the test the server is stopped
    // first and its folder goes afterwards.
    const TemporaryFolder served;
    const TemporaryFolder target;
    // 307207 bytes, an odd count, so no buffer of an even size divides it and the last part is a
    // partial one.
    const std::string content = randomBytes(300 * 1024 + 7);
    served.write("dir/file.bin", content);
    const PythonServer server(served.path());
    withExtension("HTTP", [&] {
        ASSERT_EQ(outcome("Script.requireExtension('Shell'); return 1;"), "1");
        const std::string url = "http://" + server.address;
        EXPECT_EQ(outcome("return HTTP.downloadFile('" + url + "/dir/file.bin', '" + target.path("copy.bin") +
                          "');"),
                  "true");
        const std::string copy = TemporaryFolder::read(target.path("copy.bin"));
        EXPECT_EQ(copy.size(), content.size());
        EXPECT_TRUE(copy == content) << "the downloaded bytes differ";
        EXPECT_EQ(
            outcome("return HTTP.downloadFile('" + url + "/missing.txt', '" + target.path("missing") + "');"),
            "true");
        EXPECT_NE(TemporaryFolder::read(target.path("missing")).find("404"), std::string::npos);
        // The default name is relative to the working directory, which belongs to the whole
        // process. The expectation in between does not end the test on failure, so the old
        // directory is restored in that case too.
        const std::filesystem::path before = std::filesystem::current_path();
        std::filesystem::current_path(target.path());
        EXPECT_EQ(outcome("return HTTP.downloadFile('" + url + "/dir/file.bin?x=1');"), "true");
        std::filesystem::current_path(before);
        EXPECT_TRUE(TemporaryFolder::read(target.path("file.bin")) == content) << "the default name";
    });
}

TEST(HttpDownload, RequestBytesAndRepliesCutShort) {
    const TemporaryFolder target;
    const std::string file = target.path("out");
    withExtension("HTTP", [&] {
        // The arguments are URL, file, headers, method and content. Here the caller's headers
        // follow the Connection line, whereas postRequest puts them before it.
        const Exchange sent = exchange(R"(return HTTP.downloadFile("http://HOST/p?x=1", ")" + file +
                                           R"(", "X-A: 1\r\nX-B: 2", "get", "content");)",
                                       "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody");
        EXPECT_EQ(sent.result, "true");
        EXPECT_EQ(sent.request, "GET /p?x=1 HTTP/1.1\r\nHost: " + sent.host +
                                    "\r\nConnection: close\r\nX-A: 1\r\nX-B: 2\r\n\r\ncontent");
        EXPECT_EQ(TemporaryFolder::read(file), "body");
        // The order of the cases matters: all write to the same file, and the two cut replies
        // expect the "to the end" that the second case stored.
        const struct {
            const char* reply;
            const char* result;
            const char* stored;
        } cases[] = {
            {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n", "true",
             "abcde"},
            {"HTTP/1.1 200 OK\r\n\r\nto the end", "true", "to the end"},
            // A body cut short leaves the file that stood there.
            {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nshort", "false", "to the end"},
            {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nshort", "false", "to the end"},
        };
        for (const auto& c : cases) {
            const Exchange seen =
                exchange(R"(return HTTP.downloadFile("http://HOST/", ")" + file + R"(");)", c.reply);
            EXPECT_EQ(seen.result, c.result) << c.reply;
            EXPECT_EQ(TemporaryFolder::read(file), c.stored) << c.reply;
        }
        // A reply that never finishes its header section leaves the file as it was.
        const Exchange broken = exchange(R"(return HTTP.downloadFile("http://HOST/", ")" + file + R"(");)",
                                         "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n");
        // This reply has one complete header line but no blank line after it, so no body ever
        // begins.
        EXPECT_EQ(broken.result, "false");
        EXPECT_EQ(TemporaryFolder::read(file), "to the end");
        // A default-constructed directory_iterator marks the end, so the distance is the number of
        // entries. The one expected is the file "out", even after three failed downloads.
        const auto entries = std::distance(std::filesystem::directory_iterator(target.path()),
                                           std::filesystem::directory_iterator());
        EXPECT_EQ(entries, 1) << "no temporary is left behind";
        // The target is the folder itself, so the download fails although the reply is complete.
        const Exchange folder =
            exchange(R"(return HTTP.downloadFile("http://HOST/", ")" + target.path() + R"(");)",
                     "HTTP/1.1 200 OK\r\n\r\nx");
        EXPECT_EQ(folder.result, "false") << "a file that cannot be opened";
    });
}

// HTTPS over `openssl s_server -WWW` with a throw-away authority trusted through SSL_CERT_FILE:
// the same requests over verified connections only, with a buffer of their own.
TEST(HttpsDownload, FilesFromOpensslServer) {
    const TemporaryFolder folder;
    ASSERT_TRUE(PeerPrograms::shell("python3 " + PeerPrograms::fixture("tls/make-certificates.py") + " " +
                                    folder.path()));
    ::setenv("SSL_CERT_FILE", folder.path("ca.pem").c_str(), 1);
    // 307203 bytes need at least three fills of the 131072-byte buffer whose size is checked at
    // the end of this test.
    const std::string content = randomBytes(300 * 1024 + 3);
    folder.write("big.bin", content);
    // The stem picks the certificate and key pair, so the two servers differ only in the identity
    // they present.
    const auto serving = [&](const std::string& stem) {
        return std::vector<std::string>{"-cert", folder.path(stem + ".pem"), "-key",
                                        folder.path(stem + ".key"), "-WWW"};
    };
    const PeerPrograms::TlsServer good(folder, serving("good"));
    const PeerPrograms::TlsServer wrongName(folder, serving("wrong-name"));
    const std::string copy = folder.path("copy.bin");
    // This extension provides HTTPS, and HTTP is usable here too without being loaded separately,
    // as the calls below show.
    withExtension("OpenSSL", [&] {
        const std::string url = "https://" + good.address("localhost") + "/big.bin";
        EXPECT_EQ(outcome("return HTTPS.downloadFile('" + url + "', '" + copy +
                          "', null, null, 'extra', 'content');"),
                  "true");
        EXPECT_TRUE(TemporaryFolder::read(copy) == content) << "the downloaded bytes differ";
        // Each must give false: a certificate for another name, a line end in the path, HTTP with
        // an https URL, and HTTPS with an http URL. The doubled backslashes leave the escape for
        // the script to convert.
        const struct {
            std::string call;
            const char* result;
        } cases[] = {
            {"HTTPS.downloadFile('https://" + wrongName.address("localhost") + "/big.bin', '" + copy + "')",
             "false"},
            {"HTTPS.downloadFile('https://" + good.address("localhost") + "/big\\r\\nX: 1', '" + copy + "')",
             "false"},
            {"HTTP.downloadFile('" + url + "', '" + copy + "')", "false"},
            {"HTTPS.downloadFile('http://" + good.address("localhost") + "/big.bin', '" + copy + "')",
             "false"},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(outcome("return " + c.call + ";"), c.result) << c.call;
        }
        // Different lengths are set before either is read, so a buffer shared by both would show 3
        // twice. Setting the length to 3 leaves the size at 131072.
        EXPECT_EQ(outcome("HTTP.buffer.setLength(0); HTTPS.buffer.setLength(3);"
                          "return HTTP.buffer.length + ' ' + HTTPS.buffer.length + ' ' + HTTPS.buffer.size;"),
                  "0 3 131072");
    });
    ::unsetenv("SSL_CERT_FILE");
}

} // namespace
} // namespace HttpExtensionTest
