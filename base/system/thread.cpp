#include "base/system/thread.hpp"

#include "base/memory/thread-memory.hpp"

#include <pthread.h>

#include <atomic>

namespace Zelo::Kor::System {

// Stays at one address while a thread may run: the new thread receives a pointer to it.
struct Thread::Record {
    Procedure procedure = nullptr;
    void* argument = nullptr;
    std::atomic<std::uint32_t> threadId{0};
    pthread_t handle{};
    bool held = false;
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

// Thread attributes that are destroyed on every path.
class ThreadAttributes {
public:
    ThreadAttributes() : valid(pthread_attr_init(&attributes) == 0) {}
    ~ThreadAttributes() {
        if (valid) {
            pthread_attr_destroy(&attributes);
        }
    }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;

    // False when the attributes could not be made or the size is refused.
    bool setStackSize(std::size_t stackSize) {
        return valid && (stackSize == 0 || pthread_attr_setstacksize(&attributes, stackSize) == 0);
    }
    const pthread_attr_t* get() const { return &attributes; }

private:
    pthread_attr_t attributes;
    bool valid;
};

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

bool Thread::start(Procedure procedure, void* argument, std::size_t stackSize) {
    join();
    ThreadAttributes attributes;
    if (!attributes.setStackSize(stackSize)) {
        return false;
    }
    impl->procedure = procedure;
    impl->argument = argument;
    impl->threadId.store(nextThreadId(), std::memory_order_relaxed);
    const auto routine = [](void* record) -> void* {
        threadProcedure(static_cast<Record*>(record));
        return nullptr;
    };
    if (pthread_create(&impl->handle, attributes.get(), routine, impl.get()) != 0) {
        impl->threadId.store(0, std::memory_order_relaxed);
        return false;
    }
    impl->held = true;
    return true;
}

void Thread::join() {
    if (!impl->held) {
        return;
    }
    pthread_join(impl->handle, nullptr);
    impl->held = false;
    impl->threadId.store(0, std::memory_order_relaxed);
}

bool Thread::isHeld() const {
    return impl->held;
}

std::uint32_t Thread::getThreadId() const {
    return impl->threadId.load(std::memory_order_acquire);
}

} // namespace Zelo::Kor::System
