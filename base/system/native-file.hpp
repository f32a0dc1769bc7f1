#pragma once

#include <string>
#include <vector>

namespace Zelo::Kor::System::Native {

// File operations on paths already in the operating system's form; the Shell functions turn
// their arguments into that form and the tree walks build such paths from entry names.

bool isDirectory(const std::string& path);
bool isRegularFile(const std::string& path);
bool isSymbolicLink(const std::string& path);
// Both paths reach one existing file (links followed).
bool isSameFile(const std::string& a, const std::string& b);

// unlink; directories and regular files whose owner write bit is clear are kept.
bool removeFile(const std::string& path);
// Bytes, mode and modification time; replaces the target, never the source itself.
bool copyFile(const std::string& source, const std::string& target);
// A symbolic link as a link with the same content, replacing a target that is no directory.
bool copyLink(const std::string& source, const std::string& target);
// Never replaces an existing target; across file systems a file or link is copied, then unlinked.
bool rename(const std::string& source, const std::string& target);
bool makeDirectories(const std::string& path);
bool makeDirectoriesIfNotExists(const std::string& path);

struct FolderEntry {
    std::string name;
    bool isDirectory; // a directory itself, not a link to one
    bool isLink;
};

// The entries of folder whose names match the last part of a pattern ("*" and "?" only;
// "*.*" is every name), sorted by bytes; "." and ".." come when they match.
std::vector<FolderEntry> readFolder(const std::string& folder, const std::string& lastPart);

} // namespace Zelo::Kor::System::Native
