/*
 * Tests the per-thread slot registry and the thread and process singletons built on it. A key gets
 * a slot index that threads share, while the value under it belongs to one thread and is destroyed
 * when that thread ends, by level. Most cases run their steps in a short-lived std::thread, so
 * join() doubles as the point where thread exit has finished and its effects can be checked.
 * Counters and logs are static and outlive those threads, so tests clear them, compare with a
 * baseline or use a type of their own.
 */
#include "base/memory/memory-pool-active.hpp"
#include "base/memory/pointer.hpp"
#include "base/memory/process-registry.hpp"
#include "base/memory/singleton-process.hpp"
#include "base/memory/singleton-thread.hpp"
#include "base/memory/thread-memory.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <latch>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Zelo::Kor::ManagedMemory;

namespace {

TEST(RegistryTest, SlotArrayGrowsInStepsOfEightKeepingEntries) {
    std::thread([] {
        threadMemoryBegin();
        ASSERT_EQ(threadMemory.slotCount, 8u);
        int marker = 0;
        threadMemory.slots[5] = &marker;
        // Pairs of slot index and expected count, run in order on the same array. Index 7 still
        // fits in 8, index 8 needs a ninth slot and gives 16, and 40 skips steps, going from 24
        // straight to 48.
        const std::uint32_t cases[][2] = {{7, 8}, {8, 16}, {15, 16}, {16, 24}, {40, 48}};
        for (const auto& [index, count] : cases) {
            threadSlotsGrow(index);
            EXPECT_EQ(threadMemory.slotCount, count) << "index " << index;
        }
        EXPECT_EQ(threadMemory.slots[5], &marker);
        threadMemory.slots[5] = nullptr;
        threadMemoryEnd();
        EXPECT_EQ(threadMemory.slotCount, 0u);
    }).join();
}

TEST(RegistryTest, KeyIsSharedByThreadsAndTakenOncePerThread) {
    static std::atomic<std::uint32_t> slotIndex{0};
    static const char* const name = "registry-test shared key";
    // The two threads run one after the other, each joined before the next starts, so the plain
    // array needs no lock.
    std::uint32_t seen[2] = {};
    for (std::uint32_t& index : seen) {
        std::thread([&index] {
            EXPECT_TRUE(threadRegisterKey(name, slotIndex));
            // A second registration in the same thread is refused, yet the next thread gets true
            // again although slotIndex is already set.
            EXPECT_FALSE(threadRegisterKey(name, slotIndex));
            index = slotIndex.load();
            threadRegisterAbort(index);
        }).join();
    }
    // Zero means "no slot", as the lookup of an unknown name below shows, so a real index must
    // differ from it.
    EXPECT_NE(seen[0], 0u);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(registrySlotIndexOf(name), seen[0]);
    EXPECT_EQ(registrySlotIndexOf("registry-test never registered"), 0u);
}

std::mutex orderLock;
std::vector<int> destroyOrder;

// The id is a template argument because a destroy callback is a plain function pointer that
// receives only the instance.
template <int Id> void recordDestroy(void*) {
    std::lock_guard guard(orderLock);
    destroyOrder.push_back(Id);
}

// Registers entries of every level; each destroy records its id.
void registerEveryLevel() {
    // Static, so the second thread registers the same names with the indices found by the first.
    static std::atomic<std::uint32_t> slots[5];
    static const char* const names[5] = {"order 0", "order 1a", "order 1b", "order 2", "order 3"};
    const std::uint32_t levels[5] = {0, 1, 1, 2, 3};
    const DestroyInstance destroys[5] = {&recordDestroy<0>, &recordDestroy<10>, &recordDestroy<11>,
                                         &recordDestroy<2>, &recordDestroy<3>};
    static int instance;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(threadRegisterKey(names[i], slots[i]));
        threadRegisterValue(slots[i].load(), levels[i], &instance, destroys[i]);
    }
}

TEST(RegistryTest, ThreadExitRunsLevelsThreeToZeroNewestFirst) {
    // Explicit entry and exit, and a thread that never entered and just ends.
    for (bool explicitCalls : {true, false}) {
        destroyOrder.clear();
        std::thread([explicitCalls] {
            if (explicitCalls) {
                threadMemoryBegin();
            }
            registerEveryLevel();
            if (explicitCalls) {
                threadMemoryEnd();
                // Checked inside the thread to show that the explicit call ran the entries, not
                // the thread's later exit.
                EXPECT_EQ(destroyOrder.size(), 5u);
            }
        }).join();
        // Registration order was 0, 10, 11, 2, 3. Levels run downwards, and within level 1 the
        // newer 11 precedes 10. Exactly five ids also shows that thread exit after an explicit end
        // repeats nothing.
        EXPECT_EQ(destroyOrder, (std::vector<int>{3, 2, 11, 10, 0})) << "explicit " << explicitCalls;
    }
}

struct Context : Object {
    static inline std::atomic<int> built{0};
    static inline std::atomic<int> destroyed{0};
    static inline std::atomic<bool> dependencyFirst{false};
    static void registerMemoryDependencies() { TMemoryPoolActiveThreadImplement<Context>::registerThread(); }
    Context() {
        ++built;
        // Records whether the pool registered as a dependency was already there when the
        // constructor ran.
        dependencyFirst = TMemoryPoolActiveThreadImplement<Context>::threadPool() != nullptr;
    }
    ~Context() { ++destroyed; }
};

TEST(RegistryTest, ThreadSingletonIsPerThreadAndOutlivesItsThreadWhileHeld) {
    Context* mine = TSingletonThread<Context>::instance();
    EXPECT_EQ(TSingletonThread<Context>::instance(), mine);
    EXPECT_EQ(mine->referenceCount, 1);
    EXPECT_TRUE(Context::dependencyFirst);
    // The baseline is taken after this thread's own instance exists, so only the second thread's
    // object counts below.
    const int builtBefore = Context::built;
    const int destroyedBefore = Context::destroyed;
    TPointer<Context> kept;
    std::thread([&kept, mine] {
        Context* theirs = TSingletonThread<Context>::instance();
        EXPECT_NE(theirs, mine);
        // The count goes from 1 to 2 here, thread exit gives back the singleton's own, and
        // kept.reset() drops the last.
        kept = theirs;
    }).join();
    EXPECT_EQ(Context::built, builtBefore + 1);
    EXPECT_EQ(Context::destroyed, destroyedBefore); // still held here
    kept.reset();
    EXPECT_EQ(Context::destroyed, destroyedBefore + 1);
}

struct Uncounted : Object {
    static constexpr bool singletonThreadCounted = false;
    static inline std::atomic<int> destroyed{0};
    ~Uncounted() { ++destroyed; }
};

TEST(RegistryTest, UncountedThreadSingletonIsDeletedAtThreadExitOnly) {
    std::thread([] {
        Uncounted* object = TSingletonThread<Uncounted>::instance();
        EXPECT_EQ(object->referenceCount, 0);
        EXPECT_EQ(object->deleteMemory, nullptr);
        // The count rises to 1 and falls back to 0, but with a null deleteMemory that release
        // doesn't delete the object.
        TPointer<Uncounted> held = object;
        held.reset();
        EXPECT_EQ(Uncounted::destroyed, 0);
    }).join();
    EXPECT_EQ(Uncounted::destroyed, 1);
}

struct Shared {
    static inline std::atomic<int> built{0};
    Shared() {
        ++built;
        // Keeps construction open long enough for the other threads to ask while it is still
        // running.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
};

TEST(RegistryTest, ProcessSingletonIsBuiltOnceUnderRace) {
    constexpr int threadCount = 32;
    std::latch start(threadCount);
    Shared* seen[threadCount] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&start, &seen, i] {
            // No thread goes on until all 32 have arrived, so the requests come nearly together.
            start.arrive_and_wait();
            seen[i] = TSingletonProcess<Shared>::instance();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(Shared::built, 1);
    for (Shared* each : seen) {
        EXPECT_EQ(each, seen[0]);
    }
    EXPECT_NE(seen[0], nullptr);
}

struct Fragile {
    static inline int attempts = 0;
    Fragile() {
        // Attempt 1 throws and attempt 2 succeeds. The plain int is enough because the requests
        // never overlap.
        if (++attempts == 1) {
            throw std::runtime_error("first start-up fails");
        }
    }
};

TEST(RegistryTest, FailedProcessSingletonIsBuiltByTheNextRequest) {
    EXPECT_THROW(TSingletonProcess<Fragile>::instance(), std::runtime_error);
    Fragile* built = nullptr;
    std::thread([&built] { built = TSingletonProcess<Fragile>::instance(); }).join();
    EXPECT_NE(built, nullptr);
    EXPECT_EQ(TSingletonProcess<Fragile>::instance(), built);
}

template <char Name> struct Announced {
    ~Announced() { std::fputc(Name, stderr); }
};

struct ThreadOwned : Object {
    ~ThreadOwned() { std::fputc('T', stderr); }
};

// std::exit destroys the calling thread's thread-local objects before static ones, hence T first,
// then B before A as the reverse of their creation. The letters go to stderr because EXPECT_EXIT
// matches its pattern against the child process's stderr.
TEST(RegistryDeathTest, ProcessExitEndsTheThreadThenSingletonsNewestFirst) {
    EXPECT_EXIT(
        {
            TSingletonProcess<Announced<'A'>>::instance();
            TSingletonProcess<Announced<'B'>>::instance();
            TSingletonThread<ThreadOwned>::instance();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "TBA$");
}

} // namespace
