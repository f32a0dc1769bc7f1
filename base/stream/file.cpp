#include "base/stream/file.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <sys/stat.h>

namespace Zelo::Kor::System {

File::File() : impl(std::make_unique<Record>()) {}

File::~File() {
    close();
}

bool File::open(const char* name, const char* mode) {
    close();
    if (name == nullptr) {
        return false;
    }
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    // "e": close-on-exec, so children started later never inherit the descriptor.
    FILE* stream = fopen(path.c_str(), (std::string(mode) + "e").c_str());
    if (stream == nullptr) {
        return false;
    }
    struct stat status {};
    if (fstat(fileno(stream), &status) != 0 || S_ISDIR(status.st_mode)) {
        fclose(stream);
        return false;
    }
    bind(stream, true);
    return true;
}

bool File::openReadOnly(const char* name) {
    return open(name, "rb");
}

bool File::openWrite(const char* name) {
    return open(name, "wb");
}

bool File::openReadAndWrite(const char* name) {
    return open(name, "rb+");
}

bool File::openAppend(const char* name) {
    return open(name, "ab");
}

void File::bind(FILE* stream, bool owned) {
    impl->stream = stream;
    impl->owned = owned;
}

void File::openStdIn() {
    close();
    bind(stdin, false);
}

void File::openStdOut() {
    close();
    bind(stdout, false);
}

void File::openStdErr() {
    close();
    bind(stderr, false);
}

void File::cutOff(File* partner) {
    partner->bind(nullptr, false);
    partner->link = nullptr;
}

void File::close() {
    if (impl->owned && impl->stream != nullptr) {
        fclose(impl->stream);
    }
    bind(nullptr, false);
    unLinkOwner();
}

void File::takeStreamOf(File& other) {
    bind(other.impl->stream, other.impl->owned);
}

void File::becomeOwner(File& other) {
    close();
    other.unLinkOwner();
    takeStreamOf(other);
    other.bind(nullptr, false);
}

void File::linkOwner(File& other) {
    close();
    if (&other == this) {
        return;
    }
    other.unLinkOwner();
    takeStreamOf(other);
    link = &other;
    other.link = this;
}

void File::unLinkOwner() {
    if (link != nullptr) {
        cutOff(link);
        link = nullptr;
    }
}

void File::transferOwner(File& other) {
    close();
    takeStreamOf(other);
    link = other.link;
    other.bind(nullptr, false);
    other.link = nullptr;
    if (link != nullptr) {
        link->link = this;
    }
}

void File::flush() {
    fflush(impl->stream);
}

std::uint32_t File::read(void* output, std::uint32_t size) {
    if (impl->stream == nullptr) {
        return 0;
    }
    // Line readers ask for one unit at a time; a file belongs to one thread, so the stream's
    // lock is not needed, and the single-byte path avoids fread's per-call overhead.
    if (size == 1) {
        const int unit = getc_unlocked(impl->stream);
        if (unit == EOF) {
            return 0;
        }
        *static_cast<unsigned char*>(output) = static_cast<unsigned char>(unit);
        return 1;
    }
    return static_cast<std::uint32_t>(fread_unlocked(output, 1, size, impl->stream));
}

std::uint32_t File::write(const void* input, std::uint32_t size) {
    if (impl->stream == nullptr) {
        return 0;
    }
    return static_cast<std::uint32_t>(fwrite_unlocked(input, 1, size, impl->stream));
}

bool File::seekTo(std::int64_t offset, int origin) {
    return impl->stream != nullptr && fseeko(impl->stream, static_cast<off_t>(offset), origin) == 0;
}

bool File::seekFromBegin(std::int64_t offset) {
    return seekTo(offset, SEEK_SET);
}

bool File::seek(std::int64_t offset) {
    return seekTo(offset, SEEK_CUR);
}

bool File::seekFromEnd(std::int64_t offset) {
    if (offset == std::numeric_limits<std::int64_t>::min()) {
        return false;
    }
    return seekTo(-offset, SEEK_END);
}

std::int64_t File::seekTell() {
    if (impl->stream == nullptr) {
        return -1;
    }
    return ftello(impl->stream);
}

} // namespace Zelo::Kor::System
