// The stream functions over a live loopback connection, and a peer that resets it.

#include "base/networking/socket.hpp"
#include "base/stream/stream.hpp"
#include "tests/base/datastructures/string-text.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

using namespace Zelo::Kor;
using DataStructures::TString;
using Networking::Socket;

namespace {

std::string loopbackAddress(const Socket& listener) {
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    getsockname(listener.getHandle(), reinterpret_cast<sockaddr*>(&address), &length);
    return "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

// A client connected to a server side accepted on an ephemeral loopback port.
struct Loopback {
    Socket listener, client, server;

    Loopback() {
        EXPECT_TRUE(listener.openServer(TString<char>("127.0.0.1:0")));
        EXPECT_TRUE(listener.listen(1));
        EXPECT_TRUE(client.openClient(TString<char>(loopbackAddress(listener).c_str())));
    }

    void acceptServer() { EXPECT_TRUE(listener.accept(server)); }

    // Sends the pieces one by one with pauses, so that each arrives in its own segment.
    std::thread sendInPieces(std::vector<std::string> pieces) {
        return std::thread([this, pieces = std::move(pieces)] {
            for (const std::string& piece : pieces) {
                server.write(piece.data(), std::uint32_t(piece.size()));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
};

// A peer of our own making, which closes with a zero linger time: a reset, no orderly end.
class ResettingPeer {
public:
    explicit ResettingPeer(Socket& listener)
        : descriptor(accept4(listener.getHandle(), nullptr, nullptr, SOCK_CLOEXEC)) {}
    ~ResettingPeer() { reset(); }
    ResettingPeer(const ResettingPeer&) = delete;
    ResettingPeer& operator=(const ResettingPeer&) = delete;

    bool isConnected() const { return descriptor >= 0; }
    void send(const std::string& data) { ::send(descriptor, data.data(), data.size(), MSG_NOSIGNAL); }
    void reset() {
        if (descriptor < 0) {
            return;
        }
        linger abort{1, 0};
        setsockopt(descriptor, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        ::close(descriptor);
        descriptor = -1;
    }

private:
    int descriptor;
};

std::vector<std::string> readLines(Socket& socket, std::uint32_t maximum, std::size_t count) {
    std::vector<std::string> lines;
    TString<char> line;
    while (lines.size() < count && Stream::readLn(socket, line, maximum)) {
        lines.push_back(textOf(line));
    }
    return lines;
}

// Headers by lines, then the body by blocks: the line reader must not take a byte too many,
// even when a line end is split between two segments.
TEST(SocketStream, LinesThenBlockAcrossSegments) {
    Loopback loopback;
    loopback.acceptServer();
    std::thread sender =
        loopback.sendInPieces({"GET / HTTP/1.0\r", "\nHost: a", "\r\n\r", "\nbo", "dy\r\nrest"});
    EXPECT_EQ(readLines(loopback.client, 1024, 3),
              (std::vector<std::string>{"GET / HTTP/1.0\r\n", "Host: a\r\n", "\r\n"}));
    TString<char> body;
    std::string received;
    while (received.size() < 10 && Stream::read(loopback.client, body, 10 - std::uint32_t(received.size()))) {
        received += textOf(body);
    }
    EXPECT_EQ(received, "body\r\nrest");
    sender.join();
    loopback.server.close();
    EXPECT_FALSE(Stream::readLn(loopback.client, body, 1024));
}

TEST(SocketStream, WriteLnAndTheLastUnterminatedLine) {
    Loopback loopback;
    loopback.acceptServer();
    EXPECT_EQ(Stream::writeLn(loopback.client, TString<char>("ping")), 6u);
    EXPECT_EQ(Stream::writeLn(loopback.client, TString<char>("")), 2u);
    loopback.client.write("tail", 4);
    loopback.client.close();
    EXPECT_EQ(readLines(loopback.server, 1024, 10), (std::vector<std::string>{"ping\r\n", "\r\n", "tail"}));
}

// Partners hand the connection over between lines without losing a byte.
TEST(SocketStream, LinesContinueThroughTheOwnerOperations) {
    Loopback loopback;
    loopback.acceptServer();
    const std::string text = "one\ntwo\nthree\nfour\n";
    loopback.server.write(text.data(), std::uint32_t(text.size()));
    Socket linked, transferred, owner;
    linked.linkOwner(loopback.client);
    EXPECT_EQ(readLines(loopback.client, 64, 1), (std::vector<std::string>{"one\n"}));
    EXPECT_EQ(readLines(linked, 64, 1), (std::vector<std::string>{"two\n"}));
    transferred.transferOwner(linked);
    EXPECT_EQ(transferred.getLink(), &loopback.client);
    EXPECT_EQ(readLines(transferred, 64, 1), (std::vector<std::string>{"three\n"}));
    owner.becomeOwner(transferred);
    EXPECT_EQ(loopback.client.getHandle(), -1);
    EXPECT_EQ(readLines(loopback.client, 64, 1), (std::vector<std::string>{}));
    EXPECT_EQ(readLines(owner, 64, 1), (std::vector<std::string>{"four\n"}));
}

// A reset is an end like any other: reads give nothing, writes come up short, nothing waits.
TEST(SocketStream, PeerResetFailsCleanly) {
    Loopback loopback;
    ResettingPeer peer(loopback.listener);
    ASSERT_TRUE(peer.isConnected());
    peer.reset();
    Socket& client = loopback.client;
    EXPECT_NE(client.waitToRead(2, 0), 0);
    TString<char> line("old");
    EXPECT_FALSE(Stream::readLn(client, line, 1024));
    EXPECT_EQ(line.length(), 0u);
    char byte;
    EXPECT_EQ(client.read(&byte, 1), 0u);
    std::string chunk(4096, 'x');
    EXPECT_LT(client.write(chunk.data(), std::uint32_t(chunk.size())), chunk.size());
    EXPECT_EQ(Stream::writeLn(client, TString<char>("late")), 0u);
    client.close();
    EXPECT_EQ(client.getHandle(), -1);
}

TEST(SocketStream, ResetWakesABlockedLineReader) {
    Loopback loopback;
    ResettingPeer peer(loopback.listener);
    ASSERT_TRUE(peer.isConnected());
    peer.send("partial");
    std::thread resetter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        peer.reset();
    });
    TString<char> line;
    bool first = Stream::readLn(loopback.client, line, 1024);
    resetter.join();
    // The reader took the bytes before the reset came, and ends its line there.
    EXPECT_TRUE(first);
    EXPECT_EQ(textOf(line), "partial");
    EXPECT_FALSE(Stream::readLn(loopback.client, line, 1024));
}

} // namespace
