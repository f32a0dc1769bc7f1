#pragma once

// A TCP peer on an ephemeral loopback port for tests of the script's socket and HTTP clients:
// it accepts connections in a thread of its own and hands each to a handler.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace NetworkTest {

// One descriptor, closed once when its owner goes.
class Descriptor {
public:
    explicit Descriptor(int handle = -1) : handle(handle) {}
    ~Descriptor() {
        if (handle >= 0) {
            ::close(handle);
        }
    }
    Descriptor(Descriptor&& other) noexcept : handle(other.handle) { other.handle = -1; }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return handle; }
    int release() {
        const int held = handle;
        handle = -1;
        return held;
    }

private:
    int handle;
};

inline void sendAll(int connection, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(count);
    }
}

// Bytes until the peer ends its side, a read fails or `limit` came.
inline std::string receiveUntilEnd(int connection, std::size_t limit = 1 << 30) {
    std::string received;
    char chunk[65536];
    while (received.size() < limit) {
        const ssize_t count = ::recv(connection, chunk, sizeof(chunk), 0);
        if (count <= 0) {
            break;
        }
        received.append(chunk, static_cast<std::size_t>(count));
    }
    return received;
}

// One HTTP request: the header section and as many body bytes as its Content-Length names.
inline std::string receiveRequest(int connection) {
    std::string received;
    std::size_t headerEnd = std::string::npos;
    std::size_t total = std::string::npos;
    char chunk[65536];
    while (total == std::string::npos || received.size() < total) {
        const ssize_t count = ::recv(connection, chunk, sizeof(chunk), 0);
        if (count <= 0) {
            break;
        }
        received.append(chunk, static_cast<std::size_t>(count));
        if (headerEnd == std::string::npos && (headerEnd = received.find("\r\n\r\n")) != std::string::npos) {
            const std::size_t field = received.find("Content-Length: ");
            const std::size_t length = field < headerEnd ? std::stoul(received.substr(field + 16)) : 0;
            total = headerEnd + 4 + length;
        }
    }
    return received;
}

// Ends the connection in order: the client reads the end, then everything it still sends is
// read, so no reset takes back what was sent.
inline void finish(int connection) {
    ::shutdown(connection, SHUT_WR);
    receiveUntilEnd(connection);
}

// Ends the connection with a reset.
inline void reset(int connection) {
    const linger abort{1, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
}

class LoopbackPeer {
public:
    using Handler = std::function<void(int connection)>;

    // Serves `connections` connections, one after the other, with the handler.
    explicit LoopbackPeer(Handler handler, int connections = 1)
        : listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(listener.get(), 8) != 0 ||
            ::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("loopback peer cannot listen");
        }
        port = ntohs(address.sin_port);
        thread = std::thread([this, handler = std::move(handler), connections] {
            for (int i = 0; i < connections; ++i) {
                // A client that never comes must not keep the test waiting for ever.
                pollfd entry{listener.get(), POLLIN, 0};
                if (::poll(&entry, 1, 20000) != 1) {
                    return;
                }
                Descriptor connection(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
                if (connection.get() < 0) {
                    return;
                }
                const timeval limit{20, 0};
                ::setsockopt(connection.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
                handler(connection.get());
            }
        });
    }
    ~LoopbackPeer() { thread.join(); }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    std::string address() const { return "127.0.0.1:" + std::to_string(port); }
    std::uint16_t getPort() const { return port; }

private:
    Descriptor listener;
    std::uint16_t port = 0;
    std::thread thread;
};

} // namespace NetworkTest
