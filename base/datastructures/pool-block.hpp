#pragma once

#include "base/memory/managed-object.hpp"
#include "base/memory/memory-pool-unified.hpp"

#include <cstddef>
#include <new>

namespace Zelo::Kor::DataStructures {

// Raw zeroed blocks of N bytes from the calling thread's size-class pool; the containers construct their
// nodes and pages in them and destroy them before giving them back.
template <std::size_t N> struct PoolBlock {
    static void* allocate() { return ManagedMemory::TMemoryPoolUnifiedThreadImplement<N>::newMemory(); }
    static void release(void* block) {
        ManagedMemory::TMemoryPoolUnifiedThreadImplement<N>::deleteMemory(block);
    }
};

// A T value-initialised in a block of its size class; a construction that throws gives the block back.
template <typename T> T* newInBlock() {
    void* block = PoolBlock<sizeof(T)>::allocate();
    try {
        return new (block) T();
    } catch (...) {
        PoolBlock<sizeof(T)>::release(block);
        throw;
    }
}

// Destroys a T made by newInBlock and gives its block back.
template <typename T> void deleteInBlock(T* object) {
    object->~T();
    PoolBlock<sizeof(T)>::release(object);
}

// Registers what objects of T take from typed pools, so that a typed pool holding T objects is registered
// after those pools and, at thread exit, destroyed before them.
template <typename T> void registerMemoryDependenciesOf() {
    if constexpr (requires { T::registerMemoryDependencies(); }) {
        T::registerMemoryDependencies();
    }
}

// A member link (TPointerX) stored in a container belongs to the container, so the cycle test finds the
// container as its owner; other element types need nothing.
template <typename T> void adoptMember(T& member, ManagedMemory::Object* owner) {
    if constexpr (requires { member.setOwner(owner); }) {
        member.setOwner(owner);
    }
}

} // namespace Zelo::Kor::DataStructures
