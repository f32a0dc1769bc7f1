#pragma once

#include "base/datastructures/string.hpp"
#include "base/networking/ip-address.hpp"

namespace Zelo::Kor::Networking {

// What an address text names: an endpoint written as a dotted address with a port, or a host
// name to look up together with a port (written, or implied by the scheme).
struct SocketAddressText {
    bool isDirect = false;
    IPAddress4 endpoint;
    DataStructures::TString<char> host;
    std::uint16_t port = 0;
};

// "a.b.c.d:port" (each number cut to a byte, the port to 16 bits), or
// [scheme "://"][user "@"]host[":" port]["?" query], where a missing port comes from the scheme
// (http 80, https 443, ftp 20, ssh 22, telnet 23, without regard to ASCII case). False when
// the text gives no port.
bool parseSocketAddress(const DataStructures::TString<char>& text, SocketAddressText& out);

} // namespace Zelo::Kor::Networking
