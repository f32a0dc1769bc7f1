/*
 * Takes Thread through its life: start, a second start, join, destruction and the choice of stack
 * size. The procedures receive a ThreadRun and talk to the test through its atomics, while the
 * test releases them by a flag and polls for results. Two states are kept apart throughout: the id
 * is nonzero only until the procedure has returned, whereas the thread stays held until it is
 * joined.
 */
#include "base/system/thread.hpp"

#include "base/memory/singleton-thread.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>

#include <pthread.h>
#include <thread>

using Zelo::Kor::System::Thread;

namespace {

// Must outlive the thread that uses it, so tests declare it before their Thread. The plain pointer
// is set before start and not changed afterwards.
struct ThreadRun {
    std::atomic<bool> release{false};
    std::atomic<int> calls{0};
    std::atomic<std::uint32_t> idSeen{0};
    Thread* thread = nullptr;
};

// Stores the id first and counts last, so a call shows in calls only once the procedure has been
// released. Without a thread pointer the id stays 0.
void waitForRelease(void* argument) {
    auto* run = static_cast<ThreadRun*>(argument);
    run->idSeen = run->thread ? run->thread->getThreadId() : 0;
    while (!run->release)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ++run->calls;
}

void countCall(void* argument) {
    ++static_cast<ThreadRun*>(argument)->calls;
}

// Polls for five seconds or a little more, and asks once more at the end so that the last sleep is
// not wasted.
bool waitUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < 5000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}

struct CountedSingleton : Zelo::Kor::ManagedMemory::Object {
    static inline std::atomic<int> built{0};
    static inline std::atomic<int> destroyed{0};
    CountedSingleton() { ++built; }
    ~CountedSingleton() { ++destroyed; }
};

void useSingleton(void*) {
    Zelo::Kor::ManagedMemory::TSingletonThread<CountedSingleton>::instance();
}

} // namespace

TEST(Thread, IdIsSetWhileTheProcedureRuns) {
    ThreadRun run;
    Thread thread;
    run.thread = &thread;
    EXPECT_FALSE(thread.isHeld());
    EXPECT_EQ(thread.getThreadId(), 0u);
    ASSERT_TRUE(thread.start(waitForRelease, &run));
    EXPECT_TRUE(thread.isHeld());
    EXPECT_NE(thread.getThreadId(), 0u);
    // start may return before the procedure has stored its id, so the comparison has to wait.
    ASSERT_TRUE(waitUntil([&] { return run.idSeen != 0; }));
    EXPECT_EQ(run.idSeen, thread.getThreadId());

    run.release = true;
    // The thread clears its id itself when the procedure has returned; it is still held.
    EXPECT_TRUE(waitUntil([&] { return thread.getThreadId() == 0; }));
    EXPECT_TRUE(thread.isHeld());
    thread.join();
    EXPECT_FALSE(thread.isHeld());
    EXPECT_EQ(run.calls, 1);
}

TEST(Thread, SecondStartJoinsTheFirstRun) {
    ThreadRun first, second;
    Thread thread;
    ASSERT_TRUE(thread.start(waitForRelease, &first));
    // The release must come from another thread, since this one is blocked in the second start
    // until the first run ends.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        first.release = true;
    });
    ASSERT_TRUE(thread.start(countCall, &second));
    // start returned only after the first run ended.
    EXPECT_EQ(first.calls, 1);
    releaser.join();
    thread.join();
    EXPECT_EQ(second.calls, 1);
}

TEST(Thread, DestructionJoinsOrDoesNothing) {
    { Thread neverStarted; }
    ThreadRun run;
    {
        Thread thread;
        ASSERT_TRUE(thread.start(countCall, &run));
        // Waiting for id 0 makes the destructor meet a thread that has ended but is still held.
        ASSERT_TRUE(waitUntil([&] { return thread.getThreadId() == 0; }));
    }
    EXPECT_EQ(run.calls, 1);
    {
        Thread thread;
        // Set in advance, so the procedure can end by itself while the destructor waits. The same
        // run then counts 2.
        run.release = true;
        ASSERT_TRUE(thread.start(waitForRelease, &run));
    }
    EXPECT_EQ(run.calls, 2);
}

TEST(Thread, PerThreadObjectsEndWithTheProcedure) {
    // The counters are static and last for the whole process, so only their growth is compared.
    int builtBefore = CountedSingleton::built, destroyedBefore = CountedSingleton::destroyed;
    Thread thread;
    ASSERT_TRUE(thread.start(useSingleton, nullptr));
    thread.join();
    EXPECT_EQ(CountedSingleton::built, builtBefore + 1);
    EXPECT_EQ(CountedSingleton::destroyed, destroyedBefore + 1);
}

namespace {

// On failure the caller's size stays 0, which fails the check for the least size.
void recordStackSize(void* argument) {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) {
        return;
    }
    pthread_attr_getstacksize(&attributes, static_cast<std::size_t*>(argument));
    pthread_attr_destroy(&attributes);
}

} // namespace

// A thread gets the stack it asks for, whatever the process's limit says; a size the system
// refuses starts nothing.
TEST(Thread, StackSizeIsTheOneAskedFor) {
    // 1 MiB and 24 MiB: the accepted ranges do not overlap, so one fixed default size could not
    // pass both.
    for (const std::size_t asked : {std::size_t{1} << 20, std::size_t{24} << 20}) {
        std::size_t seen = 0;
        Thread thread;
        ASSERT_TRUE(thread.start(recordStackSize, &seen, asked));
        thread.join();
        EXPECT_GE(seen, asked);
        EXPECT_LT(seen, asked + (std::size_t{1} << 20));
    }
    Thread refused;
    std::size_t seen = 0;
    // One byte is below the smallest stack that pthreads accept.
    EXPECT_FALSE(refused.start(recordStackSize, &seen, 1));
    EXPECT_FALSE(refused.isHeld());
    EXPECT_EQ(refused.getThreadId(), 0u);
}
