#pragma once

#include "base/datastructures/string.hpp"
#include "base/stream/i-read.hpp"
#include "base/stream/i-seek.hpp"
#include "base/stream/i-write.hpp"

#include <cstdint>
#include <cstdio>
#include <memory>

namespace Zelo::Kor::System {

// A file stream of the C runtime. Several File objects may hand one open stream over or share
// it (partners): whichever partner is closed first closes the stream once and leaves the other
// closed. The partners hold the stream together, so it is closed exactly once whatever order
// they close, hand over or go in. Files open close-on-exec; a directory cannot be opened as a
// file.
class File : public virtual Stream::IRead, public virtual Stream::IWrite, public virtual Stream::ISeek {
public:
    File();
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool openReadOnly(const char* name);
    bool openWrite(const char* name);
    bool openReadAndWrite(const char* name);
    bool openAppend(const char* name);
    void openStdIn();
    void openStdOut();
    void openStdErr();

    void close();
    void becomeOwner(File& other);
    void linkOwner(File& other);
    void unLinkOwner();
    void transferOwner(File& other);
    void flush();

    std::uint32_t read(void* output, std::uint32_t size) override;
    std::uint32_t write(const void* input, std::uint32_t size) override;
    bool seekFromBegin(std::int64_t offset) override;
    bool seek(std::int64_t offset) override;
    bool seekFromEnd(std::int64_t offset) override;
    std::int64_t seekTell() override;
    // Stream::readLn's line, read from the stream's buffer without a call per byte.
    bool readLn(DataStructures::TString<char>& output, std::uint32_t maximum);

    bool isOpen() const { return impl->stream.get() != nullptr; }
    bool isOwned() const { return impl->owned; }
    File* getLink() const { return link; }

private:
    // An owned stream closes when its last holder lets it go; a standard stream is held
    // without being owned and is never closed.
    struct Record {
        std::shared_ptr<FILE> stream;
        bool owned = false;
    };

    bool open(const char* name, const char* mode);
    void bind(std::shared_ptr<FILE> stream, bool owned);
    void bindStandard(FILE* stream);
    FILE* stream() const { return impl->stream.get(); }
    static void cutOff(File* partner);
    void takeStreamOf(File& other);
    bool seekTo(std::int64_t offset, int origin);

    std::unique_ptr<Record> impl;
    File* link = nullptr;
};

} // namespace Zelo::Kor::System
