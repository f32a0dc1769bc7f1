#pragma once

#include "base/datastructures/pool-block.hpp"
#include "base/memory/managed-object.hpp"
#include "base/memory/memory-pool-active.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace Zelo::Kor::DataStructures {

constexpr std::uint32_t stringChunk = 32;
// Buffers up to this many elements come from the size-class pools, longer ones from the heap.
constexpr std::uint32_t stringPooledCapacity = 256;
// The largest capacity that is a whole number of chunks and still fits a 32-bit field.
constexpr std::uint32_t stringMaximumCapacity = 0xFFFFFFFFu / stringChunk * stringChunk;

// Capacity for `length` elements plus the terminator: the next multiple of the chunk above the length.
// Computed in 64 bits; a length that cannot be held is an allocation failure, never a short buffer.
inline std::uint32_t stringCapacityFor(std::uint64_t length) {
    const std::uint64_t capacity = stringChunk * (length / stringChunk + 1);
    if (capacity > stringMaximumCapacity) {
        throw std::bad_alloc();
    }
    return static_cast<std::uint32_t>(capacity);
}

// Growth for appends: at least the capacity rule, at least double the old capacity, so that appending n
// elements one by one costs O(n).
inline std::uint32_t stringGrowthCapacity(std::uint32_t oldCapacity, std::uint64_t length) {
    const std::uint32_t needed = stringCapacityFor(length);
    const std::uint64_t doubled = std::uint64_t{oldCapacity} * 2;
    if (doubled <= needed) {
        return needed;
    }
    return doubled > stringMaximumCapacity ? stringMaximumCapacity : static_cast<std::uint32_t>(doubled);
}

template <typename T> std::uint32_t stringLength(const T* text) {
    const T* end = text;
    while (*end != 0) {
        ++end;
    }
    const auto length = static_cast<std::uint64_t>(end - text);
    if (length >= stringMaximumCapacity) {
        throw std::bad_alloc();
    }
    return static_cast<std::uint32_t>(length);
}

template <typename T> class TStringReference;

namespace StringBuffer {

template <typename T, std::uint32_t Capacity> T* allocatePooled() {
    return static_cast<T*>(PoolBlock<sizeof(T) * Capacity>::allocate());
}

template <typename T, std::uint32_t Capacity> void releasePooled(T* buffer) {
    PoolBlock<sizeof(T) * Capacity>::release(buffer);
}

constexpr std::uint32_t pooledCapacityCount = stringPooledCapacity / stringChunk;

// One entry per pooled capacity (32, 64, ... 256 elements), each bound to its size-class pool.
template <typename T, std::size_t... I> constexpr auto makeAllocators(std::index_sequence<I...>) {
    return std::array<T* (*)(), sizeof...(I)>{&allocatePooled<T, stringChunk*(I + 1)>...};
}
template <typename T, std::size_t... I> constexpr auto makeReleasers(std::index_sequence<I...>) {
    return std::array<void (*)(T*), sizeof...(I)>{&releasePooled<T, stringChunk*(I + 1)>...};
}

// A capacity (a multiple of the chunk) up to 256 comes from its size-class pool, a larger one from the heap.
template <typename T> T* allocate(std::uint32_t capacity, unsigned char& fromPool) {
    if (capacity <= stringPooledCapacity) {
        static constexpr auto allocators = makeAllocators<T>(std::make_index_sequence<pooledCapacityCount>());
        fromPool = 1;
        return allocators[capacity / stringChunk - 1]();
    }
    fromPool = 0;
    auto* buffer = static_cast<T*>(std::malloc(sizeof(T) * std::size_t{capacity}));
    if (buffer == nullptr) {
        throw std::bad_alloc();
    }
    return buffer;
}

template <typename T> void release(T* buffer, std::uint32_t capacity, unsigned char fromPool) {
    if (buffer == nullptr) {
        return;
    }
    if (fromPool == 0) {
        std::free(buffer);
        return;
    }
    static constexpr auto releasers = makeReleasers<T>(std::make_index_sequence<pooledCapacityCount>());
    releasers[capacity / stringChunk - 1](buffer);
}

} // namespace StringBuffer

// The shared, pooled buffer record of a string. Invariants while in use: length < capacity and
// buffer[length] == 0.
template <typename T> class TStringReference : public ManagedMemory::Object {
public:
    T* buffer = nullptr;
    std::uint32_t length = 0;
    std::uint32_t capacity = 0;
    unsigned char fromPool = 0;
    std::uint32_t chunk = stringChunk;

    TStringReference() = default;
    TStringReference(const TStringReference&) = delete;
    TStringReference& operator=(const TStringReference&) = delete;
    ~TStringReference() { releaseBuffer(); }

    // A record from the calling thread's pool with an empty buffer of `capacity` elements.
    static TStringReference* newReference(std::uint32_t capacity = stringChunk) {
        using Pool = ManagedMemory::TMemoryPoolActiveThreadImplement<TStringReference>;
        TStringReference* reference = Pool::newMemory();
        try {
            reference->setCapacity(capacity);
        } catch (...) {
            // Nothing holds the record yet, so no release would ever give it back.
            Pool::deleteMemory(reference);
            throw;
        }
        reference->buffer[0] = 0;
        return reference;
    }

    // Only on a record without a buffer; the caller writes the length and the terminator.
    void setCapacity(std::uint32_t newCapacity) {
        buffer = StringBuffer::allocate<T>(newCapacity, fromPool);
        capacity = newCapacity;
        length = 0;
    }

    void growCapacity(std::uint32_t newCapacity) {
        if (fromPool == 0 && buffer != nullptr && newCapacity > stringPooledCapacity) {
            // Heap to heap: realloc may extend in place or remap pages instead of copying them.
            void* moved = std::realloc(buffer, sizeof(T) * std::size_t{newCapacity});
            if (moved == nullptr) {
                throw std::bad_alloc();
            }
            buffer = static_cast<T*>(moved);
            capacity = newCapacity;
            return;
        }
        unsigned char newFromPool = 0;
        T* newBuffer = StringBuffer::allocate<T>(newCapacity, newFromPool);
        std::memcpy(newBuffer, buffer, sizeof(T) * (std::size_t{length} + 1));
        StringBuffer::release(buffer, capacity, fromPool);
        buffer = newBuffer;
        fromPool = newFromPool;
        capacity = newCapacity;
    }

    // Called by the typed pool when the record comes back.
    void memoryPoolReset() { releaseBuffer(); }

    // Returns the buffer to its pool or the heap and readies the record for its pool.
    void releaseBuffer() {
        StringBuffer::release(buffer, capacity, fromPool);
        buffer = nullptr;
        fromPool = 0;
        length = 0;
        capacity = 0;
        chunk = stringChunk;
    }

    // Makes room for `extra` more elements and the terminator, growing geometrically.
    void reserveAppend(std::uint64_t extra) {
        const std::uint64_t total = std::uint64_t{length} + extra;
        if (total >= capacity) {
            growCapacity(stringGrowthCapacity(capacity, total));
        }
    }

    void append(T unit) {
        reserveAppend(1);
        buffer[length] = unit;
        buffer[++length] = 0;
    }

    // Appends counted units; they may lie inside this record's own buffer.
    void append(const T* units, std::uint32_t count) {
        if (count == 0) {
            return;
        }
        const std::uint64_t total = std::uint64_t{length} + count;
        if (total >= capacity) {
            const auto address = reinterpret_cast<std::uintptr_t>(units);
            const auto start = reinterpret_cast<std::uintptr_t>(buffer);
            const bool inside = address >= start && address < start + sizeof(T) * std::size_t{capacity};
            const std::size_t offset = (address - start) / sizeof(T);
            growCapacity(stringGrowthCapacity(capacity, total));
            if (inside) {
                units = buffer + offset;
            }
        }
        std::memmove(buffer + length, units, sizeof(T) * std::size_t{count});
        length = static_cast<std::uint32_t>(total);
        buffer[length] = 0;
    }

    void append(const T* text) { append(text, stringLength(text)); }
    void append(const TStringReference& other) { append(other.buffer, other.length); }

    // Unshared: no one else can see a change (held once, or only through a single member link).
    bool isUnshared() const {
        if (pointerXList == nullptr) {
            return referenceCount <= 1;
        }
        return referenceCount <= 0 && pointerXList->next == nullptr;
    }
};

} // namespace Zelo::Kor::DataStructures
