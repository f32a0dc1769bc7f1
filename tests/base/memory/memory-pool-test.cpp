/*
 * Checks the per-thread memory pools: one kind hands out zeroed blocks of a fixed size, the other
 * built objects of one type. Both grow by eight, and when the free list reaches 24 they trim it to
 * eight and move the rest to a reserve that serves the next growth. The tests follow blocks and
 * objects through hand-out, return, trimming, reuse, thread end and process shutdown, using live
 * counters and address comparisons. Exact counts need a thread without pools, because the main
 * thread's pools carry over from test to test.
 */
#include "base/memory/memory-pool-active.hpp"
#include "base/memory/memory-pool-unified.hpp"
#include "base/memory/pointer-x.hpp"
#include "base/memory/pointer.hpp"
#include "base/memory/process-registry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Zelo::Kor::ManagedMemory;

namespace {

// Runs a check on a thread of its own, so that it starts with no pools.
template <class F> void onFreshThread(F check) {
    // Joining first means that the thread's pools are gone when this returns, so callers can check
    // afterwards what the thread's end released.
    std::thread(check).join();
}

// Counts its living instances, to show when a pooled object lets go of what it held. The counter
// is atomic because instances come and go on several threads.
struct Counted : Object {
    static inline std::atomic<int> live{0};
    Counted() { ++live; }
    Counted(const Counted&) = delete;
    ~Counted() { --live; }
};

// Lives on the plain heap, outside the pools. The last release calls deleteMemory with memoryThis,
// so both must be set before a pointer takes the object.
Counted* makeCounted() {
    auto* counted = new Counted;
    counted->deleteMemory = [](void* memoryThis) { delete static_cast<Counted*>(memoryThis); };
    counted->memoryThis = counted;
    return counted;
}

// Has one member of each sort that a return to the pool must clear: a plain value, a counted
// pointer and a link that knows its owner. The live counter includes objects that wait in a pool,
// since these stay built.
struct Item : Object {
    static inline std::atomic<int> live{0};
    int value = 0;
    TPointer<Counted> held;
    TPointerX<Item> link{this};
    Item() { ++live; }
    Item(const Item&) = delete;
    ~Item() { --live; }
};

struct ResetItem : Object {
    static inline int resets = 0;
    int value = 0;
    // The typed pool calls this when an object comes back, in place of its usual way of resetting
    // it.
    void memoryPoolReset() {
        ++resets;
        value = 0;
    }
};

// Needs a constructor argument, so it is built in a raw block by newObject and destroyed on its
// return.
struct Widget : Object {
    static inline int destroyed = 0;
    int width;
    explicit Widget(int w) : width(w) {}
    ~Widget() { ++destroyed; }
};

using Raw = TMemoryPoolUnifiedThreadImplement<200>;
using Items = TMemoryPoolActiveThreadImplement<Item>;

TEST(MemoryPoolTest, FirstHandOutGrowsByEightAndLeavesSeven) {
    onFreshThread([] {
        void* block = Raw::newMemory();
        ASSERT_NE(Raw::threadPool(), nullptr);
        // The first request finds an empty pool, which grows by eight and hands out one.
        EXPECT_EQ(Raw::threadPool()->freeCount, 7);
        Raw::deleteMemory(block);

        TPointer<Item> item = Items::newMemory();
        EXPECT_EQ(Items::threadPool()->freeCount, 7);
        EXPECT_EQ(Items::BlockPool::threadPool()->freeCount, 0); // all eight became items
    });
}

TEST(MemoryPoolTest, TwentyFourthFreeTrimsToEight) {
    onFreshThread([] {
        std::vector<void*> blocks;
        std::vector<Item*> items;
        // Three growths of eight are used up exactly, so both free lists stand at zero before the
        // first return.
        for (int i = 0; i < 24; ++i) {
            blocks.push_back(Raw::newMemory());
            items.push_back(Items::newMemory());
        }
        ASSERT_EQ(Raw::threadPool()->freeCount, 0);
        for (int i = 0; i < 24; ++i) {
            Raw::deleteMemory(blocks[i]);
            Items::deleteMemory(items[i]);
            // After 23 returns nothing has been trimmed yet; the next one makes 24, of which eight
            // stay and sixteen move to the reserve.
            if (i == 22) {
                EXPECT_EQ(Raw::threadPool()->freeCount, 23);
                EXPECT_EQ(Items::threadPool()->freeCount, 23);
            }
        }
        EXPECT_EQ(Raw::threadPool()->freeCount, 8);
        EXPECT_EQ(Items::threadPool()->freeCount, 8);
        // The typed pool kept its sixteen nodes, built and reset, in its reserve: none went back
        // to its size class.
        EXPECT_EQ(Items::threadPool()->reserveCount, 16u);
        EXPECT_EQ(Items::BlockPool::threadPool()->freeCount, 0);
    });
}

// The next burst takes the kept nodes back as they are, reset and not built again; the thread's
// end destroys those that still wait.
TEST(MemoryPoolTest, TrimmedTypedNodesServeTheNextBurstAndGoAtThreadEnd) {
    // Taken before the thread starts, because objects that wait in the main thread's pools count
    // as live too.
    const int liveBefore = Item::live;
    onFreshThread([] {
        std::vector<Item*> items;
        for (int i = 0; i < 24; ++i) {
            items.push_back(Items::newMemory());
            items.back()->value = i + 1;
        }
        for (Item* item : items) {
            Items::deleteMemory(item);
        }
        ASSERT_EQ(Items::threadPool()->reserveCount, 16u);
        // All 24 objects are back in the pool but still built, so an unchanged count after the
        // second burst shows that no new one was constructed.
        const int built = Item::live;
        std::vector<Item*> again;
        for (int i = 0; i < 24; ++i) {
            again.push_back(Items::newMemory());
            EXPECT_NE(std::find(items.begin(), items.end(), again.back()), items.end());
            EXPECT_EQ(again.back()->value, 0);
        }
        EXPECT_EQ(Item::live, built);
        // The eight free objects and the sixteen in reserve cover the 24 requests exactly.
        EXPECT_EQ(Items::threadPool()->reserveCount, 0u);
        for (Item* item : again) {
            Items::deleteMemory(item);
        }
        EXPECT_EQ(Items::threadPool()->reserveCount, 16u);
    });
    EXPECT_EQ(Item::live, liveBefore);
}

// Trimmed blocks wait in a bounded reserve: the next growth takes them back, zeroed, before it
// asks the heap, and what the reserve has no room for goes to the heap.
TEST(MemoryPoolTest, TrimmedBlocksServeTheNextBurst) {
    onFreshThread([] {
        std::vector<void*> blocks;
        for (int i = 0; i < 24; ++i) {
            blocks.push_back(Raw::newMemory());
            // Dirties the whole block, so that the zeros found later at both its ends must come
            // from the pool.
            std::memset(blocks.back(), 0xCD, 200);
        }
        for (void* block : blocks) {
            Raw::deleteMemory(block);
        }
        MemoryPool& pool = *Raw::threadPool();
        EXPECT_EQ(pool.freeCount, 8);
        EXPECT_EQ(pool.reserveCount, 16u);
        std::vector<unsigned char*> again;
        for (int i = 0; i < 24; ++i) {
            again.push_back(static_cast<unsigned char*>(Raw::newMemory()));
            EXPECT_NE(std::find(blocks.begin(), blocks.end(), again.back()), blocks.end());
            EXPECT_EQ(again.back()[0], 0);
            EXPECT_EQ(again.back()[199], 0);
        }
        EXPECT_EQ(pool.reserveCount, 0u);
        for (unsigned char* block : again) {
            Raw::deleteMemory(block);
        }

        // The reserve is bounded in bytes, so the number of blocks it holds depends on their size.
        // A hundred blocks more than that overfill it, and the free list still stays below the 24
        // that set off a trim.
        const std::size_t limit = MemoryPool::reserveBytes / Raw::blockSize;
        std::vector<void*> many;
        for (std::size_t i = 0; i < limit + 100; ++i) {
            many.push_back(Raw::newMemory());
        }
        for (void* block : many) {
            Raw::deleteMemory(block);
        }
        EXPECT_EQ(pool.reserveCount, limit);
        EXPECT_LE(pool.freeCount, 23);
    });
}

TEST(MemoryPoolTest, BlocksAreZeroedOnEveryHandOut) {
    void* block = Raw::newMemory();
    std::memset(block, 0xAB, 200);
    Raw::deleteMemory(block);
    auto* again = static_cast<unsigned char*>(Raw::newMemory());
    // The block returned last is handed out first; with another block the check for zeros would
    // say nothing about the dirt written above.
    ASSERT_EQ(again, block);
    EXPECT_EQ(std::vector<unsigned char>(again, again + 200), std::vector<unsigned char>(200, 0));
    Raw::deleteMemory(again);
}

// More than the region that serves a process's first blocks: the blocks from it and those from
// the heap after it are all zeroed, apart, and given back on every path (trims, thread end).
TEST(MemoryPoolTest, BlocksPastTheStartRegionComeFromTheHeap) {
    using Large = TMemoryPoolUnifiedThreadImplement<4096>;
    onFreshThread([] {
        std::vector<unsigned char*> blocks;
        for (int i = 0; i < 200; ++i) {
            auto* block = static_cast<unsigned char*>(Large::newMemory());
            ASSERT_EQ(std::count(block, block + 4096, 0), 4096);
            // Values 1 to 200 fit in a byte and differ for each block, so the second loop would
            // notice two blocks that overlap.
            std::memset(block, i + 1, 4096);
            blocks.push_back(block);
        }
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(std::count(blocks[i], blocks[i] + 4096, static_cast<unsigned char>(i + 1)), 4096);
        }
        for (unsigned char* block : blocks) {
            Large::deleteMemory(block);
        }
    });
}

TEST(MemoryPoolTest, TypedObjectHandedOutAgainHoldsNothingOfBefore) {
    TPointer<Item> neighbour = Items::newMemory();
    Item* first;
    {
        TPointer<Item> item = Items::newMemory();
        // A bare address, kept to recognise the object after its return without holding a count on
        // it.
        first = item.get();
        item->value = 42;
        item->held = makeCounted();
        // Enters the link in the neighbour's list; if the return left it there, the neighbour
        // would point into a pooled object.
        item->link = neighbour.get();
        EXPECT_EQ(Counted::live, 1);
    }
    EXPECT_EQ(Counted::live, 0);                 // what it held was released on return
    EXPECT_EQ(neighbour->pointerXList, nullptr); // and its member unlinked
    TPointer<Item> again = Items::newMemory();
    ASSERT_EQ(again.get(), first);
    EXPECT_EQ(again->value, 0);
    EXPECT_EQ(again->held.get(), nullptr);
    EXPECT_EQ(again->link.get(), nullptr);
    // The reset must give the link its owner again, not just clear its target.
    EXPECT_EQ(again->link.getOwner(), again.get());
    EXPECT_EQ(again->referenceCount, 1);
    EXPECT_EQ(again->deleteMemory, &Items::deleteMemory);
}

TEST(MemoryPoolTest, ResetHookReplacesReconstruction) {
    using Pool = TMemoryPoolActiveThreadImplement<ResetItem>;
    TPointer<ResetItem> item = Pool::newMemory();
    item->value = 7;
    // The returned object stays built in the pool, so it can still be read through the bare
    // pointer.
    ResetItem* raw = item.get();
    item.reset();
    EXPECT_EQ(ResetItem::resets, 1);
    EXPECT_EQ(raw->value, 0);
}

TEST(MemoryPoolTest, ClassAllocatorBuildsAndDestroysInBlocks) {
    using Pool = TMemoryPoolUnifiedThreadImplement<sizeof(Widget)>;
    TPointer<Widget> widget = Pool::newObject<Widget>(384);
    EXPECT_EQ(widget->width, 384);
    // Read while the widget is out, so its return must add exactly one block; the destructor has
    // to run as well, since this pool keeps raw memory and not objects.
    const int freeBefore = Pool::threadPool()->freeCount;
    widget.reset();
    EXPECT_EQ(Widget::destroyed, 1);
    EXPECT_EQ(Pool::threadPool()->freeCount, freeBefore + 1);
}

TEST(MemoryPoolTest, FreeOnThreadWithoutPoolRegistersItThere) {
    using Pool = TMemoryPoolUnifiedThreadImplement<328>;
    void* block = Pool::newMemory();
    const int ownFree = Pool::threadPool()->freeCount;
    onFreshThread([block] {
        ASSERT_EQ(Pool::threadPool(), nullptr);
        // A block goes to the pool of the thread that frees it, not to the one it came from. That
        // thread has no pool yet, so this call has to create it.
        Pool::deleteMemory(block);
        ASSERT_NE(Pool::threadPool(), nullptr);
        EXPECT_EQ(Pool::threadPool()->freeCount, 1);
    });
    // The thread that handed the block out does not get it back.
    EXPECT_EQ(Pool::threadPool()->freeCount, ownFree);
}

TEST(MemoryPoolTest, ThreadExitReleasesEveryPooledObject) {
    const int before = Item::live;
    onFreshThread([before] {
        // The vector ends before the thread does: its items return to the pool first, releasing
        // what they held, and the thread's end then destroys the pooled items.
        std::vector<TPointer<Item>> items;
        for (int i = 0; i < 30; ++i) {
            items.push_back(Items::newMemory());
            items.back()->held = makeCounted();
        }
        EXPECT_GT(Item::live, before);
    });
    EXPECT_EQ(Item::live, before);
    EXPECT_EQ(Counted::live, 0);
}

// No test may take memory from the pool of this type or from that of size 4093: the errors below
// appear only while no thread has registered the class.
struct NeverPooled : Object {};

TEST(MemoryPoolTest, FreeIntoUnregisteredClassNamesThePoolClass) {
    struct Case {
        void (*free)(void*);
        std::string poolName;
    };
    // The expected names hold the full template arguments as the compiler spells them, such as
    // "4093ul", so renaming or moving a class changes them.
    const Case cases[] = {
        {&TMemoryPoolUnifiedThreadImplement<4093>::deleteMemory,
         "Zelo::Kor::ManagedMemory::TMemoryPoolUnifiedThreadImplement<4093ul>"},
        {&TMemoryPoolActiveThreadImplement<NeverPooled>::deleteMemory,
         "Zelo::Kor::ManagedMemory::TMemoryPoolActiveThreadImplement<(anonymous namespace)::NeverPooled>"},
    };
    // Serves only as an address to pass; both calls must throw before they take it in.
    NeverPooled object;
    for (const Case& each : cases) {
        try {
            each.free(&object);
            ADD_FAILURE() << "no error for " << each.poolName;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), "deleteMemory without initialization " + each.poolName);
        }
    }
    EXPECT_EQ(TMemoryPoolUnifiedThreadImplement<4093>::deleteMemoryErrorText(),
              "deleteMemory without initialization " + cases[0].poolName);
}

// After process exit has begun, pools hand out and take back heap blocks, so objects
// destroyed by late static destructors neither crash nor leak.
TEST(MemoryPoolDeathTest, PoolsFallBackToHeapAfterShutdown) {
    // The statement runs in a child process, so the shutdown does not reach the other tests. One
    // object is handed out before the shutdown and returned after it; the block and the other
    // object come and go wholly after it. Exit code 0 also needs a live count of zero, which
    // includes the spare items that the first growth built.
    EXPECT_EXIT(
        {
            TPointer<Item> survivor = Items::newMemory();
            registryShutdown();
            void* block = Raw::newMemory();
            Raw::deleteMemory(block);
            TPointer<Item> late = Items::newMemory();
            late.reset();
            survivor.reset();
            std::exit(registryIsShutDown() && Item::live == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
