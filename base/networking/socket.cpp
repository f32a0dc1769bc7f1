/*
 * Opens, serves and hands over blocking TCP connections. Client and server paths meet in
 * attachIPv4, which closes what the socket held, makes a new descriptor, connects or binds it and
 * keeps it only on success; a server then calls listen and accept. Two sockets can hold the same
 * descriptor number, joined by link pointers in both directions, and whatever closes or moves one
 * of them also updates its partner.
 */
#include "base/networking/socket.hpp"

#include "base/networking/network.hpp"
#include "base/networking/socket-address.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace Zelo::Kor::Networking {

namespace {

sockaddr_in toSockaddr(const IPAddress4& endpoint) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(endpoint.port);
    std::memcpy(&address.sin_addr, endpoint.ip.bytes, 4);
    return address;
}

// Waits for events on one descriptor, retrying after signals with the time that remains.
// 1 ready, 0 time-out, -1 error.
int pollOne(int descriptor, short events, std::chrono::microseconds timeout) {
    // A fixed deadline on the steady clock keeps repeated signals from stretching the wait, and
    // changes to the system time do not move it.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        pollfd entry{descriptor, events, 0};
        auto left =
            std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - std::chrono::steady_clock::now());
        // ppoll refuses a negative time with EINVAL; zero still gives the descriptor one last
        // check.
        if (left.count() < 0) {
            left = std::chrono::nanoseconds(0);
        }
        timespec limit{static_cast<time_t>(left.count() / 1000000000),
                       static_cast<long>(left.count() % 1000000000)};
        int result = ppoll(&entry, 1, &limit, nullptr);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            return result < 0 ? -1 : 0;
        }
        // A hang-up or socket error also counts as ready, since the next read or write reports it.
        // Of the returned flags, only POLLNVAL, a number that is not open, gives -1.
        return entry.revents & POLLNVAL ? -1 : 1;
    }
}

// A connect interrupted by a signal goes on in the background; its outcome is read once the
// socket turns writable.
bool connectDescriptor(int descriptor, const sockaddr_in& address) {
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
        return true;
    }
    if (errno != EINTR) {
        return false;
    }
    pollfd entry{descriptor, POLLOUT, 0};
    while (poll(&entry, 1, -1) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    // Writable alone does not mean connected: a refused connection also ends the poll, and
    // SO_ERROR then holds its error number.
    int error = 0;
    socklen_t length = sizeof(error);
    return getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool bindDescriptor(int descriptor, const sockaddr_in& address) {
    // A server restarted on its port must not wait for the old connections' TIME_WAIT to pass.
    int on = 1;
    setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    return ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

struct AddressListFree {
    void operator()(addrinfo* head) const noexcept { freeaddrinfo(head); }
};

// The IPv4 addresses of a host in the resolver's order; null when the look-up fails.
using AddressList = std::unique_ptr<addrinfo, AddressListFree>;

AddressList resolve(const char* host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* head = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &head) != 0) {
        return nullptr;
    }
    return AddressList(head);
}

} // namespace

Socket::~Socket() {
    close();
}

bool Socket::openClient(const DataStructures::TString<char>& text) {
    return open(text, Attach::connect);
}

bool Socket::openServer(const DataStructures::TString<char>& text) {
    return open(text, Attach::bind);
}

bool Socket::connectIPv4(const IPAddress4& endpoint) {
    return attachIPv4(endpoint, Attach::connect);
}

bool Socket::bindIPv4(const IPAddress4& endpoint) {
    return attachIPv4(endpoint, Attach::bind);
}

// A text that does not parse or a host that is not found returns before attachIPv4 runs, so a
// connection the socket already had stays open.
bool Socket::open(const DataStructures::TString<char>& text, Attach attach) {
    if (!Network_::getInstance()->started) {
        return false;
    }
    SocketAddressText parsed;
    if (!parseSocketAddress(text, parsed)) {
        return false;
    }
    if (parsed.isDirect) {
        return attachIPv4(parsed.endpoint, attach);
    }
    const AddressList addresses = resolve(parsed.host.data());
    for (const addrinfo* entry = addresses.get(); entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || entry->ai_addrlen < sizeof(sockaddr_in)) {
            continue;
        }
        IPAddress4 endpoint;
        std::memcpy(endpoint.ip.bytes, &reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr, 4);
        endpoint.port = parsed.port;
        if (attachIPv4(endpoint, attach)) {
            return true;
        }
    }
    return false;
}

bool Socket::attachIPv4(const IPAddress4& endpoint, Attach attach) {
    close();
    if (!Network_::getInstance()->started) {
        return false;
    }
    // Held in a local until the attach succeeds, so a failed attempt leaves this socket closed
    // with a zero address.
    System::FileDescriptor made(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!made.isOpen()) {
        return false;
    }
    const sockaddr_in target = toSockaddr(endpoint);
    const bool attached = attach == Attach::connect ? connectDescriptor(made.get(), target)
                                                    : bindDescriptor(made.get(), target);
    if (!attached) {
        return false;
    }
    descriptor = std::move(made);
    address.ip = endpoint.ip;
    address.port = endpoint.port;
    return true;
}

bool Socket::listen(std::uint16_t backlog) {
    if (!descriptor.isOpen()) {
        return false;
    }
    return ::listen(descriptor.get(), backlog) == 0;
}

bool Socket::accept(Socket& into) {
    // Closing comes before the check, so into is closed after every failure. It must be a
    // different socket, or the listener itself would be closed.
    into.close();
    if (!descriptor.isOpen()) {
        return false;
    }
    sockaddr_in peer{};
    int accepted = -1;
    do {
        // accept4 overwrites the length, so it is set anew for each attempt.
        socklen_t length = sizeof(peer);
        accepted = accept4(descriptor.get(), reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    } while (accepted < 0 && errno == EINTR);
    if (accepted < 0) {
        return false;
    }
    into.descriptor.reset(accepted);
    std::memcpy(into.address.ip.bytes, &peer.sin_addr, 4);
    into.address.port = ntohs(peer.sin_port);
    return true;
}

std::uint32_t Socket::read(void* output, std::uint32_t size) {
    if (!descriptor.isOpen()) {
        return 0;
    }
    ssize_t received;
    do {
        received = recv(descriptor.get(), output, size, 0);
    } while (received < 0 && errno == EINTR);
    return received < 0 ? 0 : static_cast<std::uint32_t>(received);
}

std::uint32_t Socket::write(const void* input, std::uint32_t size) {
    if (!descriptor.isOpen()) {
        return 0;
    }
    auto* bytes = static_cast<const std::uint8_t*>(input);
    std::uint32_t sent = 0;
    // A send may take only part: of 1000 bytes, a first send of 600 leaves 400, offered next from
    // offset 600. A signal repeats the send without moving that offset.
    while (sent < size) {
        // MSG_NOSIGNAL: a peer that has gone reports EPIPE here instead of ending the process.
        ssize_t count = send(descriptor.get(), bytes + sent, size - sent, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        sent += static_cast<std::uint32_t>(count);
    }
    return sent;
}

int Socket::wait(short events, std::uint16_t seconds, std::uint16_t microseconds) {
    if (!descriptor.isOpen()) {
        return -1;
    }
    return pollOne(descriptor.get(), events,
                   std::chrono::seconds(seconds) + std::chrono::microseconds(microseconds));
}

int Socket::waitToRead(std::uint16_t seconds, std::uint16_t microseconds) {
    return wait(POLLIN, seconds, microseconds);
}

int Socket::waitToWrite(std::uint16_t seconds, std::uint16_t microseconds) {
    return wait(POLLOUT, seconds, microseconds);
}

// Leaves the given socket as the sole holder of its descriptor. Both pointers are cleared, so
// neither side can later reach a partner that has been destroyed.
void Socket::cutPartnerOf(Socket& socket) {
    if (socket.link == nullptr) {
        return;
    }
    // The partner's number is closed (or kept) by this side alone.
    socket.link->descriptor.release();
    socket.link->link = nullptr;
    socket.link = nullptr;
}

void Socket::close() {
    if (descriptor.isOpen()) {
        // Ends the connection itself, which closing the number would not do while a duplicate or
        // another process still holds the socket.
        shutdown(descriptor.get(), SHUT_RDWR);
        descriptor.reset();
    }
    address.clear();
    cutPartnerOf(*this);
}

void Socket::becomeOwner(Socket& other) {
    close();
    // The partner of other gives up its number here; otherwise two sockets without a link would
    // hold the moved descriptor, and both would close it.
    cutPartnerOf(other);
    descriptor = std::move(other.descriptor);
}

// A link joins exactly two sockets, so an earlier partner of other is cut off first. Both sides
// then hold the same number, and the link is what keeps it from being closed twice.
void Socket::linkOwner(Socket& other) {
    close();
    cutPartnerOf(other);
    descriptor.reset(other.descriptor.get());
    link = &other;
    other.link = this;
}

void Socket::unLinkOwner() {
    cutPartnerOf(*this);
}

// Unlike becomeOwner, this keeps the partnership: a third socket linked to other ends up linked to
// this one, and other is left with neither descriptor nor link.
void Socket::transferOwner(Socket& other) {
    close();
    descriptor = std::move(other.descriptor);
    link = other.link;
    other.link = nullptr;
    if (link != nullptr) {
        link->link = this;
    }
}

} // namespace Zelo::Kor::Networking
