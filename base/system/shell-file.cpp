/*
 * Offers file and folder operations on C-string names, which are first converted by nativePath.
 * Copying, renaming, deleting files and making nested folders are passed on to Native, while
 * touching, comparing times and handling single folders call the system here. Status questions
 * that need a descriptor ask the opened file itself, so the type check and the time concern the
 * same file.
 */
#include "base/system/shell-file.hpp"

#include "base/system/file-descriptor.hpp"
#include "base/system/native-file.hpp"
#include "base/system/native-path.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zelo::Kor::System::Shell {

namespace {

// Pipes and devices must not block an open that only wants a status.
constexpr int statusOpenFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// A folder counts as having no time, just like a name that cannot be opened. time is set only on
// success.
bool lastWriteTime(const char* name, timespec& time) {
    FileDescriptor file(::open(nativePath(name).c_str(), O_RDONLY | statusOpenFlags));
    struct stat status {};
    if (file.get() < 0 || fstat(file.get(), &status) != 0 || S_ISDIR(status.st_mode)) {
        return false;
    }
    time = status.st_mtim;
    return true;
}

// Nanoseconds decide only when the seconds are equal: 5 s + 900 ns is before 6 s + 100 ns.
int compare(const timespec& a, const timespec& b) {
    if (a.tv_sec != b.tv_sec) {
        return a.tv_sec < b.tv_sec ? -1 : 1;
    }
    if (a.tv_nsec != b.tv_nsec) {
        return a.tv_nsec < b.tv_nsec ? -1 : 1;
    }
    return 0;
}

} // namespace

bool fileExists(const char* name) {
    return Native::isRegularFile(nativePath(name));
}

bool directoryExists(const char* name) {
    std::string path = nativePath(name);
    return !path.empty() && Native::isDirectory(path);
}

int compareLastWriteTime(const char* a, const char* b) {
    timespec timeA{};
    timespec timeB{};
    bool hasA = lastWriteTime(a, timeA);
    bool hasB = lastWriteTime(b, timeB);
    if (!hasA || !hasB) {
        // With only b present this is 0 - 1 = -1, with only a present 1 - 0 = 1, and with neither
        // 0.
        return static_cast<int>(hasA) - static_cast<int>(hasB);
    }
    return compare(timeA, timeB);
}

bool touch(const char* name) {
    FileDescriptor file(::open(nativePath(name).c_str(), O_WRONLY | O_CREAT | statusOpenFlags, 0666));
    struct stat status {};
    // O_CREAT also opens existing pipes and devices, so the type is checked before any time is
    // changed.
    if (file.get() < 0 || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    // A null time pointer sets both the access and the modification time to now.
    return futimens(file.get(), nullptr) == 0;
}

bool copyFile(const char* source, const char* target) {
    return Native::copyFile(nativePath(source), nativePath(target));
}

bool rename(const char* source, const char* target) {
    return Native::rename(nativePath(source), nativePath(target));
}

bool removeFile(const char* name) {
    return Native::removeFile(nativePath(name));
}

bool makeDirectory(const char* path) {
    // Makes one level only: it fails when the parent is missing or the name already exists. The
    // umask reduces the mode.
    return ::mkdir(nativePath(path).c_str(), 0777) == 0;
}

bool removeDirectory(const char* path) {
    // rmdir removes empty folders only.
    return ::rmdir(nativePath(path).c_str()) == 0;
}

bool mkdirRecursively(const char* path) {
    return Native::makeDirectories(nativePath(path));
}

bool mkdirRecursivelyIfNotExists(const char* path) {
    return Native::makeDirectoriesIfNotExists(nativePath(path));
}

// Makes the folder that a file name lies in, but not the file. A name without a folder part needs
// nothing made and succeeds.
bool mkdirFilePath(const char* fileName) {
    std::string folder = nativePath(fileName);
    // Cutting by length relies on the folder part being a leading piece of the same text.
    folder.resize(filePathOf(folder).size());
    return folder.empty() || Native::makeDirectoriesIfNotExists(folder);
}

} // namespace Zelo::Kor::System::Shell
