/*
 * Converts, joins and cuts path text without touching the file system. The cutting functions
 * return views into their argument, valid only as long as that text lives.
 */
#include "base/system/native-path.hpp"

#include <algorithm>

namespace Zelo::Kor::System {

std::string nativePath(const char* path) {
    std::string result = path != nullptr ? path : "";
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

// Only / separates here, so the pattern must already be in native form: a/b* gives a and b*, while
// /b* keeps / as its folder.
PatternParts splitPattern(const std::string& pattern) {
    std::size_t slash = pattern.rfind('/');
    if (slash == std::string::npos) {
        return {".", pattern};
    }
    return {slash == 0 ? "/" : pattern.substr(0, slash), pattern.substr(slash + 1)};
}

namespace {

std::size_t lastSeparator(std::string_view path) {
    return path.find_last_of("/\\");
}

} // namespace

std::string_view fileNameOf(std::string_view path) {
    std::size_t separator = lastSeparator(path);
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// The separator is cut off too, so /a gives an empty path, where filePathWithSeparatorOf gives /.
std::string_view filePathOf(std::string_view path) {
    std::size_t separator = lastSeparator(path);
    return separator == std::string_view::npos ? std::string_view() : path.substr(0, separator);
}

std::string_view filePathWithSeparatorOf(std::string_view path) {
    std::size_t separator = lastSeparator(path);
    return separator == std::string_view::npos ? std::string_view() : path.substr(0, separator + 1);
}

} // namespace Zelo::Kor::System
