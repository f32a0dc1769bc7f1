#include "base/system/replacement-file.hpp"

#include "base/system/file-descriptor.hpp"
#include "base/system/native-path.hpp"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace Zelo::Kor::System {

namespace {

std::uint64_t nextTemporaryNumber() {
    static std::atomic<std::uint64_t> counter{0};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t value = counter.fetch_add(1) + (static_cast<std::uint64_t>(getpid()) << 40) +
                          static_cast<std::uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15u;
    // splitmix64 finaliser: neighbouring inputs give unrelated names
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9u;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBu;
    return value ^ (value >> 31);
}

// A link is replaced through its target, as writing through the link would do.
std::string resolveLink(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
        return path;
    }
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? path : resolved.string();
}

// The stream takes the descriptor over; when it cannot be made, the descriptor is closed.
Stream::ScopedFile streamOf(int descriptor) {
    FileDescriptor owner(descriptor);
    Stream::ScopedFile stream(fdopen(owner.get(), "wb"));
    if (stream != nullptr) {
        owner.release();
    }
    return stream;
}

} // namespace

ReplacementFile::ReplacementFile(const std::string& name, Mode mode) : mode(mode) {
    struct stat existing {};
    if (mode == Mode::createOnly) {
        target = name;
        if (lstat(target.c_str(), &existing) != 0) {
            openTemporary(splitPattern(target).folder);
        }
        return;
    }
    target = resolveLink(name);
    bool exists = stat(target.c_str(), &existing) == 0;
    // A file we may not write stays as it is, as an open for writing would have it.
    if (exists && access(target.c_str(), W_OK) != 0) {
        return;
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        openInPlace();
        return;
    }
    if (!openTemporary(splitPattern(target).folder)) {
        if (exists && errno == EACCES) {
            openInPlace();
        }
        return;
    }
    if (exists) {
        int descriptor = fileno(stream.get());
        // Only succeeds where we may give the file away; otherwise the new file stays ours.
        // The mode comes after, since a change of owner clears set-id bits.
        [[maybe_unused]] int ignored = fchown(descriptor, existing.st_uid, existing.st_gid);
        fchmod(descriptor, existing.st_mode & 07777);
    }
}

ReplacementFile::~ReplacementFile() {
    discard();
}

bool ReplacementFile::openTemporary(const std::string& folder) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[32];
        snprintf(suffix, sizeof suffix, "/.~%012llx.tmp",
                 static_cast<unsigned long long>(nextTemporaryNumber() & 0xFFFFFFFFFFFFull));
        std::string candidate = folder + suffix;
        int descriptor = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (descriptor >= 0) {
            temporary = candidate;
            stream = streamOf(descriptor);
            if (stream == nullptr) {
                unlink(temporary.c_str());
                temporary.clear();
            }
            return stream != nullptr;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

bool ReplacementFile::openInPlace() {
    int descriptor = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor >= 0) {
        stream = streamOf(descriptor);
    }
    return stream != nullptr;
}

bool ReplacementFile::write(const void* data, std::size_t size) {
    if (stream == nullptr || failed) {
        return false;
    }
    if (size > 0 && fwrite(data, 1, size, stream.get()) != size) {
        failed = true;
    }
    return !failed;
}

void ReplacementFile::keepAttributesOf(const struct stat& source) {
    attributes = source;
    hasAttributes = true;
}

bool ReplacementFile::commit() {
    if (stream == nullptr) {
        return false;
    }
    bool written = !failed && fflush(stream.get()) == 0;
    if (written && hasAttributes && !temporary.empty()) {
        int descriptor = fileno(stream.get());
        const timespec times[2] = {attributes.st_atim, attributes.st_mtim};
        written = fchmod(descriptor, attributes.st_mode & 07777) == 0 && futimens(descriptor, times) == 0;
    }
    // The last buffered bytes may fail only here, so the close's own result counts.
    written = fclose(stream.release()) == 0 && written;
    if (!written || temporary.empty()) {
        discard();
        return written;
    }
    int moved = mode == Mode::createOnly
                    ? renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE)
                    : rename(temporary.c_str(), target.c_str());
    if (moved == 0) {
        temporary.clear();
    } else if (mode == Mode::createOnly && (errno == EINVAL || errno == ENOSYS)) {
        // File systems without the flag: a hard link refuses an existing name just the same.
        moved = link(temporary.c_str(), target.c_str());
    }
    discard();
    return moved == 0;
}

void ReplacementFile::discard() {
    stream.reset();
    if (!temporary.empty()) {
        unlink(temporary.c_str());
        temporary.clear();
    }
}

} // namespace Zelo::Kor::System
