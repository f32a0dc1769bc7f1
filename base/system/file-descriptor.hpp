#pragma once

#include <unistd.h>

namespace Zelo::Kor::System {

// Owns an operating-system file descriptor; -1 holds none.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int value) : value(value) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : value(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }

    int get() const { return value; }
    bool isOpen() const { return value >= 0; }
    // Closes the descriptor held, if any, and holds `next` instead.
    void reset(int next = -1) {
        if (value >= 0) {
            ::close(value);
        }
        value = next;
    }
    // Hands the descriptor to another owner (a stream made from it); this one holds none.
    int release() {
        const int held = value;
        value = -1;
        return held;
    }

private:
    int value = -1;
};

} // namespace Zelo::Kor::System
