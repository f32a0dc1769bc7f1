#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// Every entry below root as its relative path, sorted; "/" marks a directory and "@" a link,
// which is listed but not followed.
inline std::vector<std::string> tree(const std::string& root) {
    std::vector<std::string> entries;
    for (auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::string kind = entry.is_symlink() ? "@" : entry.is_directory() ? "/" : "";
        entries.push_back(entry.path().lexically_relative(root).string() + kind);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}
