#pragma once

#include "base/memory/memory-pool-active.hpp"

namespace Nuvra::Script {

// A fresh object of T from the calling thread's typed pool, count 0. The pool resets an
// object on return by destroying and rebuilding it, so constructors and destructors are all
// a value class needs to be reused cleanly.
template <typename T> T* newPooled() {
    return Zelo::Kor::ManagedMemory::TMemoryPoolActiveThreadImplement<T>::newMemory();
}

} // namespace Nuvra::Script
