/*
 * Serves reads and seeks over a borrowed block through one shared position, kept between 0 and the
 * size. A read copies from that position and advances it, while each seek turns its offset into an
 * absolute target that moveTo checks.
 */
#include "base/stream/memory-read.hpp"

#include <algorithm>
#include <cstring>

namespace Zelo::Kor::Stream {

void MemoryRead::open(const void* block, std::uint32_t blockSize) {
    data = static_cast<const unsigned char*>(block);
    size = data != nullptr ? blockSize : 0;
    position = 0;
}

void MemoryRead::close() {
    open(nullptr, 0);
}

std::uint32_t MemoryRead::read(void* output, std::uint32_t requested) {
    // The position never exceeds the size, so the subtraction cannot wrap; at the end, or when
    // closed, it gives 0 and the copy is skipped.
    std::uint32_t count = std::min(requested, size - position);
    if (count > 0) {
        std::memcpy(output, data + position, count);
        position += count;
    }
    return count;
}

bool MemoryRead::moveTo(std::int64_t target) {
    if (target < 0 || target > std::int64_t{size}) {
        return moveToEnd();
    }
    position = static_cast<std::uint32_t>(target);
    return true;
}

bool MemoryRead::moveToEnd() {
    position = size;
    return false;
}

// Offsets beyond the block's size are out of range whatever their origin, which also keeps
// the sums below from overflowing.
bool MemoryRead::isWithinSize(std::int64_t offset) const {
    return offset <= std::int64_t{size} && offset >= -std::int64_t{size};
}

bool MemoryRead::seekFromBegin(std::int64_t offset) {
    return moveTo(offset);
}

bool MemoryRead::seek(std::int64_t offset) {
    return isWithinSize(offset) ? moveTo(std::int64_t{position} + offset) : moveToEnd();
}

// The offset counts backward from the end: with size 10, 3 lands on 7 and -3 fails.
bool MemoryRead::seekFromEnd(std::int64_t offset) {
    return isWithinSize(offset) ? moveTo(std::int64_t{size} - offset) : moveToEnd();
}

std::int64_t MemoryRead::seekTell() {
    return position;
}

} // namespace Zelo::Kor::Stream
