/*
 * Builds res: addresses for the running executable and takes them apart again. parseResourceUrl
 * cuts off query and fragment, unescapes the rest, and only then looks for ".." segments, the
 * executable's path, the type and the name, so an escaped dot or slash is judged in its decoded
 * form. An address that fails a step yields an empty optional. No state is kept between calls.
 */
#include "win/native/resource-url.hpp"

#include <charconv>
#include <climits>
#include <ranges>

#include <unistd.h>

#include "win/native/ascii-case.hpp"

namespace Zelo::Win {
namespace {

constexpr std::string_view scheme = "res://";

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

// The byte of the "%XY" escape that starts the text; none for a bad escape or an escaped NUL.
std::optional<char> escapedByte(std::string_view text) {
    if (text.size() < 3) {
        return std::nullopt;
    }
    const char* digits = text.data() + 1;
    unsigned value = 0;
    auto [end, error] = std::from_chars(digits, digits + 2, value, 16);
    // from_chars stops early at a bad digit, so "%4G" fails the end check. Two digits give at most
    // 255, which fits a byte.
    if (error != std::errc() || end != digits + 2 || value == 0) {
        return std::nullopt;
    }
    return static_cast<char>(value);
}

std::optional<std::string> unescape(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            plain += text[i];
            continue;
        }
        auto byte = escapedByte(text.substr(i));
        if (!byte) {
            return std::nullopt;
        }
        plain += *byte;
        // Skips the two digits; the loop's own step passes the percent sign.
        i += 2;
    }
    return plain;
}

bool holdsParentSegment(std::string_view path) {
    for (auto segment : std::views::split(path, '/')) {
        if (std::string_view(segment.begin(), segment.end()) == "..") {
            return true;
        }
    }
    return false;
}

// Takes "23" and "#23" alike, while "23a" and a lone "#" fail. The "#" arrives only as "%23",
// because parseResourceUrl cuts at a bare one before unescaping.
std::optional<int> resourceType(std::string_view segment) {
    if (segment.empty()) {
        return resourceTypeHtml;
    }
    if (segment.front() == '#') {
        segment.remove_prefix(1);
    }
    int type = 0;
    auto [end, error] = std::from_chars(segment.data(), segment.data() + segment.size(), type);
    if (error != std::errc() || end != segment.data() + segment.size() || segment.empty()) {
        return std::nullopt;
    }
    return type;
}

} // namespace

std::string executablePath() {
    char buffer[PATH_MAX];
    // readlink adds no terminating NUL, so the length marks the end. On failure the path is empty,
    // and parseResourceUrl then refuses whatever it is given.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

std::string escapeUrlPath(std::string_view path) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string escaped;
    for (unsigned char c : path) {
        if (unreserved(c)) {
            escaped += static_cast<char>(c);
            continue;
        }
        escaped += '%';
        escaped += digits[c >> 4];
        escaped += digits[c & 15];
    }
    return escaped;
}

std::string resourceUrl(std::string_view name) {
    return std::string(scheme) + escapeUrlPath(executablePath()) + "//" + escapeUrlPath(name);
}

bool isResourceUrl(std::string_view url) {
    return startsWithIgnoringCase(url, "res:");
}

std::optional<ResourceLocation> parseResourceUrl(std::string_view url, std::string_view executable) {
    if (!startsWithIgnoringCase(url, scheme) || executable.empty()) {
        return std::nullopt;
    }
    std::string_view rest = url.substr(scheme.size());
    if (rest.empty() || rest.front() != '/') {
        return std::nullopt; // a host names no file of ours
    }
    rest = rest.substr(0, rest.find_first_of("?#"));
    auto path = unescape(rest);
    if (!path || holdsParentSegment(*path)) {
        return std::nullopt;
    }
    std::string_view decoded = *path;
    // The slash check keeps "/opt/app2/x" from matching "/opt/app"; the size check before it keeps
    // the index in range.
    if (!decoded.starts_with(executable) || decoded.size() <= executable.size() ||
        decoded[executable.size()] != '/') {
        return std::nullopt;
    }
    std::string_view after = decoded.substr(executable.size() + 1);
    std::size_t slash = after.find('/');
    std::optional<int> type = resourceTypeHtml;
    if (slash != std::string_view::npos) {
        type = resourceType(after.substr(0, slash));
        after = after.substr(slash + 1);
    }
    if (!type || after.empty()) {
        return std::nullopt;
    }
    return ResourceLocation{*type, std::string(after)};
}

} // namespace Zelo::Win
