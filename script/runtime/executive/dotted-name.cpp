/*
 * Splits a binding name into its path segments and parameter names in one pass, copying each piece
 * into a String of its own.
 */
#include "script/runtime/executive/dotted-name.hpp"

#include <cstring>

namespace Nuvra::Script {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

String trimmed(const char* begin, const char* end) {
    while (begin < end && isBlank(*begin)) {
        ++begin;
    }
    while (end > begin && isBlank(end[-1])) {
        --end;
    }
    return String(begin, static_cast<std::uint32_t>(end - begin));
}

void readParameters(const char* list, std::vector<String>& out) {
    const char* end = std::strchr(list, ')');
    if (end == nullptr) {
        // Without a ")" the list runs to the end of the text.
        end = list + std::strlen(list);
    }
    const char* start = list;
    // The loop includes `end` itself, which acts as a last comma and closes the final name. Empty
    // names are dropped, so "a, ,b)" gives a and b, and "()" gives none.
    for (const char* c = list; c <= end; ++c) {
        if (c != end && *c != ',') {
            continue;
        }
        String name = trimmed(start, c);
        if (!name.isEmpty()) {
            out.push_back(std::move(name));
        }
        start = c + 1;
    }
}

} // namespace

bool parseDottedName(const char* text, DottedName& out) {
    // Results of an earlier call are cleared first. After a false return, `out` may still hold the
    // segments read before the empty one.
    out = {};
    if (text == nullptr) {
        return false;
    }
    const char* start = text;
    const char* c = text;
    for (; *c != '\0' && *c != '('; ++c) {
        if (*c != '.') {
            continue;
        }
        if (c == start) {
            return false;
        }
        out.segments.emplace_back(start, static_cast<std::uint32_t>(c - start));
        start = c + 1;
    }
    // This catches an empty last segment, as in "", "a." or "a.(x)".
    if (c == start) {
        return false;
    }
    out.segments.emplace_back(start, static_cast<std::uint32_t>(c - start));
    if (*c == '(') {
        readParameters(c + 1, out.parameters);
    }
    return true;
}

} // namespace Nuvra::Script
