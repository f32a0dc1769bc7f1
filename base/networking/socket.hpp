#pragma once

#include "base/datastructures/string.hpp"
#include "base/networking/ip-address.hpp"
#include "base/stream/i-read.hpp"
#include "base/stream/i-write.hpp"
#include "base/system/file-descriptor.hpp"

#include <cstdint>

namespace Zelo::Kor::Networking {

// A blocking IPv4 TCP socket. Partners made by linkOwner share one descriptor, which whichever
// of them closes first closes once; the other is then closed without touching it.
class Socket : public virtual Stream::IRead, public virtual Stream::IWrite {
public:
    Socket() = default;
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Connects to (or binds, without listening) the address a text names; see
    // parseSocketAddress. Each host address is tried in order until one succeeds.
    bool openClient(const DataStructures::TString<char>& address);
    bool openServer(const DataStructures::TString<char>& address);
    bool connectIPv4(const IPAddress4& endpoint);
    bool bindIPv4(const IPAddress4& endpoint);
    bool listen(std::uint16_t backlog);
    // Closes `into`, then accepts one connection into it with the peer's address.
    bool accept(Socket& into);

    // What one receive delivers; 0 on error, at the end of the connection or when closed.
    std::uint32_t read(void* output, std::uint32_t size) override;
    // Sends until everything went out or a send fails; the count sent.
    std::uint32_t write(const void* input, std::uint32_t size) override;

    // 1 ready, 0 time-out, -1 error or closed.
    int waitToRead(std::uint16_t seconds, std::uint16_t microseconds);
    int waitToWrite(std::uint16_t seconds, std::uint16_t microseconds);

    void close();
    void becomeOwner(Socket& other);
    void linkOwner(Socket& other);
    void transferOwner(Socket& other);
    void unLinkOwner();

    // The descriptor, -1 when closed.
    int getHandle() const { return descriptor.get(); }
    Socket* getLink() const { return link; }
    // The endpoint of the last successful connect, bind or accept; zero when closed.
    const IPAddress4& getAddress() const { return address; }

private:
    enum class Attach { connect, bind };
    bool open(const DataStructures::TString<char>& text, Attach attach);
    bool attachIPv4(const IPAddress4& endpoint, Attach attach);
    int wait(short events, std::uint16_t seconds, std::uint16_t microseconds);
    void cutPartnerOf(Socket& socket);

    System::FileDescriptor descriptor;
    Socket* link = nullptr;
    IPAddress4 address;
};

} // namespace Zelo::Kor::Networking
