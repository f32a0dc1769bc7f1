/*
 * Splits URL texts into parts and converts percent escapes, working on single bytes throughout.
 * The part getters first call layoutOf, which finds "://" and the next "/", and then cut their
 * piece out of the text with substring and splitAtFirst. An empty optional tells the caller that
 * the part is absent, which differs from a part that is present but empty. Nothing is shared
 * between calls, so the functions can be called in any order.
 */
#include "script/extensions/url/url-parts.hpp"

#include "base/datastructures/split-at-first.hpp"
#include "script/library/string-core/hex-uppercase.hpp"

#include <cstdio>
#include <string_view>

namespace Nuvra::Script::Extension::URL {

namespace {

using Zelo::Kor::DataStructures::splitAtFirst;

// The text before the first separator, or the whole text.
String before(const String& text, const char* separator) {
    // Relies on splitAtFirst putting the whole text in the head when the separator does not occur.
    String head;
    String tail;
    splitAtFirst(text, String(separator), head, tail);
    return head;
}

// The positions every getter shares: the authority runs from `authority` to `path` (or the end).
struct Layout {
    std::uint32_t scheme = 0;
    std::uint32_t authority = 0;
    std::optional<std::uint32_t> path;
};

std::optional<Layout> layoutOf(const String& url) {
    const std::string_view text = url.view();
    const std::size_t scheme = text.find("://");
    if (scheme == std::string_view::npos) {
        return std::nullopt;
    }
    Layout layout;
    layout.scheme = static_cast<std::uint32_t>(scheme);
    layout.authority = layout.scheme + 3;
    // The search starts behind "://", otherwise its own slashes would be taken for the path.
    const std::size_t path = text.find('/', layout.authority);
    if (path != std::string_view::npos) {
        layout.path = static_cast<std::uint32_t>(path);
    }
    return layout;
}

// Needs a layout whose path is set, since the path is dereferenced unchecked; callers return early
// without one.
String authorityOf(const String& url, const Layout& layout) {
    return url.substring(layout.authority, *layout.path - layout.authority);
}

// The value of two bytes read as "%02X" reads them: blanks skipped, a sign allowed.
std::optional<unsigned char> escapedByte(char high, char low) {
    const char digits[3] = {high, low, '\0'};
    unsigned int value = 0;
    // Comparing with 1 covers both a mismatch and the end-of-input result of a leading zero byte.
    // One good digit is enough: "4G" gives 4, while "G4" gives nothing.
    if (std::sscanf(digits, "%02X", &value) != 1) {
        return std::nullopt;
    }
    return static_cast<unsigned char>(value & 0xFF);
}

// Digits are not in the set, so encodeComponent turns "7" into "%37"; decodeComponent reads that
// back. A zero byte is escaped too, because the view excludes its terminator.
bool isKeptAsItIs(unsigned char byte) {
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) {
        return true;
    }
    return std::string_view(".!~*'()").find(static_cast<char>(byte)) != std::string_view::npos;
}

} // namespace

String decodeComponent(const String& text) {
    const std::uint32_t length = text.length();
    String result;
    std::uint32_t i = 0;
    while (i < length) {
        if (text[i] != '%') {
            result += text[i];
            ++i;
            continue;
        }
        // A "%" with fewer than two bytes after it ends the text, dropped with what follows.
        if (length - i < 3) {
            break;
        }
        if (const std::optional<unsigned char> byte = escapedByte(text[i + 1], text[i + 2])) {
            result += static_cast<char>(*byte);
        }
        // Steps over the escape whether or not it decoded, so "a%zzb" becomes "ab". The length
        // check above keeps i from passing the end.
        i += 3;
    }
    return result;
}

String encodeComponent(const String& text) {
    String result;
    for (std::uint32_t i = 0; i < text.length(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (isKeptAsItIs(byte)) {
            result += static_cast<char>(byte);
            continue;
        }
        result += '%';
        StringCore::appendHexUppercase(result, byte, 2);
    }
    return result;
}

std::optional<String> schemeName(const String& url) {
    const std::optional<Layout> layout = layoutOf(url);
    if (!layout) {
        return std::nullopt;
    }
    return url.substring(0, layout->scheme);
}

std::optional<String> hostNameAndPort(const String& url) {
    const std::optional<Layout> layout = layoutOf(url);
    if (!layout) {
        return std::nullopt;
    }
    if (!layout->path) {
        return url.substring(layout->authority);
    }
    String user;
    String host;
    if (splitAtFirst(authorityOf(url, *layout), String("@"), user, host)) {
        return host;
    }
    // With no "@" the split leaves the whole authority in its first output, so here user holds the
    // host and port.
    return user;
}

std::optional<String> usernameAndPassword(const String& url) {
    const std::optional<Layout> layout = layoutOf(url);
    if (!layout || !layout->path) {
        return std::nullopt;
    }
    String user;
    String host;
    if (!splitAtFirst(authorityOf(url, *layout), String("@"), user, host)) {
        return std::nullopt;
    }
    return user;
}

std::optional<String> pathAndFileName(const String& url) {
    const std::optional<Layout> layout = layoutOf(url);
    if (!layout) {
        return std::nullopt;
    }
    if (!layout->path) {
        return String("/");
    }
    return before(url.substring(*layout->path), "?");
}

std::optional<String> pathAndFileNameWithQuery(const String& url) {
    const std::optional<Layout> layout = layoutOf(url);
    if (!layout || !layout->path) {
        return std::nullopt;
    }
    return before(url.substring(*layout->path), "#");
}

std::optional<String> query(const String& url) {
    const std::optional<Layout> layout = layoutOf(url);
    if (!layout || !layout->path) {
        return std::nullopt;
    }
    String path;
    String rest;
    if (!splitAtFirst(url.substring(*layout->path + 1), String("?"), path, rest)) {
        return std::nullopt;
    }
    return before(rest, "#");
}

} // namespace Nuvra::Script::Extension::URL
