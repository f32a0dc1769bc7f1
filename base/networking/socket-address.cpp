/*
 * Turns an address text into a numeric endpoint or a host name with a port, without looking the
 * host up. The text is first tried as four dotted numbers and a port; when that fails, it is cut
 * at its separators into scheme, host and port. Both routes read numbers with one scanner that
 * stops at the first character after the digits. A refused text leaves the caller's structure as
 * it was, since results are written last.
 */
#include "base/networking/socket-address.hpp"

#include "base/datastructures/split-at-first.hpp"
#include "base/datastructures/string-functions.hpp"

#include <cctype>
#include <limits>

namespace Zelo::Kor::Networking {

using DataStructures::TString;

namespace {

// Reads an integer the way the C "%d" conversion does (leading white space, an optional sign,
// at least one digit) and advances past it. Overlong numbers saturate instead of overflowing.
bool scanInteger(const char*& at, std::int64_t& value) {
    const char* p = at;
    while (std::isspace(static_cast<unsigned char>(*p))) {
        ++p;
    }
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') {
        ++p;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p))) {
        return false;
    }
    // The bound leaves room for one more digit: ten times 922337203685477579 plus 9 is
    // 9223372036854775799, just below the largest 64-bit value, so neither this step nor the later
    // negation can overflow.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 10 - 1;
    std::int64_t magnitude = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        magnitude = magnitude > limit ? limit : magnitude * 10 + (*p - '0');
    }
    value = negative ? -magnitude : magnitude;
    at = p;
    return true;
}

bool parseDirect(const TString<char>& text, IPAddress4& endpoint) {
    const char* at = text.data();
    std::int64_t numbers[5];
    const char separators[5] = {'.', '.', '.', ':', 0};
    for (int i = 0; i < 5; ++i) {
        if (!scanInteger(at, numbers[i])) {
            return false;
        }
        // The last separator is 0, which skips the test, so text after the port is not looked at.
        if (separators[i] && *at++ != separators[i]) {
            return false;
        }
    }
    for (int i = 0; i < 4; ++i) {
        // The cast keeps the low 8 bits: 300 becomes 44.
        endpoint.ip.bytes[i] = static_cast<std::uint8_t>(numbers[i]);
    }
    endpoint.port = static_cast<std::uint16_t>(numbers[4]);
    return true;
}

const char* defaultPortOf(const TString<char>& scheme) {
    static const struct {
        const char* scheme;
        const char* port;
    } table[] = {{"http", "80"}, {"https", "443"}, {"ftp", "20"}, {"ssh", "22"}, {"telnet", "23"}};
    TString<char> lower = DataStructures::toLowerCaseAscii(scheme);
    for (const auto& entry : table) {
        if (lower == TString<char>(entry.scheme)) {
            return entry.port;
        }
    }
    return nullptr;
}

TString<char> partBefore(const TString<char>& text, const char* separator) {
    TString<char> before, after;
    DataStructures::splitAtFirst(text, TString<char>(separator), before, after);
    return before;
}

} // namespace

bool parseSocketAddress(const TString<char>& text, SocketAddressText& out) {
    if (parseDirect(text, out.endpoint)) {
        out.isDirect = true;
        return true;
    }
    TString<char> before, after, scheme, rest;
    TString<char> location = partBefore(text, "?");
    if (DataStructures::splitAtFirst(location, TString<char>("@"), before, after)) {
        location = after;
    }
    if (!DataStructures::splitAtFirst(location, TString<char>("://"), scheme, rest)) {
        scheme = TString<char>();
        rest = location;
    }
    TString<char> host, portText;
    if (!DataStructures::splitAtFirst(rest, TString<char>(":"), host, portText)) {
        const char* port = defaultPortOf(scheme);
        if (port == nullptr) {
            return false;
        }
        portText = port;
    }
    const char* at = portText.data();
    std::int64_t port;
    if (!scanInteger(at, port)) {
        return false;
    }
    out.isDirect = false;
    out.host = host;
    out.port = static_cast<std::uint16_t>(port);
    return true;
}

} // namespace Zelo::Kor::Networking
