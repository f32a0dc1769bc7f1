#pragma once

namespace Zelo::Kor::System::Shell {

// Paths are zero-terminated 8-bit text; "\\" counts as "/" everywhere.

bool fileExists(const char* name);
bool directoryExists(const char* name);
// -1, 0 or 1 as a was written before, at the same time as or after b; a name that cannot be
// opened for reading counts as missing, and a missing name as the oldest.
int compareLastWriteTime(const char* a, const char* b);
// Creates a missing file empty, or sets an existing file's times to now; never truncates.
bool touch(const char* name);

// Copies a file's bytes, mode and modification time, replacing the target.
bool copyFile(const char* source, const char* target);
// Renames or moves; never replaces an existing target.
bool rename(const char* source, const char* target);
// Deletes a file or a symbolic link; directories and read-only files are kept.
bool removeFile(const char* name);

bool makeDirectory(const char* path);
bool removeDirectory(const char* path);
bool mkdirRecursively(const char* path);
bool mkdirRecursivelyIfNotExists(const char* path);
bool mkdirFilePath(const char* fileName);

} // namespace Zelo::Kor::System::Shell
