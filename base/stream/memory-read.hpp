#pragma once

#include "base/stream/i-read.hpp"
#include "base/stream/i-seek.hpp"

#include <cstdint>

namespace Zelo::Kor::Stream {

// Reads a block of memory that the caller owns and keeps alive while it is read. Reads never
// go past the block; a seek outside it puts the position at the end and reports false.
class MemoryRead : public virtual IRead, public virtual ISeek {
public:
    MemoryRead() = default;
    MemoryRead(const MemoryRead&) = delete;
    MemoryRead& operator=(const MemoryRead&) = delete;

    void open(const void* data, std::uint32_t size);
    void close();

    std::uint32_t read(void* output, std::uint32_t size) override;
    bool seekFromBegin(std::int64_t offset) override;
    bool seek(std::int64_t offset) override;
    bool seekFromEnd(std::int64_t offset) override;
    std::int64_t seekTell() override;

private:
    bool moveTo(std::int64_t target);
    // Where a seek outside the block leaves the position; reports the failure.
    bool moveToEnd();
    bool isWithinSize(std::int64_t offset) const;

    const unsigned char* data = nullptr;
    std::uint32_t size = 0;
    std::uint32_t position = 0;
};

} // namespace Zelo::Kor::Stream
