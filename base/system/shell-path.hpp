#pragma once

#include "base/datastructures/string.hpp"

namespace Zelo::Kor::System::Shell {

// "/" is the separator; "\\" counts as one too. The pieces are cut from the caller's own text.

DataStructures::TString<char> normalizePath(const char* path);
DataStructures::TString<char> getFileName(const char* path);
// After the last "." of the whole text (a "." in a folder name counts); empty without one.
DataStructures::TString<char> getFileExtension(const char* name);
// Before the last "." of the whole text; the whole text without one.
DataStructures::TString<char> getFileBasename(const char* name);
DataStructures::TString<char> getFilePath(const char* path);
// Up to and including the last separator.
DataStructures::TString<char> getFilePathX(const char* path);
bool isAbsolutePath(const char* path);

DataStructures::TString<char> getCwd();
bool setCwd(const char* path);
// The absolute form, made lexically against the current directory: "." and ".." collapsed,
// no link resolved, the name need not exist. Empty on failure or at 4096 bytes and more.
DataStructures::TString<char> realpath(const char* path);
// The folder of the running executable, without a trailing separator.
DataStructures::TString<char> getPathExecutable();

} // namespace Zelo::Kor::System::Shell
