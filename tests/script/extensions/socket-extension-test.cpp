// The Socket class against a loopback peer run by the test: lines, reads, buffers, the server
// side, the owner operations, a peer that resets and a socket moved to another thread.

#include "script/extensions/socket/variable-socket.hpp"
#include "script/runtime/value/symbol-list.hpp"
#include "tests/script/extensions/network-fixture.hpp"

#include <atomic>
#include <chrono>

namespace SocketExtensionTest {
namespace {

using namespace LibraryTest;
using namespace NetworkTest;
using Nuvra::Script::Extension::Socket::VariableSocket;

// A peer that sends `bytes` and ends the connection in order.
LoopbackPeer sending(std::string bytes) {
    return LoopbackPeer([bytes](int connection) {
        NetworkTest::sendAll(connection, bytes);
        NetworkTest::finish(connection);
    });
}

TEST(SocketExtension, UnopenedSocketAndRefusedSizes) {
    withExtension("Socket", [] {
        ASSERT_EQ(outcome("s = new Socket(); return Socket.isSocket(s);"), "true");
        expectEvaluations({
            {"s.read(10)", ""},
            {"s.write('x')", "0"},
            {"s.writeLn('x')", "0"},
            {"s.listen(5)", "false"},
            {"s.read(0)", ""},
            {"s.read(-1)", "undefined"},
            {"s.read(0/0)", "undefined"},
            {"s.read()", "undefined"},
            {"s.readLn(0)", ""},
            {"s.readLn(10)", "undefined"},
            {"s.readLn(-1)", "undefined"},
            {"s.waitToRead(-1, 0)", "NaN"},
            {"s.waitToWrite(0, 0/0)", "NaN"},
            {"s.waitToRead(0, 0)", "-1"},
            {"s.accept()", "undefined"},
            {"s.openClient('no-port-here')", "false"},
            {"'' + s", "Socket"},
            {"Socket.isSocket({})", "false"},
            {"Socket(1).read(0)", ""},
        });
    });
}

TEST(SocketExtension, WrongClassesRaiseInvalidParameter) {
    withExtension("Socket", [] {
        const char* statements[] = {
            "Socket.prototype.read.call(1, 10);",
            "Socket.prototype.close.call({});",
            "new Socket().becomeOwner(1);",
            "new Socket().linkOwner({});",
            "new Socket().unLinkOwner('x');",
            "new Socket().transferOwner();",
            "new Socket().readToBuffer(new Socket(), 10);",
            "new Socket().writeFromBuffer('text');",
        };
        for (const char* statement : statements) {
            EXPECT_EQ(thrownBy(statement), "invalid parameter") << statement;
        }
    });
}

TEST(SocketExtension, LinesEndAtLineFeedsAndLimits) {
    const struct {
        const char* sent;
        const char* limits;
        const char* lines;
    } cases[] = {
        {"ab\r\ncd", "[1024, 1024, 1024]", "[ab\r\n][cd][undefined]"},
        {"abcd\n", "[2, 1024, 1024]", "[ab][cd\n][undefined]"},
        {"abcd\n", "[2, 2, 2]", "[ab][cd][\n]"},
        {"a\rb\n", "[1024, 1024, 1024]", "[ab\n][undefined][undefined]"},
        {"x\n\ny", "[1024, 1024, 1024]", "[x\n][\n][y]"},
        {"tail\r", "[1024, 1024, 1024]", "[tail\r][undefined][undefined]"},
    };
    for (const auto& c : cases) {
        withExtension("Socket", [&] {
            LoopbackPeer peer = sending(c.sent);
            EXPECT_EQ(
                outcome(withHost("var s = new Socket(); s.openClient('HOST'); var r = '';"
                                 "var limits = " +
                                     std::string(c.limits) +
                                     "; for (var i = 0; i < 3; ++i) r += '[' + s.readLn(limits[i]) + ']';"
                                     "s.close(); return r;",
                                 peer)),
                c.lines)
                << c.sent;
        });
    }
}

TEST(SocketExtension, ReadStopsAtShortReceiveAndWritesCountBytes) {
    withExtension("Socket", [] {
        std::string received;
        {
            LoopbackPeer peer([&](int connection) {
                NetworkTest::sendAll(connection, std::string(3000, 'r'));
                received = NetworkTest::receiveRequest(connection);
                NetworkTest::finish(connection);
            });
            EXPECT_EQ(outcome(withHost(
                          "var s = new Socket(); var r = '' + s.openClient('HOST');"
                          "r += ' ' + s.waitToWrite(5, 0) + ' ' + s.read(5000).length;"
                          "r += ' ' + s.writeLn('abc') + ' ' + s.write('Content-Length: 2\\r\\n\\r\\nok');"
                          "s.close(); return r;",
                          peer)),
                      "true 1 3000 5 23");
        }
        EXPECT_EQ(received, "abc\r\nContent-Length: 2\r\n\r\nok");
    });
}

TEST(SocketExtension, BuffersFillToTheirCapacityAndSendTheirUsedBytes) {
    std::string pattern;
    for (int i = 0; i < 200000; ++i) {
        pattern += static_cast<char>('a' + i % 26);
    }
    withExtension("Socket", [&] {
        std::string echoed;
        {
            LoopbackPeer peer([&](int connection) {
                // In pieces, so only whole counts end a buffer read.
                for (std::size_t at = 0; at < pattern.size(); at += 7000) {
                    NetworkTest::sendAll(connection, pattern.substr(at, 7000));
                }
                ::shutdown(connection, SHUT_WR);
                echoed = NetworkTest::receiveUntilEnd(connection);
            });
            EXPECT_EQ(
                outcome(withHost(
                    "var s = new Socket(); s.openClient('HOST'); var b = new Buffer(131072); var r = '';"
                    "r += s.readToBuffer(b) + ':' + b.length;"
                    "r += ' ' + s.readToBuffer(b, 10) + ':' + b.length + ' ' + s.writeFromBuffer(b);"
                    "r += ' ' + s.readToBuffer(b, 1/0) + ' ' + s.writeFromBuffer(b);"
                    "r += ' ' + s.readToBuffer(b, 1000000000) + ' ' + s.readToBuffer(b, 5);"
                    "s.close(); return r;",
                    peer)),
                "0:0 10:10 10 131072 131072 68918 0");
        }
        EXPECT_EQ(echoed.size(), 10u + 131072u);
        EXPECT_TRUE(echoed == pattern.substr(0, echoed.size())) << "the bytes echoed differ";
    });
}

// The script listens on a port the test found free; a client of the test's connects to it.
TEST(SocketExtension, ServerAcceptsAndAnswers) {
    std::uint16_t port = 0;
    {
        LoopbackPeer probe([](int) {}, 0);
        port = probe.getPort();
    }
    const std::string address = "127.0.0.1:" + std::to_string(port);
    std::string answer;
    std::thread client([&] {
        for (int attempt = 0; attempt < 400; ++attempt) {
            NetworkTest::Descriptor connection(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
            sockaddr_in target{};
            target.sin_family = AF_INET;
            target.sin_port = htons(port);
            target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(connection.get(), reinterpret_cast<sockaddr*>(&target), sizeof(target)) == 0) {
                NetworkTest::sendAll(connection.get(), "hello\n");
                answer = NetworkTest::receiveUntilEnd(connection.get());
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    });
    withExtension("Socket", [&] {
        EXPECT_EQ(
            outcome("var server = new Socket(); var r = server.openServer('" + address +
                    "') + ' ' + server.listen(5);"
                    "var c = server.accept(); r += ' ' + Socket.isSocket(c) + ' ' + c.readLn(100);"
                    "r += c.writeLn('bye') + ' ' + server.listen(-1); c.close(); server.close(); return r;"),
            "true true true hello\n5 false");
    });
    client.join();
    EXPECT_EQ(answer, "bye\r\n");
}

// Linked sockets share one connection; moving and unlinking hand it on; what a socket no
// longer owns writes nothing. Wait times keep their low 16 bits: 65536 seconds is no wait.
TEST(SocketExtension, OwnerOperationsShareAndMoveOneConnection) {
    withExtension("Socket", [] {
        std::string received;
        {
            LoopbackPeer peer([&](int connection) { received = NetworkTest::receiveUntilEnd(connection); });
            EXPECT_EQ(
                outcome(withHost(
                    "var a = new Socket(); a.openClient('HOST'); var b = new Socket(); b.linkOwner(a);"
                    "var r = '' + a.waitToRead(65536, 0) + a.waitToRead(65536 * 65536, 1000) + b.write('L');"
                    "var c = new Socket(); c.transferOwner(b); r += '' + a.write('T') + c.write('t') + "
                    "b.write('x');"
                    "a.unLinkOwner(a); r += '' + c.write('x') + a.write('A');"
                    "var d = new Socket(); d.becomeOwner(a); r += '' + a.write('x') + d.write('D');"
                    "var e = new Socket(); e.linkOwner(d); d.close(); r += '' + e.write('x') + d.write('x');"
                    "return r;",
                    peer)),
                "001110010100");
        }
        EXPECT_EQ(received, "LTtAD");
    });
}

TEST(SocketExtension, PeerThatResetsGivesQuietFailures) {
    withExtension("Socket", [] {
        LoopbackPeer peer([](int connection) { NetworkTest::reset(connection); });
        EXPECT_EQ(
            outcome(withHost("var s = new Socket(); var r = s.openClient('HOST') + ' ' + s.waitToRead(5, 0);"
                             "r += ' ' + s.readLn(100) + ' [' + s.read(10) + '] ' + s.write('abc');"
                             "return r;",
                             peer)),
            "true 1 undefined [] 0");
    });
}

// A connection that only a long linked structure reaches closes with the statement that cuts the
// structure off, not at some later batch of releases.
TEST(SocketExtension, ConnectionClosesWhenItsLastHolderGoes) {
    withExtension("Socket", [] {
        bool closed = false;
        {
            LoopbackPeer peer([&](int connection) {
                pollfd entry{connection, POLLIN, 0};
                char byte = 0;
                closed = ::poll(&entry, 1, 5000) == 1 && ::recv(connection, &byte, 1, 0) == 0;
            });
            EXPECT_EQ(
                outcome(withHost("var s = new Socket(); s.openClient('HOST'); var head = {next: null};"
                                 "var last = head; for (var i = 0; i < 3000; i++) {"
                                 "var node = {next: null, previous: last}; last.next = node; last = node; }"
                                 "last.value = s; s = null; node = null; last = null; head = null; return 1;",
                                 peer)),
                "1");
        }
        EXPECT_TRUE(closed) << "the peer saw no end of the connection while the executive lived";
    });
}

// The copy made for another thread owns the connection: dropping the source and its partner
// closes nothing, and the copy's release closes it once.
TEST(SocketExtension, SocketMovedToAnotherThreadIsClosedOnce) {
    std::string received;
    {
        LoopbackPeer peer([&](int connection) { received = NetworkTest::receiveUntilEnd(connection); });
        withExtension("Socket", [&] {
            TPointer<Variable> source =
                run(withHost("var a = new Socket(); a.openClient('HOST'); a.write('1');"
                             "partner = new Socket(); partner.linkOwner(a); return a;",
                             peer))
                    .value;
            ASSERT_TRUE(isVariable<VariableSocket>(source.get()));
            const int handle = static_cast<VariableSocket*>(source.get())->socket.getHandle();
            ASSERT_GE(handle, 0);
            SymbolList& symbols = getSymbolList();
            std::atomic<bool> moved = false;
            // The owner waits (inside this call) while the receiving thread copies.
            Testing::inScriptThread([&] {
                resetScriptContext();
                {
                    TPointer<Variable> copy(source->clone(symbols));
                    auto& socket = static_cast<VariableSocket*>(copy.get())->socket;
                    moved = socket.getHandle() == handle;
                    socket.write("2", 1);
                }
                releaseScriptContext();
            });
            EXPECT_TRUE(moved);
            EXPECT_EQ(static_cast<VariableSocket*>(source.get())->socket.getHandle(), -1);
            EXPECT_EQ(outcome("return partner.write('x') + a.write('x');"), "0");
        });
    }
    EXPECT_EQ(received, "12");
}

} // namespace
} // namespace SocketExtensionTest
