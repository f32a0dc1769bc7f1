/*
 * Tests, removes, copies, moves and lists files with POSIX calls, reporting failure through the
 * return value. Regular files are copied through a ReplacementFile whose mode says whether an
 * existing target may be replaced, and links are recreated from their content. Moving tries a
 * rename first and falls back on those copies only across file systems. Tests made with stat
 * follow links, while those made with lstat see the link itself.
 */
#include "base/system/native-file.hpp"

#include "base/system/file-descriptor.hpp"
#include "base/system/replacement-file.hpp"
#include "base/system/scoped-directory.hpp"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zelo::Kor::System::Native {

namespace {

bool copyBytes(int source, ReplacementFile& target) {
    char block[65536];
    for (;;) {
        ssize_t count = ::read(source, block, sizeof block);
        if (count == 0) {
            return true;
        }
        // A signal that interrupts the read before any byte arrives is no failure, so the read is
        // repeated.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0 || !target.write(block, static_cast<std::size_t>(count))) {
            return false;
        }
    }
}

// Device and inode together identify a file, so hard links and different spellings of one path
// compare equal. A path that cannot be examined is no match.
bool isSameFile(const struct stat& a, const std::string& path) {
    struct stat b {};
    return ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Only "*" and "?" are wildcards; "[" is an ordinary character, and "*.*" means every name.
std::string wildcardPattern(const std::string& lastPart) {
    if (lastPart == "*.*") {
        return "*";
    }
    std::string pattern;
    for (char unit : lastPart) {
        if (unit == '[' || unit == '\\') {
            pattern += '\\';
        }
        pattern += unit;
    }
    return pattern;
}

FolderEntry entryOf(const std::string& folder, const dirent& entry) {
    unsigned char type = entry.d_type;
    // Some file systems leave the type unknown in the entry. lstat then supplies it without
    // following links; if that fails too, the entry counts as neither directory nor link.
    if (type == DT_UNKNOWN) {
        struct stat status {};
        if (lstat((folder + "/" + entry.d_name).c_str(), &status) == 0) {
            type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISLNK(status.st_mode) ? DT_LNK : DT_REG;
        }
    }
    return {entry.d_name, type == DT_DIR, type == DT_LNK};
}

} // namespace

bool isSameFile(const std::string& a, const std::string& b) {
    struct stat status {};
    return ::stat(a.c_str(), &status) == 0 && isSameFile(status, b);
}

bool isDirectory(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool isSymbolicLink(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

bool removeFile(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        errno = EISDIR;
        return false;
    }
    // unlink checks the permissions of the folder, not of the file, so it would remove a
    // write-protected file; the refusal has to be made here.
    if (S_ISREG(status.st_mode) && (status.st_mode & S_IWUSR) == 0) {
        errno = EACCES;
        return false;
    }
    return ::unlink(path.c_str()) == 0;
}

namespace {

bool copyFileAs(const std::string& source, const std::string& target, ReplacementFile::Mode mode) {
    // Non-blocking, so that a named pipe is refused below instead of waiting for a writer.
    FileDescriptor input(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat status {};
    // The status comes from the open descriptor, so it describes the very file being read even if
    // the path changes meanwhile. The same-file test comes before the output is created, so a file
    // is not copied over itself.
    if (input.get() < 0 || fstat(input.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        isSameFile(status, target)) {
        return false;
    }
    ReplacementFile output(target, mode);
    if (!output.isOpen() || !copyBytes(input.get(), output)) {
        return false;
    }
    // Reached only after every byte was written; a failed read or write returns before commit.
    output.keepAttributesOf(status);
    return output.commit();
}

bool readLinkContent(const std::string& link, std::string& content) {
    char buffer[4096];
    ssize_t length = readlink(link.c_str(), buffer, sizeof buffer);
    // readlink cuts long content without an error, so a full buffer may hold a truncated link and
    // is refused; 4095 bytes is the most accepted.
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer) {
        return false;
    }
    content.assign(buffer, static_cast<std::size_t>(length));
    return true;
}

} // namespace

bool copyFile(const std::string& source, const std::string& target) {
    return copyFileAs(source, target, ReplacementFile::Mode::replace);
}

bool copyLink(const std::string& source, const std::string& target) {
    std::string content;
    if (!readLinkContent(source, content)) {
        return false;
    }
    struct stat existing {};
    // symlink does not replace anything, so an existing target is unlinked first. The source's
    // content is already read by then, so an unreadable source leaves the target in place.
    if (lstat(target.c_str(), &existing) == 0 &&
        (S_ISDIR(existing.st_mode) || ::unlink(target.c_str()) != 0)) {
        return false;
    }
    return symlink(content.c_str(), target.c_str()) == 0;
}

namespace {

// symlink itself fails when the target exists, which keeps the promise of rename without a
// separate test.
bool copyLinkWithoutReplacing(const std::string& source, const std::string& target) {
    std::string content;
    return readLinkContent(source, content) && symlink(content.c_str(), target.c_str()) == 0;
}

bool moveAcrossFileSystems(const std::string& source, const std::string& target) {
    struct stat status {};
    if (lstat(source.c_str(), &status) != 0) {
        return false;
    }
    bool copied = false;
    if (S_ISREG(status.st_mode)) {
        copied = copyFileAs(source, target, ReplacementFile::Mode::createOnly);
    } else if (S_ISLNK(status.st_mode)) {
        copied = copyLinkWithoutReplacing(source, target);
    }
    // The source goes only after a successful copy. Directories, pipes and other kinds leave
    // copied false, so they stay where they are and the move fails.
    return copied && ::unlink(source.c_str()) == 0;
}

} // namespace

bool rename(const std::string& source, const std::string& target) {
    // The flag makes the kernel test for the target and rename in one step, so no file created in
    // between can be overwritten.
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EXDEV) {
        return moveAcrossFileSystems(source, target);
    }
    // These two errors can mean that the flag or the call is not supported; others, such as
    // EEXIST, are final.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // The file system lacks the flag: test, then rename.
    struct stat existing {};
    // ENOENT is required because lstat can also fail for lack of permission, which does not prove
    // that the target is absent.
    return lstat(target.c_str(), &existing) != 0 && errno == ENOENT &&
           ::rename(source.c_str(), target.c_str()) == 0;
}

bool makeDirectories(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    // The second test after EEXIST accepts a folder that another process made between the first
    // test and mkdir.
    auto makeOne = [](const std::string& folder) {
        return isDirectory(folder) || ::mkdir(folder.c_str(), 0777) == 0 ||
               (errno == EEXIST && isDirectory(folder));
    };
    // The search starts at 1 to pass over a leading slash: for /a/b the loop makes /a and the last
    // call makes /a/b.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (!makeOne(path.substr(0, slash))) {
            return false;
        }
    }
    return makeOne(path);
}

// A regular file fails at once; anything else that is no directory goes on to makeDirectories,
// where mkdir decides.
bool makeDirectoriesIfNotExists(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISREG(status.st_mode)) {
            return false;
        }
        if (S_ISDIR(status.st_mode)) {
            return true;
        }
    }
    return makeDirectories(path);
}

std::vector<FolderEntry> readFolder(const std::string& folder, const std::string& lastPart) {
    std::vector<FolderEntry> entries;
    ScopedDirectory directory(opendir(folder.c_str()));
    // A folder that cannot be opened gives the same empty list as one without matches.
    if (directory == nullptr) {
        return entries;
    }
    std::string pattern = wildcardPattern(lastPart);
    while (const dirent* entry = readdir(directory.get())) {
        // Without flags, a wildcard also matches a leading dot, so hidden names are listed.
        if (fnmatch(pattern.c_str(), entry->d_name, 0) == 0) {
            // entryOf copies the name, since the next readdir may overwrite the entry.
            entries.push_back(entryOf(folder, *entry));
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

} // namespace Zelo::Kor::System::Native
