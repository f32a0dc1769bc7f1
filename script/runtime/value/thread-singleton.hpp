#pragma once

#include "base/memory/singleton-thread.hpp"

namespace Nuvra::Script {

// The calling thread's instance of a runtime singleton, built on first use.
template <typename T> T& threadSingleton() {
    return *Zelo::Kor::ManagedMemory::TSingletonThread<T>::instance();
}

} // namespace Nuvra::Script
