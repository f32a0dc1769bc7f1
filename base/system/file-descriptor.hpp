#pragma once

#include <unistd.h>

namespace Zelo::Kor::System {

// Owns an operating-system file descriptor; -1 holds none.
class FileDescriptor {
public:
    explicit FileDescriptor(int value) : value(value) {}
    ~FileDescriptor() {
        if (value >= 0) {
            ::close(value);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return value; }
    // Hands the descriptor to another owner (a stream made from it); this one holds none.
    int release() {
        int held = value;
        value = -1;
        return held;
    }

private:
    int value;
};

} // namespace Zelo::Kor::System
