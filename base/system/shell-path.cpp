/*
 * Cuts paths into pieces and answers questions about the current directory and the running
 * executable. The functions that take a piece work on the text alone, with a null pointer treated
 * as empty text. The others ask the system, and a failed question gives an empty text, except that
 * the executable's folder falls back to the current directory.
 */
#include "base/system/shell-path.hpp"

#include "base/system/native-path.hpp"

#include <filesystem>
#include <string_view>
#include <unistd.h>

namespace Zelo::Kor::System::Shell {

namespace {

using DataStructures::TString;

constexpr std::size_t pathLimit = 4096;

TString<char> textOf(std::string_view text) {
    // An empty view may hold a null pointer, so it is not passed on to the constructor with a
    // length.
    return text.empty() ? TString<char>()
                        : TString<char>(text.data(), static_cast<std::uint32_t>(text.size()));
}

std::string_view viewOf(const char* text) {
    return text != nullptr ? std::string_view(text) : std::string_view();
}

std::size_t lastDot(std::string_view name) {
    return name.rfind('.');
}

} // namespace

TString<char> normalizePath(const char* path) {
    return textOf(nativePath(path));
}

TString<char> getFileName(const char* path) {
    return textOf(fileNameOf(viewOf(path)));
}

TString<char> getFileExtension(const char* name) {
    std::string_view text = viewOf(name);
    std::size_t dot = lastDot(text);
    // "a.tar.gz" has its last dot at 5 and gives "gz"; a name that ends in a dot gives the empty
    // text.
    return dot == std::string_view::npos ? TString<char>() : textOf(text.substr(dot + 1));
}

TString<char> getFileBasename(const char* name) {
    std::string_view text = viewOf(name);
    // Without a dot the count is npos, which substr takes as the whole text; "a.tar.gz" gives
    // "a.tar".
    return textOf(text.substr(0, lastDot(text)));
}

TString<char> getFilePath(const char* path) {
    return textOf(filePathOf(viewOf(path)));
}

TString<char> getFilePathX(const char* path) {
    return textOf(filePathWithSeparatorOf(viewOf(path)));
}

bool isAbsolutePath(const char* path) {
    return path != nullptr && (path[0] == '/' || path[0] == '\\');
}

TString<char> getCwd() {
    char buffer[pathLimit];
    // getcwd fails when the path and its terminator do not fit into the buffer, which gives the
    // empty text.
    return getcwd(buffer, sizeof buffer) != nullptr ? TString<char>(buffer) : TString<char>();
}

bool setCwd(const char* path) {
    return chdir(nativePath(path).c_str()) == 0;
}

TString<char> realpath(const char* path) {
    std::string name = nativePath(path);
    if (name.empty()) {
        return TString<char>();
    }
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(name, error);
    if (error) {
        return TString<char>();
    }
    // Works on the text alone: from /home, "../tmp/./x" becomes "/tmp/x". A ".." after a link
    // drops the link's name, even if the link leads to another folder.
    std::string full = absolute.lexically_normal().string();
    return full.size() < pathLimit ? textOf(full) : TString<char>();
}

TString<char> getPathExecutable() {
    char buffer[pathLimit];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // readlink writes no terminator, so the text below is bounded by the returned length.
    if (length <= 0) {
        return getCwd();
    }
    std::string_view folder = filePathOf(std::string_view(buffer, static_cast<std::size_t>(length)));
    if (folder.empty()) {
        // The executable lies in the root folder.
        return textOf("/");
    }
    return textOf(folder);
}

} // namespace Zelo::Kor::System::Shell
