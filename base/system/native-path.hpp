#pragma once

#include <string>
#include <string_view>

namespace Zelo::Kor::System {

// The form in which the operating system gets a path: "\\" turned into "/", so that scripts
// written with either separator work.
std::string nativePath(const char* path);

// folder + "/" + name, the way the walks build the paths of entries.
std::string joinPath(const std::string& folder, const std::string& name);

struct PatternParts {
    std::string folder; // "." when the pattern names none
    std::string lastPart;
};
PatternParts splitPattern(const std::string& pattern);

// Pieces of a path, cut from the caller's own text; "/" and "\\" both separate.
std::string_view fileNameOf(std::string_view path);
std::string_view filePathOf(std::string_view path);
std::string_view filePathWithSeparatorOf(std::string_view path);

} // namespace Zelo::Kor::System
