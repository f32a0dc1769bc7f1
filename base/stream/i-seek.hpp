#pragma once

#include "base/memory/managed-object.hpp"

#include <cstdint>

namespace Zelo::Kor::Stream {

// Positioning with 64-bit offsets. seekFromEnd counts back from the end: 10 on a 100-byte
// stream goes to 90.
class ISeek : public virtual ManagedMemory::Object {
public:
    virtual bool seekFromBegin(std::int64_t offset) = 0;
    virtual bool seek(std::int64_t offset) = 0;
    virtual bool seekFromEnd(std::int64_t offset) = 0;
    // The current position; -1 when it cannot be told.
    virtual std::int64_t seekTell() = 0;

protected:
    ~ISeek() = default;
};

} // namespace Zelo::Kor::Stream
