#pragma once

#include "base/datastructures/dynamic-array.hpp"
#include "base/datastructures/string.hpp"

namespace Zelo::Kor::System::Shell {

// Walks of directory trees. They see entries as they are: a symbolic link is removed or copied
// itself and never descended into, and an empty path is refused (it would name the root).
// Each walk stops at its first failure with false; what was done before stays done.

using PathList = DataStructures::TDynamicArray<DataStructures::TString<char>>;

// The entries other than directories (getFileList) or the directories other than "." and ".."
// (getDirList) that the pattern matches, as the pattern's folder part + name, sorted by bytes.
// A pattern without wildcards in its last part gives itself when it names such an entry.
void getFileList(const char* pattern, PathList& output);
void getDirList(const char* pattern, PathList& output);

// True when the directory holds nothing but "." and ".." (or cannot be read).
bool isDirEmpty(const char* directory);
// Deletes the file, then its folder when that is left empty; true only when the folder went.
bool removeFileAndDirectoryIfEmpty(const char* fileName);
// Deletes everything below the directory, which stays. Read-only files are kept (false).
bool removeDirContentRecursively(const char* directory);
// removeDirContentRecursively, then the directory itself.
bool removeDirRecursively(const char* directory);
// Removes the directories of a tree that hold no file, the directory itself included.
bool removeEmptyDirRecursively(const char* directory);
// Deletes the entries matching the name pattern in the directory and every directory below.
bool removeFileRecursively(const char* directory, const char* namePattern);
// Copies the tree into target (created when missing), replacing files that exist there.
bool copyDirRecursively(const char* source, const char* target);
// Copies the entries other than directories of source into target, replacing.
bool copyFilesToDirectory(const char* source, const char* target);

} // namespace Zelo::Kor::System::Shell
