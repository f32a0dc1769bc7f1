/*
 * Exercises address parsing and TCP sockets over the loopback interface, in one process and with
 * real descriptors. Most socket tests start from a connected trio of listener, client and accepted
 * server, then push bytes from one end and check counts, wait results and descriptor state at the
 * other. The order listen, connect, accept lets a single thread build the trio. The later tests
 * follow one descriptor as it is shared, handed over and closed between partners, and repeat the
 * exchange with descriptor numbers above 1024.
 */
#include "base/networking/socket-address.hpp"
#include "base/networking/socket.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Zelo::Kor::Networking;
using Zelo::Kor::DataStructures::TString;

namespace {

// Opening on port 0 lets the system choose a free port, so the number has to be asked back from
// the bound descriptor. The system stores it in network byte order, hence ntohs.
std::uint16_t boundPort(const Socket& socket) {
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    getsockname(socket.getHandle(), reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// A listening socket on an ephemeral loopback port, a client connected to it through the
// given address form, and the accepted server side.
struct Connection {
    Socket listener, client, server;
    std::uint16_t port = 0;

    // The connect returns before accept is called, because the kernel completes the handshake and
    // keeps the connection in the listen queue. That is why no second thread is needed here.
    explicit Connection(const std::string& host = "127.0.0.1") {
        EXPECT_TRUE(listener.openServer(TString<char>("127.0.0.1:0")));
        EXPECT_TRUE(listener.listen(4));
        port = boundPort(listener);
        EXPECT_TRUE(client.openClient(TString<char>((host + ":" + std::to_string(port)).c_str())));
        EXPECT_TRUE(listener.accept(server));
    }
};

// TCP keeps no message borders, so one read may return part of what was sent. The loop stops as
// soon as enough bytes are there, since a further read on an open, silent connection would block.
// A count of 0 means end or failure and gives a short result.
std::string readAll(Socket& socket, std::size_t expected) {
    std::string data;
    char chunk[4096];
    while (data.size() < expected) {
        std::uint32_t count = socket.read(chunk, sizeof(chunk));
        if (count == 0)
            break;
        data.append(chunk, count);
    }
    return data;
}

} // namespace

TEST(SocketAddress, ParsingTable) {
    struct Case {
        const char* text;
        bool ok;
        // True for a dotted address, whose result is in the endpoint; false for a name, which is
        // left in host and port for a later lookup.
        bool direct;
        const char* host;
        // Numbers wrap to their field width: port 70000 becomes 70000 - 65536 = 4464, and the
        // address part 300 becomes 300 - 256 = 44. Without an explicit port the scheme supplies
        // one, and a text with neither is refused.
        int port;
        std::uint8_t bytes[4];
    } cases[] = {
        {"127.0.0.1:8080", true, true, "", 8080, {127, 0, 0, 1}},
        {"300.1.1.1:80", true, true, "", 80, {44, 1, 1, 1}},
        {"10.0.0.1:70000", true, true, "", 4464, {10, 0, 0, 1}},
        {"1.2.3.4:5/path", true, true, "", 5, {1, 2, 3, 4}},
        {"localhost:80", true, false, "localhost", 80, {}},
        {"http://localhost", true, false, "localhost", 80, {}},
        {"HTTPS://localhost", true, false, "localhost", 443, {}},
        {"Ftp://files", true, false, "files", 20, {}},
        {"sSh://shell", true, false, "shell", 22, {}},
        {"TELNET://old", true, false, "old", 23, {}},
        {"http://localhost:8080/path?query=1", true, false, "localhost", 8080, {}},
        {"http://localhost/path", true, false, "localhost/path", 80, {}},
        {"user@localhost:25", true, false, "localhost", 25, {}},
        {"http://h?x=a:1", true, false, "h", 80, {}},
        {"127.0.0.1", false, false, "", 0, {}},
        {"localhost", false, false, "", 0, {}},
        {"gopher://localhost", false, false, "", 0, {}},
        {"http://user@localhost", false, false, "", 0, {}},
        {"localhost:http", false, false, "", 0, {}},
        {"http://localhost:", false, false, "", 0, {}},
        {"", false, false, "", 0, {}},
    };
    for (const auto& c : cases) {
        SocketAddressText parsed;
        ASSERT_EQ(parseSocketAddress(TString<char>(c.text), parsed), c.ok) << c.text;
        // Rows that must fail end here, as their remaining columns are only fillers.
        if (!c.ok)
            continue;
        EXPECT_EQ(parsed.isDirect, c.direct) << c.text;
        if (c.direct) {
            // Copied into vectors of int so that the contents are compared, not the array
            // addresses, and a mismatch prints as numbers.
            EXPECT_EQ(std::vector<int>(parsed.endpoint.ip.bytes, parsed.endpoint.ip.bytes + 4),
                      std::vector<int>(c.bytes, c.bytes + 4))
                << c.text;
            EXPECT_EQ(parsed.endpoint.port, c.port) << c.text;
        } else {
            EXPECT_STREQ(parsed.host.data(), c.host) << c.text;
            EXPECT_EQ(parsed.port, c.port) << c.text;
        }
    }
}

TEST(Socket, LoopbackExchange) {
    Connection connection;
    Socket& client = connection.client;
    Socket& server = connection.server;
    EXPECT_EQ(server.getAddress().ip.bytes[0], 127);
    EXPECT_EQ(client.getAddress().port, connection.port);

    // The waits give 1 for ready, 0 for a timeout and, as the closed socket test shows, -1 for
    // failure. Nothing has been sent yet, so this is the timeout.
    EXPECT_EQ(server.waitToRead(0, 0), 0);
    EXPECT_EQ(client.waitToWrite(1, 0), 1);
    EXPECT_EQ(client.write("", 0), 0u);
    EXPECT_EQ(client.write("hello\r\n", 7), 7u);
    EXPECT_EQ(server.waitToRead(2, 0), 1);
    EXPECT_EQ(readAll(server, 7), "hello\r\n");

    // A megabyte goes out whole while the peer reads concurrently.
    std::string big(1 << 20, 'x');
    // Seven is odd, so the pattern runs through all 256 byte values before repeating, and a lost
    // or swapped byte shows up in the comparison.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    std::string received;
    // The reader must run at the same time: a blocking write of a megabyte can fill the socket
    // buffers and would then wait forever for someone to drain them. The received text is examined
    // only after the join.
    std::thread reader([&] { received = readAll(client, big.size()); });
    EXPECT_EQ(server.write(big.data(), static_cast<std::uint32_t>(big.size())), big.size());
    reader.join();
    EXPECT_EQ(received, big);

    server.close();
    // An orderly end counts as readable, so the wait reports 1 and the read that follows returns 0
    // bytes.
    EXPECT_EQ(client.waitToRead(2, 0), 1);
    char byte;
    EXPECT_EQ(client.read(&byte, 1), 0u);
}

TEST(Socket, NameLookupConnects) {
    Connection connection("localhost");
    EXPECT_EQ(connection.client.getAddress().ip.bytes[0], 127);
    EXPECT_EQ(connection.client.write("x", 1), 1u);
    EXPECT_EQ(readAll(connection.server, 1), "x");
}

TEST(Socket, ClosedSocketNeverReachesTheSystem) {
    Socket socket;
    char byte = 0;
    EXPECT_EQ(socket.getHandle(), -1);
    EXPECT_EQ(socket.read(&byte, 1), 0u);
    EXPECT_EQ(socket.write(&byte, 1), 0u);
    EXPECT_EQ(socket.waitToRead(0, 0), -1);
    EXPECT_EQ(socket.waitToWrite(0, 0), -1);
    EXPECT_FALSE(socket.listen(1));
    Socket into;
    EXPECT_FALSE(socket.accept(into));
    EXPECT_FALSE(socket.openClient(TString<char>("gopher://localhost")));
    // The top-level name invalid is reserved and never resolves, so this fails in the lookup,
    // while the line above fails on its unknown scheme.
    EXPECT_FALSE(socket.openClient(TString<char>("no.such.host.invalid:80")));
    EXPECT_EQ(socket.getHandle(), -1);
}

TEST(Socket, RefusedConnectionLeavesTheSocketClosed) {
    Socket probe;
    ASSERT_TRUE(probe.openServer(TString<char>("127.0.0.1:0")));
    // The port must be read before the close, which gives up the descriptor it is asked from.
    std::uint16_t port = boundPort(probe);
    probe.close(); // nothing listens there now
    Socket client;
    EXPECT_FALSE(client.openClient(TString<char>(("127.0.0.1:" + std::to_string(port)).c_str())));
    EXPECT_EQ(client.getHandle(), -1);
    EXPECT_EQ(client.getAddress().port, 0);
}

TEST(Socket, AcceptClosesTheReceivingSocketFirst) {
    Connection first;
    Socket second;
    // This second connection waits in the listen queue until the accept below takes it.
    ASSERT_TRUE(second.openClient(TString<char>(("127.0.0.1:" + std::to_string(first.port)).c_str())));
    Socket& reused = first.server; // holds the first connection
    ASSERT_TRUE(first.listener.accept(reused));
    // The first connection was closed: its client sees the end.
    EXPECT_EQ(first.client.waitToRead(2, 0), 1);
    char byte;
    EXPECT_EQ(first.client.read(&byte, 1), 0u);
    EXPECT_EQ(second.write("y", 1), 1u);
    EXPECT_EQ(readAll(reused, 1), "y");
}

TEST(Socket, OwnerModel) {
    Connection connection;
    int handle = connection.client.getHandle();

    Socket a;
    a.linkOwner(connection.client);
    EXPECT_EQ(a.getHandle(), handle);
    EXPECT_EQ(a.getLink(), &connection.client);
    EXPECT_EQ(connection.client.getLink(), &a);
    a.close(); // closes once; the partner reads as closed
    EXPECT_EQ(connection.client.getHandle(), -1);
    EXPECT_EQ(connection.client.getLink(), nullptr);
    // The number was saved before the close, so the system itself can be asked: fcntl gives -1 for
    // a descriptor that is no longer open.
    EXPECT_EQ(fcntl(handle, F_GETFD), -1);

    Connection second;
    int shared = second.client.getHandle();
    Socket b, c;
    b.linkOwner(second.client); // client and b share the descriptor
    c.becomeOwner(b);           // c takes it; b and its partner are cut off
    EXPECT_EQ(c.getHandle(), shared);
    EXPECT_EQ(b.getHandle(), -1);
    EXPECT_EQ(second.client.getHandle(), -1);
    EXPECT_EQ(second.client.getLink(), nullptr);
    EXPECT_NE(fcntl(shared, F_GETFD), -1);

    Socket d, e;
    d.linkOwner(c);
    e.transferOwner(c); // e takes c's place as d's partner
    EXPECT_EQ(e.getHandle(), shared);
    EXPECT_EQ(e.getLink(), &d);
    EXPECT_EQ(d.getLink(), &e);
    EXPECT_EQ(c.getHandle(), -1);
    // Unlinking leaves the descriptor with the caller, e, and the partner d reads as closed.
    e.unLinkOwner();
    EXPECT_EQ(d.getHandle(), -1);
    EXPECT_EQ(e.getHandle(), shared);
    EXPECT_EQ(e.write("z", 1), 1u);
    EXPECT_EQ(readAll(second.server, 1), "z");
}

// A peer that has gone makes writes come up short; the process lives on.
TEST(Socket, WriteToAClosedPeerDoesNotEndTheProcess) {
    Connection connection;
    connection.server.close();
    std::string chunk(65536, 'p');
    std::uint32_t last = 0;
    // The first writes may still succeed, because the kernel buffers them before the peer's reset
    // arrives. Up to 64 chunks of 64 KiB, 4 MiB in all, give the failure time to show.
    for (int i = 0; i < 64; ++i) {
        last = connection.client.write(chunk.data(), static_cast<std::uint32_t>(chunk.size()));
        if (last < chunk.size())
            break;
    }
    EXPECT_LT(last, chunk.size());
}

// Descriptors above the select limit must work for waits.
TEST(Socket, HighDescriptors) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    rlim_t wanted = std::min<rlim_t>(limit.rlim_max, 2048);
    if (wanted < 1200)
        GTEST_SKIP() << "descriptor limit too low";
    rlimit raised = limit;
    // A soft limit that is already higher is kept, and the old limits are put back at the end.
    raised.rlim_cur = std::max(limit.rlim_cur, wanted);
    setrlimit(RLIMIT_NOFILE, &raised);
    // The system hands out the lowest free descriptor, so occupying the numbers below 1100 pushes
    // the sockets of the connection past 1024, the usual size of a select set.
    std::vector<int> fillers;
    for (int fd = open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0 && fd < 1100;
         fd = open("/dev/null", O_RDONLY | O_CLOEXEC))
        fillers.push_back(fd);
    {
        Connection connection;
        EXPECT_GE(connection.server.getHandle(), 1024);
        EXPECT_EQ(connection.server.waitToRead(0, 1000), 0);
        EXPECT_EQ(connection.client.write("h", 1), 1u);
        EXPECT_EQ(connection.server.waitToRead(2, 0), 1);
        EXPECT_EQ(readAll(connection.server, 1), "h");
    }
    for (int fd : fillers)
        close(fd);
    setrlimit(RLIMIT_NOFILE, &limit);
}
