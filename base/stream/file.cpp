/*
 * Wraps a C stream that a file owns, shares with one partner or, for the standard streams, merely
 * borrows. Each file's record holds the stream in a shared pointer that only bind replaces, and an
 * owned stream closes when the last such pointer is dropped. Handing over and linking copy that
 * pointer, then empty or link the other side. Reads, writes and seeks report failure when no
 * stream is held.
 */
#include "base/stream/file.hpp"

#include "base/stream/line-reader.hpp"
#include "base/stream/scoped-file.hpp"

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
    Stream::ScopedFile stream(fopen(path.c_str(), (std::string(mode) + "e").c_str()));
    struct stat status {};
    // On Linux, fopen can open a directory for reading, so the type is checked before the stream
    // is kept.
    if (stream == nullptr || fstat(fileno(stream.get()), &status) != 0 || S_ISDIR(status.st_mode)) {
        return false;
    }
    bind(std::move(stream), true);
    return true;
}

bool File::openReadOnly(const char* name) {
    return open(name, "rb");
}

bool File::openWrite(const char* name) {
    return open(name, "wb");
}

// The file must exist already. C streams require a seek or flush between a write and a following
// read, and a seek between a read and a following write unless the read met the end.
bool File::openReadAndWrite(const char* name) {
    return open(name, "rb+");
}

bool File::openAppend(const char* name) {
    return open(name, "ab");
}

void File::bind(std::shared_ptr<FILE> stream, bool owned) {
    impl->stream = std::move(stream);
    impl->owned = owned;
}

// Held with no owner: the aliasing form shares nothing, so nothing ever closes the stream.
void File::bindStandard(FILE* stream) {
    close();
    bind(std::shared_ptr<FILE>(std::shared_ptr<FILE>(), stream), false);
}

void File::openStdIn() {
    bindStandard(stdin);
}

void File::openStdOut() {
    bindStandard(stdout);
}

void File::openStdErr() {
    bindStandard(stderr);
}

void File::cutOff(File* partner) {
    partner->bind(nullptr, false);
    partner->link = nullptr;
}

// Dropping this file's own hold does not yet close a shared stream; unLinkOwner then takes away
// the partner's hold, which is the last one.
void File::close() {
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
    // Without this test a file would become its own partner; the close above has already emptied
    // it.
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
    // The partner still points at other and is redirected here, so that closing either side still
    // empties both.
    if (link != nullptr) {
        link->link = this;
    }
}

// Never fflush(nullptr), which would flush every stream of the process.
void File::flush() {
    if (stream() != nullptr) {
        fflush(stream());
    }
}

std::uint32_t File::read(void* output, std::uint32_t size) {
    FILE* input = stream();
    if (input == nullptr) {
        return 0;
    }
    // Line readers ask for one unit at a time; a file belongs to one thread, so the stream's
    // lock is not needed, and the single-byte path avoids fread's per-call overhead.
    if (size == 1) {
        const int unit = getc_unlocked(input);
        if (unit == EOF) {
            return 0;
        }
        *static_cast<unsigned char*>(output) = static_cast<unsigned char>(unit);
        return 1;
    }
    return static_cast<std::uint32_t>(fread_unlocked(output, 1, size, input));
}

bool File::readLn(DataStructures::TString<char>& output, std::uint32_t maximum) {
    FILE* input = stream();
    return Stream::readLineFrom(output, maximum, [input](char& unit) {
        // A byte 0xFF arrives as 255, which differs from EOF, so it counts as data. A closed file
        // reports the end at once.
        const int next = input != nullptr ? getc_unlocked(input) : EOF;
        unit = static_cast<char>(next);
        return next != EOF;
    });
}

std::uint32_t File::write(const void* input, std::uint32_t size) {
    if (stream() == nullptr) {
        return 0;
    }
    return static_cast<std::uint32_t>(fwrite_unlocked(input, 1, size, stream()));
}

bool File::seekTo(std::int64_t offset, int origin) {
    return stream() != nullptr && fseeko(stream(), static_cast<off_t>(offset), origin) == 0;
}

bool File::seekFromBegin(std::int64_t offset) {
    return seekTo(offset, SEEK_SET);
}

bool File::seek(std::int64_t offset) {
    return seekTo(offset, SEEK_CUR);
}

bool File::seekFromEnd(std::int64_t offset) {
    // The smallest 64-bit value has no positive counterpart, so negating it would overflow. Other
    // negative offsets work: -5 goes 5 bytes past the end.
    if (offset == std::numeric_limits<std::int64_t>::min()) {
        return false;
    }
    return seekTo(-offset, SEEK_END);
}

std::int64_t File::seekTell() {
    if (stream() == nullptr) {
        return -1;
    }
    return ftello(stream());
}

} // namespace Zelo::Kor::System
