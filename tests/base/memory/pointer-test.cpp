#include "base/memory/managed-object.hpp"
#include "base/memory/pointer-x.hpp"
#include "base/memory/pointer.hpp"
#include "base/memory/thread-memory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <random>
#include <set>
#include <vector>

using namespace Zelo::Kor::ManagedMemory;

namespace {

struct Node : Object {
    TPointerX<Node> next{this};
    TPointerX<Node> other{this};
};

std::vector<void*> freedLog;
std::size_t freedCount = 0;
std::set<void*> freedNodes;

void deleteNode(void* memoryThis) {
    ++freedCount;
    freedNodes.insert(memoryThis);
    if (freedLog.size() < 16) {
        freedLog.push_back(memoryThis);
    }
    delete static_cast<Node*>(memoryThis);
}

Node* makeNode() {
    auto* node = new Node;
    node->deleteMemory = &deleteNode;
    node->memoryThis = node;
    return node;
}

class PointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        freedLog.clear();
        freedCount = 0;
        freedNodes.clear();
    }
};

TEST_F(PointerTest, LastReleaseFreesOnceThroughMemoryThis) {
    Node* node = makeNode();
    TPointer<Node> first = node;
    TPointer<Node> second = first;
    EXPECT_EQ(node->referenceCount, 2);
    first.reset();
    EXPECT_EQ(freedCount, 0u);
    second.reset();
    ASSERT_EQ(freedLog, std::vector<void*>{node});
}

TEST_F(PointerTest, TwoObjectMemberCycleFreedOnLastRelease) {
    TPointer<Node> a = makeNode();
    TPointer<Node> b = makeNode();
    a->next = b.get();
    b->next = a.get();
    a.reset();
    EXPECT_EQ(freedCount, 0u);
    b.reset();
    EXPECT_EQ(freedCount, 2u);
}

TEST_F(PointerTest, RingOfThreeFreedEachOnce) {
    Node* nodes[3] = {makeNode(), makeNode(), makeNode()};
    TPointer<Node> held = nodes[0];
    nodes[0]->next = nodes[1];
    nodes[1]->next = nodes[2];
    nodes[2]->next = nodes[0];
    held.reset();
    ASSERT_EQ(freedLog.size(), 3u);
    for (Node* node : nodes) {
        EXPECT_EQ(std::count(freedLog.begin(), freedLog.end(), node), 1);
    }
}

TEST_F(PointerTest, ObjectLinkedFromRootStaysAliveWithWhatItLinks) {
    Node root; // no deleteMemory: a root
    {
        TPointer<Node> a = makeNode();
        TPointer<Node> b = makeNode();
        root.next = a.get();
        a->next = b.get();
    }
    EXPECT_EQ(freedCount, 0u);
    ASSERT_NE(root.next.get(), nullptr);
    EXPECT_EQ(root.next->referenceCount, 0);
    root.next.reset();
    EXPECT_EQ(freedCount, 2u);
}

TEST_F(PointerTest, ReleaseAtZeroKeepsCountAtZero) {
    Node root;
    TPointer<Node> a = makeNode();
    root.next = a.get();
    Node* raw = a.get();
    a.reset();
    raw->releaseReference();
    EXPECT_EQ(raw->referenceCount, 0);
    EXPECT_EQ(freedCount, 0u);
}

TEST_F(PointerTest, SelfAssignmentAndMemberOfLastHeldObjectStayValid) {
    TPointer<Node> a = makeNode();
    a = a;
    a = a.get();
    EXPECT_EQ(a->referenceCount, 1);
    EXPECT_EQ(freedCount, 0u);

    Node* b = makeNode();
    a->next = b;
    Node* oldA = a.get();
    a = a->next.get(); // the only holder of the old target takes its member's value
    EXPECT_EQ(freedLog, std::vector<void*>{oldA});
    EXPECT_EQ(a.get(), b);
    EXPECT_EQ(b->referenceCount, 1);
    EXPECT_EQ(b->pointerXList, nullptr);
}

TEST_F(PointerTest, RelinkToSameTargetChangesNothing) {
    TPointer<Node> a = makeNode();
    TPointer<Node> b = makeNode();
    a->next = b.get();
    a->other = b.get();
    PointerXNode* head = b->pointerXList;
    a->next = b.get();
    a->next = a->next;
    EXPECT_EQ(b->pointerXList, head);
    EXPECT_EQ(head, &a->other);
    EXPECT_EQ(head->next, &a->next);
    EXPECT_EQ(a->next->pointerXList, head);
    EXPECT_EQ(b->referenceCount, 1);
}

TEST_F(PointerTest, RootGoingAwayClearsMembersThatPointAtIt) {
    TPointer<Node> a = makeNode();
    {
        Node root;
        a->next = &root;
    }
    EXPECT_EQ(a->next.get(), nullptr);
}

// Chains a million nodes through members only; neither the freeing cascade nor the
// reachability walk may recurse once per node.
TEST_F(PointerTest, MillionObjectChainAndRingReleaseWithoutDeepRecursion) {
    constexpr std::size_t count = 1'000'000;
    for (bool ring : {false, true}) {
        freedCount = 0;
        Node* tail = makeNode();
        TPointer<Node> head = tail;
        for (std::size_t i = 1; i < count; ++i) {
            TPointer<Node> node = makeNode();
            node->next = head.get();
            head = node;
        }
        if (ring) {
            tail->next = head.get();
        }
        head.reset();
        EXPECT_EQ(freedCount, count) << (ring ? "ring" : "chain");
    }
}

// The reachability rule written as recursion, as a reference for the work-list walk.
bool recursiveUnreachable(Object* object, std::int64_t stamp) {
    object->mark = stamp;
    for (PointerXNode* node = object->pointerXList; node != nullptr; node = node->next) {
        Object* owner = node->owner;
        if (owner == nullptr) {
            continue;
        }
        if (owner->deleteMemory == nullptr || owner->referenceCount != 0) {
            return false;
        }
        if (owner->mark != stamp && !recursiveUnreachable(owner, stamp)) {
            return false;
        }
    }
    return true;
}

TEST_F(PointerTest, ReachabilityMatchesRecursiveRuleOnRandomGraphs) {
    std::mt19937 random(20261217);
    constexpr int size = 7;
    for (int round = 0; round < 2000; ++round) {
        std::vector<Node> nodes(size);
        for (Node& node : nodes) {
            const unsigned kind = random() % 6;
            node.deleteMemory = kind == 0 ? nullptr : &deleteNode; // never called: counts are faked
            node.referenceCount = kind == 1 ? 1 : 0;
        }
        for (Node& node : nodes) {
            if (random() % 4 != 0) {
                node.next = &nodes[random() % size];
            }
            if (random() % 3 == 0) {
                node.other = &nodes[random() % size];
            }
            if (random() % 8 == 0) {
                node.next.setOwner(nullptr);
            }
        }
        for (Node& node : nodes) {
            const bool expected = recursiveUnreachable(&node, nextCycleStamp());
            EXPECT_EQ(node.isUnreachable(nextCycleStamp()), expected) << "round " << round;
        }
        for (Node& node : nodes) {
            node.deleteMemory = nullptr; // tear down without frees
            node.referenceCount = 0;
        }
    }
}

// A released object whose keeper is many links away, or behind many owners that keep
// nothing themselves, stays; the last release of the keeper frees everything.
TEST_F(PointerTest, FarOrCrowdedKeeperKeepsAReleasedObject) {
    for (const std::size_t length : {1, 3, 9, 40}) {
        freedCount = 0;
        TPointer<Node> keeper = makeNode();
        Node* last = keeper.get();
        for (std::size_t i = 0; i < length; ++i) {
            Node* node = makeNode();
            last->next = node;
            last = node;
        }
        TPointer<Node>{last}.reset();
        EXPECT_EQ(freedCount, 0u) << "chain of " << length;
        keeper.reset();
        EXPECT_EQ(freedCount, length + 1) << "chain of " << length;
    }
    freedCount = 0;
    constexpr std::size_t owners = 60;
    TPointer<Node> keeper = makeNode();
    TPointer<Node> target = makeNode();
    Node* last = keeper.get();
    for (std::size_t i = 0; i < owners; ++i) {
        Node* owner = makeNode();
        (last == keeper.get() ? last->next : last->other) = owner;
        owner->next = target.get();
        last = owner;
    }
    target.reset();
    EXPECT_EQ(freedCount, 0u);
    keeper.reset();
    EXPECT_EQ(freedCount, owners + 2);
}

// A store that takes over its value's count skips the loss check where the member's owner keeps
// its targets: the value stays, and goes with the owner. Under an owner that nothing else keeps
// the check runs: there the value alone held its owner, and the two go as a cycle.
TEST_F(PointerTest, StoreTakingTheCountChecksOnlyWhereTheOwnerDoesNotKeep) {
    {
        TPointer<Node> owner = makeNode();
        TPointer<Node> value = makeNode();
        Node* stored = value.get();
        owner->next.assignReleasing(value);
        EXPECT_EQ(value.get(), nullptr);
        EXPECT_EQ(owner->next.get(), stored);
        EXPECT_EQ(stored->referenceCount, 0);
        EXPECT_EQ(freedCount, 0u);
        owner.reset();
        EXPECT_EQ(freedCount, 2u);
    }
    freedCount = 0;
    TPointer<Node> value = makeNode();
    Node* owner = makeNode();
    value->next = owner;
    owner->next.assignReleasing(value);
    EXPECT_EQ(freedCount, 2u);
}

// Random graphs released hold by hold: after each release every object left is counted or
// reachable by the recursive rule, and still has the members it was given.
TEST_F(PointerTest, ReleasesFreeOnlyWhatNoKeeperReaches) {
    std::mt19937 random(20261218);
    constexpr std::size_t size = 9;
    for (int round = 0; round < 1000; ++round) {
        freedNodes.clear();
        std::vector<Node*> nodes;
        std::vector<TPointer<Node>> holds;
        for (std::size_t i = 0; i < size; ++i) {
            nodes.push_back(makeNode());
            holds.emplace_back(nodes.back());
        }
        std::vector<std::pair<Node*, Node*>> given(size, {nullptr, nullptr});
        for (std::size_t i = 0; i < size; ++i) {
            if (random() % 4 != 0) {
                given[i].first = nodes[random() % size];
                nodes[i]->next = given[i].first;
            }
            if (random() % 3 == 0) {
                given[i].second = nodes[random() % size];
                nodes[i]->other = given[i].second;
            }
        }
        std::shuffle(holds.begin(), holds.end(), random);
        for (TPointer<Node>& hold : holds) {
            hold.reset();
            for (std::size_t i = 0; i < size; ++i) {
                if (freedNodes.count(nodes[i]) != 0) {
                    continue;
                }
                const bool kept =
                    nodes[i]->referenceCount != 0 || !recursiveUnreachable(nodes[i], nextCycleStamp());
                ASSERT_TRUE(kept) << "round " << round;
                ASSERT_EQ(nodes[i]->next.get(), given[i].first) << "round " << round;
                ASSERT_EQ(nodes[i]->other.get(), given[i].second) << "round " << round;
            }
        }
        ASSERT_EQ(freedNodes.size(), size) << "round " << round;
    }
}

} // namespace

namespace {

// Releases its partner from its destructor, then holds and drops it again: the partner's
// free is queued behind this one, and the second release must not queue it twice.
bool partnerFreedWithinFree = false;

struct Releaser : Object {
    Node* partner = nullptr;
    ~Releaser() {
        TPointer<Node> hold = partner;
        hold.reset();
        partnerFreedWithinFree = freedNodes.count(partner) != 0;
        if (partnerFreedWithinFree) {
            return;
        }
        TPointer<Node> again = partner;
    }
};

void deleteReleaser(void* memoryThis) {
    delete static_cast<Releaser*>(memoryThis);
}

} // namespace

TEST_F(PointerTest, ObjectReleasedTwiceWhileItsFreeWaitsIsFreedOnce) {
    // A partner that frees nothing else takes the short way only outside other frees.
    for (const bool freesNothing : {false, true}) {
        SCOPED_TRACE(freesNothing);
        SetUp();
        Node* partner = makeNode();
        partner->freesNothing = freesNothing;
        auto* releaser = new Releaser;
        releaser->deleteMemory = &deleteReleaser;
        releaser->memoryThis = releaser;
        releaser->partner = partner;
        TPointer<Releaser>{releaser}.reset();
        EXPECT_FALSE(partnerFreedWithinFree);
        EXPECT_EQ(freedLog, std::vector<void*>{partner});
    }
}

TEST_F(PointerTest, ObjectThatFreesNothingIsFreedOnceByEachWayOfLoss) {
    Node* owner = makeNode();
    TPointer<Node> root = owner;
    Node* leaf = makeNode();
    leaf->freesNothing = true;
    TPointer<Node> held = leaf;
    owner->next = leaf;
    held.reset();
    EXPECT_EQ(freedCount, 0u); // its owner's member keeps it
    owner->next.reset();
    EXPECT_EQ(freedLog, std::vector<void*>{leaf});
    Node* counted = makeNode();
    counted->freesNothing = true;
    TPointer<Node>{counted}.reset();
    EXPECT_EQ(freedLog, (std::vector<void*>{leaf, counted}));
}

// A link is its target's sole hold only while no count and no other link holds it; letting go
// of it leaves both sides unlinked and frees nothing.
TEST_F(PointerTest, SoleTargetOnlyWithoutCountsOrOtherLinks) {
    TPointer<Node> owner = makeNode();
    TPointer<Node> other = makeNode();
    Node* leaf = makeNode();
    TPointer<Node> counted = leaf;
    owner->next = leaf;
    EXPECT_EQ(owner->next.soleTarget(), nullptr); // counted
    counted.detach();
    leaf->referenceCount = 0;
    EXPECT_EQ(owner->next.soleTarget(), leaf);
    other->next = leaf;
    EXPECT_EQ(owner->next.soleTarget(), nullptr); // linked twice
    EXPECT_EQ(other->next.soleTarget(), nullptr);
    other->next.reset();
    EXPECT_EQ(owner->other.soleTarget(), nullptr); // no target
    owner->next.dropSoleLink();
    EXPECT_TRUE(owner->next.isNull());
    EXPECT_EQ(leaf->pointerXList, nullptr);
    EXPECT_EQ(freedCount, 0u);
    TPointer<Node>{leaf}.reset();
    EXPECT_EQ(freedLog, std::vector<void*>{leaf});
}
