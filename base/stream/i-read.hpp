#pragma once

#include "base/memory/managed-object.hpp"

#include <cstdint>

namespace Zelo::Kor::Stream {

// A source of bytes. Implementations take it as a virtual base, so that one object carries one
// Object header however many stream interfaces it implements.
class IRead : public virtual ManagedMemory::Object {
public:
    // Stores up to size bytes; 0 at the end of the data or on failure.
    virtual std::uint32_t read(void* output, std::uint32_t size) = 0;

protected:
    ~IRead() = default;
};

} // namespace Zelo::Kor::Stream
