#include "base/system/thread.hpp"

#include "base/memory/thread-memory.hpp"

#include <atomic>
#include <system_error>
#include <thread>

namespace Zelo::Kor::System {

// Stays at one address while a thread may run: the new thread receives a pointer to it.
struct Thread::Record {
    Procedure procedure = nullptr;
    void* argument = nullptr;
    std::atomic<std::uint32_t> threadId{0};
    std::thread handle;
};

namespace {

// Library thread ids: non-zero, distinct among the threads that run at one time.
std::uint32_t nextThreadId() {
    static std::atomic<std::uint32_t> counter{0};
    std::uint32_t id;
    do {
        id = counter.fetch_add(1, std::memory_order_relaxed) + 1;
    } while (id == 0);
    return id;
}

} // namespace

void Thread::threadProcedure(Record* record) {
    ManagedMemory::threadMemoryBegin();
    record->procedure(record->argument);
    ManagedMemory::threadMemoryEnd();
    record->threadId.store(0, std::memory_order_release);
}

Thread::Thread() : impl(std::make_unique<Record>()) {}

Thread::~Thread() {
    join();
}

bool Thread::start(Procedure procedure, void* argument) {
    join();
    impl->procedure = procedure;
    impl->argument = argument;
    impl->threadId.store(nextThreadId(), std::memory_order_relaxed);
    try {
        impl->handle = std::thread(threadProcedure, impl.get());
    } catch (const std::system_error&) {
        impl->threadId.store(0, std::memory_order_relaxed);
        return false;
    }
    return true;
}

void Thread::join() {
    if (!impl->handle.joinable()) {
        return;
    }
    impl->handle.join();
    impl->threadId.store(0, std::memory_order_relaxed);
}

bool Thread::isHeld() const {
    return impl->handle.joinable();
}

std::uint32_t Thread::getThreadId() const {
    return impl->threadId.load(std::memory_order_acquire);
}

} // namespace Zelo::Kor::System
