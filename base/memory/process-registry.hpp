#pragma once

#include "base/memory/thread-memory.hpp"

#include <cstdint>

namespace Zelo::Kor::ManagedMemory {

// One entry of the process-wide registry of pool and singleton classes.
struct RegistryNode {
    const char* typeName;
    void* value; // published instance of a process singleton
    std::uint32_t slotIndex;
    bool building; // a thread is building the process singleton
};

// Creates the registry once per process (entering the calling thread) and arranges for
// registryShutdown at process exit.
void registryCreateOnce();
// Process exit: the exiting thread's objects, then the process singletons newest first,
// then the registry itself. Pools used afterwards fall back to the heap.
void registryShutdown();
bool registryIsShutDown() noexcept;

// Takes the registry lock; true when the name was new.
bool registryFindOrInsert(const char* typeName, RegistryNode*& node);
// The slot index of a registered class, 0 when no thread registered it.
std::uint32_t registrySlotIndexOf(const char* typeName);

// First step of a process singleton. True: the caller builds the instance and publishes it
// with processCleanupAdd (or gives up with singletonProcessAbandon). False: another thread
// published it (waiting until it did) and value holds it.
bool singletonProcessRegister(const char* typeName, RegistryNode*& node, void*& value);
void processCleanupAdd(RegistryNode* node, void* instance, DestroyInstance destroy);
// The build failed: the next request builds again.
void singletonProcessAbandon(RegistryNode* node);

} // namespace Zelo::Kor::ManagedMemory
