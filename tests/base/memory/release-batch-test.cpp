#include "base/memory/release-batch.hpp"

#include "base/memory/managed-object.hpp"
#include "base/memory/memory-pool-active.hpp"
#include "base/memory/pointer-x.hpp"
#include "base/memory/pointer.hpp"
#include "base/memory/thread-memory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <set>
#include <thread>
#include <vector>

using namespace Zelo::Kor::ManagedMemory;

namespace {

std::set<const void*> freedNodes;

// A value with two member links; one that holds an outside resource engages its hold.
struct Node : Object {
    TPointerX<Node> next{this};
    TPointerX<Node> other{this};
    OutsideResourceHold resource;
};

void deleteNode(void* memoryThis) {
    freedNodes.insert(memoryThis);
    delete static_cast<Node*>(memoryThis);
}

Node* makeNode() {
    auto* node = new Node;
    node->deleteMemory = &deleteNode;
    node->memoryThis = node;
    return node;
}

// Loss checks of the test's thread may wait for a batch while it lives.
class DeferredScope {
public:
    DeferredScope() noexcept { deferredReleaseBegin(); }
    ~DeferredScope() { deferredReleaseEnd(); }
    DeferredScope(const DeferredScope&) = delete;
    DeferredScope& operator=(const DeferredScope&) = delete;
};

std::size_t waitingCount() {
    return threadMemory.scratch == nullptr ? 0 : threadMemory.scratch->lossCandidates.size();
}

// Each test runs in a thread of its own, so that no earlier test's tallies or waiting values
// carry over, and thread exit must leave nothing behind.
template <typename Body> void inThread(Body&& body) {
    std::thread([&] {
        freedNodes.clear();
        body();
    }).join();
}

// The values the exact rule keeps: reached from a held value through given links.
std::vector<bool> keptByRule(const std::vector<int>& holds, const std::vector<std::pair<int, int>>& links) {
    std::vector<bool> kept(holds.size(), false);
    std::vector<int> work;
    for (std::size_t i = 0; i < holds.size(); ++i) {
        if (holds[i] > 0) {
            kept[i] = true;
            work.push_back(static_cast<int>(i));
        }
    }
    while (!work.empty()) {
        const int owner = work.back();
        work.pop_back();
        for (const int target : {links[owner].first, links[owner].second}) {
            if (target >= 0 && !kept[target]) {
                kept[target] = true;
                work.push_back(target);
            }
        }
    }
    return kept;
}

// Links `owner` to `target` through `hops` plain values in between (0: directly), so that
// the keeper of a value may lie beyond the short search of the loss check.
Node* linkThrough(TPointerX<Node>& member, Node* target, int hops, std::size_t& made) {
    Node* first = target;
    for (int i = 0; i < hops; ++i) {
        Node* hop = makeNode();
        hop->next = first;
        first = hop;
        ++made;
    }
    member = first;
    return first;
}

// Random graphs released hold by hold with deferral on, some with values that hold an
// outside resource, their links direct or through long chains. After every release: nothing
// the exact rule keeps is gone and kept values keep their members; a resource value is gone
// exactly when the rule says; while one lives every release is exact; after a batch,
// exactly what the rule drops is gone.
TEST(ReleaseBatch, DeferredReleasesAgreeWithTheExactRuleOnRandomGraphs) {
    inThread([] {
        DeferredScope scope;
        std::mt19937 random(20261219);
        constexpr int size = 9;
        for (int round = 0; round < 1500; ++round) {
            freedNodes.clear();
            std::vector<Node*> nodes;
            std::vector<TPointer<Node>> holds;
            std::vector<int> holdCounts(size, 1);
            std::vector<std::pair<int, int>> links(size, {-1, -1});
            std::vector<std::pair<Node*, Node*>> firstHops(size, {nullptr, nullptr});
            std::vector<bool> holdsResource(size, false);
            std::size_t made = size;
            for (int i = 0; i < size; ++i) {
                nodes.push_back(makeNode());
                holds.emplace_back(nodes.back());
            }
            auto hops = [&random] { return random() % 3 == 0 ? 12 : 0; };
            for (int i = 0; i < size; ++i) {
                if (random() % 4 != 0) {
                    links[i].first = static_cast<int>(random() % size);
                    firstHops[i].first = linkThrough(nodes[i]->next, nodes[links[i].first], hops(), made);
                }
                if (random() % 3 == 0) {
                    links[i].second = static_cast<int>(random() % size);
                    firstHops[i].second = linkThrough(nodes[i]->other, nodes[links[i].second], hops(), made);
                }
                if (round % 3 == 0 && random() % 5 == 0) {
                    holdsResource[i] = true;
                    nodes[i]->resource.engage();
                }
            }
            std::vector<int> order(size);
            for (int i = 0; i < size; ++i) {
                order[i] = i;
            }
            std::shuffle(order.begin(), order.end(), random);
            for (const int released : order) {
                holds[released].reset();
                holdCounts[released] = 0;
                // A batch now and then, with values still kept: after it the rule holds exactly.
                const bool judged = random() % 2 == 0;
                if (judged) {
                    releaseDeferredNow();
                }
                const std::vector<bool> kept = keptByRule(holdCounts, links);
                bool resourceLives = false;
                for (int i = 0; i < size; ++i) {
                    resourceLives |= holdsResource[i] && freedNodes.count(nodes[i]) == 0;
                }
                for (int i = 0; i < size; ++i) {
                    const bool freed = freedNodes.count(nodes[i]) != 0;
                    if (kept[i]) {
                        ASSERT_FALSE(freed) << "round " << round;
                        ASSERT_EQ(nodes[i]->next.get(), firstHops[i].first);
                        ASSERT_EQ(nodes[i]->other.get(), firstHops[i].second);
                    } else if (judged || holdsResource[i] || resourceLives) {
                        ASSERT_TRUE(freed) << "round " << round << " value " << i;
                    }
                }
            }
            releaseDeferredNow();
            ASSERT_EQ(freedNodes.size(), made) << "round " << round;
            ASSERT_EQ(threadMemory.outsideResourceHolds, 0);
        }
    });
}

// Walking a long chain whose keeper is at its head: the released values wait rather than
// walk back to the head at every step, and the batches keep every one of them.
TEST(ReleaseBatch, WalkingALongChainKeepsItAndItsDropFreesIt) {
    inThread([] {
        constexpr std::size_t length = 20000;
        DeferredScope scope;
        TPointer<Node> head = makeNode();
        {
            TPointer<Node> last = head;
            for (std::size_t i = 1; i < length; ++i) {
                Node* node = makeNode();
                last->next = node;
                last = node;
            }
        }
        for (int round = 0; round < 3; ++round) {
            std::size_t seen = 0;
            for (TPointer<Node> node = head; node; node = node->next.get()) {
                ++seen;
            }
            EXPECT_EQ(seen, length);
        }
        releaseDeferredNow();
        EXPECT_TRUE(freedNodes.empty());
        EXPECT_EQ(waitingCount(), 0u);
        head.reset();
        releaseDeferredNow();
        EXPECT_EQ(freedNodes.size(), length);
    });
}

// A pooled ring node, so that the pools' tally of live values sees it.
struct RingNode : Object {
    TPointerX<RingNode> next{this};
    TPointerX<RingNode> previous{this};
};
using RingPool = TMemoryPoolActiveThreadImplement<RingNode>;

// Rings dropped one after another wait for a batch, but what waits never grows past a small
// factor of one ring.
TEST(ReleaseBatch, DroppedRingsGoInBatchesWithinASmallFactorOfTheLiveValues) {
    inThread([] {
        constexpr std::int64_t ringSize = 6000;
        DeferredScope scope;
        const std::int64_t before = threadMemory.pooledObjects;
        std::int64_t peak = 0;
        for (int round = 0; round < 20; ++round) {
            TPointer<RingNode> first = RingPool::newMemory();
            TPointer<RingNode> last = first;
            for (std::int64_t i = 1; i < ringSize; ++i) {
                TPointer<RingNode> node = RingPool::newMemory();
                node->previous = last.get();
                last->next = node.get();
                last = node;
            }
            last->next = first.get();
            first->previous = last.get();
            last.reset();
            // A walk backwards leaves values whose keeper is far.
            for (TPointer<RingNode> node = first->previous.get(); node != first;
                 node = node->previous.get()) {
            }
            first.reset();
            peak = std::max(peak, threadMemory.pooledObjects - before);
        }
        EXPECT_LE(peak, 3 * ringSize + 4096);
        releaseDeferredNow();
        EXPECT_EQ(threadMemory.pooledObjects, before);
    });
}

// A resource at the end of a long chain of plain values goes at the very release that cuts
// the chain off, and taking a resource first judges whatever waits.
TEST(ReleaseBatch, ResourceBehindALongChainGoesAtItsExactMoment) {
    inThread([] {
        DeferredScope scope;
        TPointer<Node> garbage = makeNode();
        garbage->next = garbage.get();
        garbage->other = makeNode();
        garbage->other->next = garbage.get();
        Node* waiting = garbage.get();
        garbage.reset();
        ASSERT_EQ(waitingCount(), 1u);
        ASSERT_EQ(freedNodes.size(), 0u);

        TPointer<Node> keeper = makeNode();
        Node* resource = makeNode();
        resource->resource.engage();
        EXPECT_EQ(waitingCount(), 0u);
        EXPECT_EQ(freedNodes.count(waiting), 1u);
        freedNodes.clear();

        Node* last = keeper.get();
        for (int i = 0; i < 500; ++i) {
            Node* node = makeNode();
            last->next = node;
            node->other = last; // every value in a cycle with its neighbour
            last = node;
        }
        last->next = resource;
        keeper->next.reset();
        EXPECT_EQ(freedNodes.size(), 501u);
        EXPECT_EQ(freedNodes.count(resource), 1u);
        EXPECT_EQ(threadMemory.outsideResourceHolds, 0);
    });
}

// A value taken ahead of its loss (a frame's function about to be dropped and linked again)
// waits with its links in place: the drops until the batch free nothing, and the batch frees
// it only when the rule says. A value the drop would free, a counted one, and any value
// while an outside resource lives are left to the usual check, as is a root; a count's drop is
// spared when a link holds the value.
TEST(ReleaseBatch, ValueHeldUntilTheBatchGoesAsTheRuleSays) {
    for (const bool keptAfter : {true, false}) {
        inThread([keptAfter] {
            DeferredScope scope;
            TPointer<Node> keeper = makeNode();
            TPointer<Node> frame = makeNode();
            Node* value = makeNode();
            keeper->next = value;
            frame->next = value;
            // Taken on the third offer only: a value of a single use is checked at once.
            for (const bool taken : {false, false, true, true}) {
                ASSERT_EQ(ReleaseBatch::holdWhenDroppedOften(value, &frame->next), taken);
            }
            EXPECT_EQ(waitingCount(), 1u);
            frame->next.reset();
            frame->next = value;
            frame->next.reset();
            if (!keptAfter) {
                keeper->next.reset();
            }
            EXPECT_TRUE(freedNodes.empty());
            releaseDeferredNow();
            EXPECT_EQ(waitingCount(), 0u);
            EXPECT_EQ(freedNodes.count(value), keptAfter ? 0u : 1u);
            if (keptAfter) {
                EXPECT_EQ(value->referenceCount, 0);
                keeper->next.reset();
                EXPECT_EQ(freedNodes.count(value), 1u);
            }
        });
    }
    inThread([] {
        DeferredScope scope;
        TPointer<Node> keeper = makeNode();
        TPointer<Node> counted = makeNode();
        Node* single = makeNode();
        keeper->next = single;
        keeper->other = counted.get();
        EXPECT_FALSE(ReleaseBatch::holdUntilBatch(single, &keeper->next));
        EXPECT_FALSE(ReleaseBatch::holdUntilBatch(counted.get()));
        Node root; // no deleteMemory: a root, never freed by a release
        keeper->other = &root;
        EXPECT_FALSE(ReleaseBatch::holdUntilBatch(&root));
        keeper->other = counted.get();
        Node* shared = makeNode();
        counted->next = shared;
        counted->other = shared;
        Node* resource = makeNode();
        keeper->next = resource;
        resource->resource.engage();
        EXPECT_FALSE(ReleaseBatch::holdUntilBatch(shared));
        EXPECT_EQ(waitingCount(), 0u);
        counted->next.reset();
        counted->other.reset();
        EXPECT_EQ(freedNodes.count(shared), 1u);
        EXPECT_EQ(freedNodes.count(single), 1u);
    });
    inThread([] {
        DeferredScope scope;
        TPointer<Node> keeper = makeNode();
        Node* method = makeNode();
        keeper->next = method;
        ASSERT_TRUE(ReleaseBatch::holdUntilBatch(method));
        TPointer<Node> hold = method;
        hold.reset();
        EXPECT_TRUE(freedNodes.empty());
        keeper->next.reset();
        releaseDeferredNow();
        EXPECT_EQ(freedNodes.count(method), 1u);
    });
}

} // namespace

namespace {

// A waiting value that its owner destroys outright, not by a release, leaves the candidate
// list, so the next batch never reads freed memory.
TEST(ReleaseBatch, WaitingValueDestroyedOutrightLeavesTheBatch) {
    inThread([] {
        DeferredScope scope;
        TPointer<Node> held = makeNode();
        Node* partner = makeNode();
        held->next = partner;
        partner->next = held.get();
        Node* waiting = held.get();
        held.reset();
        ASSERT_EQ(waitingCount(), 1u);
        delete waiting;
        EXPECT_EQ(freedNodes, std::set<const void*>{partner});
        releaseDeferredNow();
        EXPECT_EQ(waitingCount(), 0u);
        EXPECT_EQ(freedNodes.size(), 1u);
    });
}

} // namespace
