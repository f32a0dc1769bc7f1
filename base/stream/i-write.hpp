#pragma once

#include "base/memory/managed-object.hpp"

#include <cstdint>

namespace Zelo::Kor::Stream {

// A sink of bytes; a short count is no error of the stream, callers compare it with their size.
class IWrite : public virtual ManagedMemory::Object {
public:
    virtual std::uint32_t write(const void* input, std::uint32_t size) = 0;

protected:
    ~IWrite() = default;
};

} // namespace Zelo::Kor::Stream
