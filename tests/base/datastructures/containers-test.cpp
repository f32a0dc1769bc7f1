/*
 * Checks the containers against simple models and against their own structural rules. The tree,
 * array, stack and queue run seeded random operations side by side with a standard container, and
 * separate tests fix the edge cases: growth, wrapping sizes, duplicates, empty containers and
 * splicing. Tracked counts destructions in a static counter, which shows when an object held by
 * counted pointers or by a container's links really goes. FailsWhenArmed makes element
 * construction throw, and the free count of the thread's pool then shows whether the node's block
 * came back.
 */
#include "base/datastructures/buffer.hpp"
#include "base/datastructures/double-ended-queue.hpp"
#include "base/datastructures/dynamic-array.hpp"
#include "base/datastructures/red-black-tree.hpp"
#include "base/datastructures/stack.hpp"
#include "base/datastructures/string.hpp"
#include "base/memory/memory-pool-unified.hpp"
#include "base/memory/pointer-x.hpp"
#include "base/memory/pointer.hpp"
#include "tests/base/datastructures/string-text.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

using namespace Zelo::Kor::DataStructures;
using Zelo::Kor::ManagedMemory::Object;
using Zelo::Kor::ManagedMemory::TMemoryPoolUnifiedThreadImplement;
using Zelo::Kor::ManagedMemory::TPointer;
using Zelo::Kor::ManagedMemory::TPointerX;

namespace {

// A pooled managed object that counts its destructions.
struct Tracked : Object {
    // Shared by the tests that use this type, so each of them sets it to 0 first.
    static inline int destroyed = 0;
    int value = 0;
    ~Tracked() { ++destroyed; }
    // Takes the object from the thread's pool for this size; the caller puts it into a TPointer,
    // whose release lets it go.
    static Tracked* make(int value) {
        Tracked* object = TMemoryPoolUnifiedThreadImplement<sizeof(Tracked)>::newObject<Tracked>();
        object->value = value;
        return object;
    }
};

// Checks the red-black rules and the order; returns the black height of the subtree.
template <typename Node> int checkSubtree(const Node* node, const Node* parent, int& count) {
    // An empty subtree counts as one black level, so a single black node has height 2.
    if (node == nullptr) {
        return 1;
    }
    ++count;
    // Insertion and removal rewire nodes in both directions, so the parent link is compared with
    // the node the walk came from.
    EXPECT_EQ(node->parent, parent);
    if (node->red) {
        EXPECT_FALSE(node->left != nullptr && node->left->red) << "red node with a red child";
        EXPECT_FALSE(node->right != nullptr && node->right->red) << "red node with a red child";
    }
    if (node->left != nullptr) {
        // Only a strictly wrong order fails. Equal keys may stand on either side, because insert
        // admits duplicates and rotations can move them.
        EXPECT_FALSE(node->key < node->left->key);
    }
    if (node->right != nullptr) {
        EXPECT_FALSE(node->right->key < node->key);
    }
    const int left = checkSubtree(node->left, node, count);
    const int right = checkSubtree(node->right, node, count);
    EXPECT_EQ(left, right) << "black heights differ";
    // A red node adds nothing, so both subtrees of a node must agree on the number of black nodes
    // on the way down.
    return left + (node->red ? 0 : 1);
}

template <typename Tree> void checkTree(const Tree& tree, std::size_t expectedCount) {
    int count = 0;
    if (tree.getRoot() != nullptr) {
        EXPECT_FALSE(tree.getRoot()->red);
    }
    // The null parent needs a type, because Node can't be deduced from a plain nullptr.
    checkSubtree(tree.getRoot(), static_cast<typename Tree::Node*>(nullptr), count);
    EXPECT_EQ(static_cast<std::size_t>(count), expectedCount);
}

} // namespace

TEST(RedBlackTree, RandomOperationsAgreeWithStdMap) {
    std::mt19937 random(1105);
    TRedBlackTree<unsigned int, int> tree;
    std::map<unsigned int, int> model;
    for (int step = 0; step < 20000; ++step) {
        // With only 500 keys, 20000 steps often hit keys that are already present, so replacing
        // and real removals are both exercised. Half of the steps insert, three in ten remove and
        // the rest look up.
        const unsigned int key = random() % 500;
        const int action = static_cast<int>(random() % 10);
        if (action < 5) {
            tree.insertOrReplace(key, step);
            model[key] = step;
        } else if (action < 8) {
            EXPECT_EQ(tree.remove(key), model.erase(key) == 1);
        } else {
            const auto* node = tree.find(key);
            const auto it = model.find(key);
            ASSERT_EQ(node != nullptr, it != model.end());
            if (node != nullptr) {
                EXPECT_EQ(node->value, it->second);
            }
        }
        // The full walk visits each node, so it runs only on each 1000th step.
        if (step % 1000 == 0) {
            checkTree(tree, model.size());
        }
    }
    checkTree(tree, model.size());
    std::vector<std::pair<unsigned int, int>> walked;
    // forEach has to visit in key order, as the map does, for the two lists to be equal.
    tree.forEach([&](const auto* node) { walked.emplace_back(node->key, node->value); });
    const std::vector<std::pair<unsigned int, int>> expected(model.begin(), model.end());
    EXPECT_EQ(walked, expected);
    while (!model.empty()) { // drain in random order down to empty
        auto it = model.begin();
        std::advance(it, random() % model.size());
        ASSERT_TRUE(tree.remove(it->first));
        model.erase(it);
    }
    checkTree(tree, 0);
    EXPECT_TRUE(tree.isEmpty());
}

TEST(RedBlackTree, StringKeysInByteOrderAndDuplicatesByInsert) {
    TRedBlackTree<TString<char>, unsigned int> tree;
    // Keys compare as unsigned bytes: 'Z' (0x5A) comes before the small letters, 0xC3 after them,
    // where a signed char would put it first. A prefix such as "alph" comes before "alpha".
    const char* names[] = {"beta", "alpha", "\xC3\xA9t\xC3\xA9", "Zulu", "alph", "alpha2"};
    unsigned int id = 1;
    for (const char* name : names) {
        tree.insert(TString<char>(name), id++);
    }
    std::vector<std::string> order;
    tree.forEach([&](const auto* node) { order.push_back(textOf(node->key)); });
    EXPECT_EQ(order,
              (std::vector<std::string>{"Zulu", "alph", "alpha", "alpha2", "beta", "\xC3\xA9t\xC3\xA9"}));
    ASSERT_NE(tree.find(TString<char>("alpha")), nullptr);
    EXPECT_EQ(tree.find(TString<char>("alpha"))->value, 2u);
    EXPECT_EQ(tree.find(TString<char>("gamma")), nullptr);
    tree.insert(TString<char>("beta"), 99); // insert adds, insertOrReplace keeps keys unique
    tree.insertOrReplace(TString<char>("alph"), 42);
    // Six names and the second "beta" make seven nodes; replacing "alph" adds none.
    checkTree(tree, 7);
    EXPECT_EQ(tree.find(TString<char>("alph"))->value, 42u);
}

TEST(RedBlackTree, MemberLinkValuesBelongToTheTree) {
    Tracked::destroyed = 0;
    {
        TRedBlackTree<unsigned int, TPointerX<Tracked>> tree; // a local tree is a root
        {
            // The counted pointer ends with this block. From then on the link in the tree alone
            // keeps the object, until remove(1) destroys it.
            TPointer<Tracked> held(Tracked::make(7));
            tree.insert(1, TPointerX<Tracked>());
            tree.find(1)->value = held;
        }
        EXPECT_EQ(Tracked::destroyed, 0);
        EXPECT_EQ(tree.find(1)->value->value, 7);
        tree.remove(1);
        EXPECT_EQ(Tracked::destroyed, 1);
    }
}

TEST(DynamicArray, GrowthLengthAndStableAddresses) {
    TDynamicArray<TString<char>> array;
    EXPECT_EQ(array.getCapacity(), 16u);
    EXPECT_EQ(array.getLength(), 0u);
    // Kept to show that growth adds room without moving elements; a reference from index() stays
    // valid across later growth.
    TString<char>* first = &array.index(0);
    *first = "zero";
    // Index 16 is the first one beyond the initial 16 elements. Capacity grows in steps of 16,
    // while the length becomes the highest used index plus one.
    array.index(16);
    EXPECT_EQ(array.getCapacity(), 32u);
    EXPECT_EQ(array.getLength(), 17u);
    array.index(3);
    EXPECT_EQ(array.getLength(), 17u);
    EXPECT_EQ(array.getCapacity(), 32u);
    // 101 elements round up to 7 steps of 16, which is 112. The elements skipped on the way read
    // as empty strings.
    array.index(100) = "hundred";
    EXPECT_EQ(array.getCapacity(), 112u);
    EXPECT_EQ(array.getLength(), 101u);
    EXPECT_EQ(&array.index(0), first);
    EXPECT_EQ(textOf(*first), "zero");
    EXPECT_EQ(array.index(50).length(), 0u);

    // Growing from 16 to 112 in one call has to end at the same capacity as growing in stages.
    TDynamicArray<TString<char>> fresh;
    fresh.index(100);
    EXPECT_EQ(fresh.getCapacity(), 112u);

    // empty() drops the length but keeps the capacity. Elements used again afterwards must not
    // show their old text, "zero" or "hundred".
    array.empty();
    EXPECT_EQ(array.getLength(), 0u);
    EXPECT_EQ(array.getCapacity(), 112u);
    EXPECT_EQ(array.index(100).length(), 0u);
    EXPECT_EQ(array.index(0).length(), 0u);
}

TEST(DynamicArray, SizesThatWouldWrapAreAllocationFailures) {
    TDynamicArray<int> array;
    array.index(5) = 1;
    // The length for this index would be 2^32, which is 0 in 32 bits. It has to fail before the
    // array changes, as the checks below show.
    EXPECT_THROW(array.index(0xFFFFFFFFu), std::bad_alloc);
    EXPECT_THROW(array.grow(0x10000000u), std::bad_alloc);
    EXPECT_EQ(array.getLength(), 6u);
    EXPECT_EQ(array.getCapacity(), 16u);
    EXPECT_EQ(array.index(5), 1);
}

TEST(DynamicArray, RandomOperationsAgreeWithStdVector) {
    std::mt19937 random(16);
    TDynamicArray<int> array;
    std::vector<int> model;
    for (int step = 0; step < 5000; ++step) {
        // Of 20 values, 12 write, 7 remove and 1 empties the array, so it has time to grow before
        // it starts again.
        const unsigned int action = random() % 20;
        const unsigned int i = random() % 300;
        if (action < 12) {
            if (i >= model.size()) {
                // A write past the end fills the gap with zeros, and the array must do the same
                // for the final comparison to hold.
                model.resize(i + 1, 0);
            }
            model[i] = step;
            array.index(i) = step;
        } else if (action < 19) {
            // Removing at or beyond the length returns false and changes nothing; otherwise the
            // later elements move down by one, as with erase.
            EXPECT_EQ(array.remove(i), i < model.size());
            if (i < model.size()) {
                model.erase(model.begin() + i);
            }
        } else {
            array.empty();
            model.clear();
        }
        ASSERT_EQ(array.getLength(), model.size());
    }
    for (std::uint32_t i = 0; i < model.size(); ++i) {
        EXPECT_EQ(array.at(i), model[i]);
    }
}

TEST(DynamicArray, LinkArraysOwnTheirLinksAndIndexInitKeepsExistingElements) {
    Tracked::destroyed = 0;
    {
        TDynamicArray<TPointerX<Tracked>> links;
        {
            // Both counted pointers end with this block, so the links in the array are all that
            // keeps the two objects afterwards.
            TPointer<Tracked> a(Tracked::make(1));
            TPointer<Tracked> b(Tracked::make(2));
            links.indexInit(0, a);
            links.indexInit(0, b); // below the length: untouched
            links.indexInit(20, b);
        }
        EXPECT_EQ(Tracked::destroyed, 0);
        EXPECT_EQ(links.at(0)->value, 1);
        EXPECT_EQ(links.at(20)->value, 2);
        // A link inside an element names the array as its owner, which is what keeps the object
        // alive.
        EXPECT_EQ(links.at(0).getOwner(), &links);
        EXPECT_TRUE(links.remove(0)); // element 20 moves to 19; the object of element 0 goes
        EXPECT_EQ(Tracked::destroyed, 1);
        EXPECT_EQ(links.at(19)->value, 2);
        // The length went from 21 to 20, so slot 20 is now past the end. It must no longer hold a
        // link, and removing it is refused.
        EXPECT_TRUE(links.at(20).isNull());
        EXPECT_FALSE(links.remove(20));
    }
    EXPECT_EQ(Tracked::destroyed, 2);
}

TEST(DynamicArray, NestedStringArraysEmptyTheirInnerArrays) {
    TDynamicArray<TDynamicArray<TString<char>>> pairs;
    pairs.index(0).index(0) = "find";
    pairs.index(0).index(1) = "replace";
    // Index 17 is beyond the first 16 elements, so emptying has to reach the added ones too.
    pairs.index(17).index(1) = "x";
    // Without emptying the inner arrays, pairs.index(0) would come back with its old length of 2.
    pairs.empty();
    EXPECT_EQ(pairs.getLength(), 0u);
    EXPECT_EQ(pairs.index(0).getLength(), 0u);
    EXPECT_EQ(pairs.index(17).getLength(), 0u);
}

TEST(Stack, AgreesWithAVectorAndPopOnEmptyLeavesOutUnchanged) {
    std::mt19937 random(3);
    TStack<int> stack;
    std::vector<int> model;
    for (int step = 0; step < 3000; ++step) {
        // Two of three steps push, so the stack tends to grow; pops on an empty stack come mostly
        // near the start.
        if (random() % 3 != 0) {
            stack.push(step);
            model.push_back(step);
        } else {
            // Pushed values are step numbers from 0 up, so -1 can't be mistaken for a popped
            // value.
            int out = -1;
            EXPECT_EQ(stack.pop(out), !model.empty());
            if (!model.empty()) {
                EXPECT_EQ(out, model.back());
                model.pop_back();
            } else {
                EXPECT_EQ(out, -1);
            }
        }
        ASSERT_EQ(stack.isEmpty(), model.empty());
        if (!model.empty()) {
            EXPECT_EQ(stack.top(), model.back());
        }
    }
    stack.push(5);
    stack.top() = 6; // writable in place
    int out = 0;
    EXPECT_TRUE(stack.pop(out));
    EXPECT_EQ(out, 6);
}

TEST(Stack, CountedAndLinkedValues) {
    Tracked::destroyed = 0;
    TStack<TPointer<Tracked>> counted;
    counted.push(TPointer<Tracked>(Tracked::make(1)));
    TPointer<Tracked> out(Tracked::make(2));
    EXPECT_TRUE(counted.pop(out)); // the old value of out goes, the popped one is kept
    EXPECT_EQ(Tracked::destroyed, 1);
    EXPECT_EQ(out->value, 1);
    EXPECT_FALSE(counted.pop(out));
    EXPECT_EQ(out->value, 1);

    TStack<TPointerX<Tracked>> links; // a local stack is a root for what it links
    // pushNode returns the value slot of the new top, so the link is set in place and has the
    // stack as its owner.
    TPointerX<Tracked>& link = links.pushNode();
    link = out;
    EXPECT_EQ(link.getOwner(), &links);
    // The stack's link still holds the object, so dropping the last counted pointer destroys
    // nothing; the pop below does.
    out.reset();
    EXPECT_EQ(Tracked::destroyed, 1);
    EXPECT_TRUE(links.pop());
    EXPECT_EQ(Tracked::destroyed, 2);
}

TEST(DoubleEndedQueue, AgreesWithStdDeque) {
    std::mt19937 random(7);
    TDoubleEndedQueue<int> queue;
    std::deque<int> model;
    for (int step = 0; step < 4000; ++step) {
        // push works at the head and pushLast at the tail. Four of six cases add and two remove,
        // so the queue tends to grow while both ends change.
        switch (random() % 6) {
        case 0:
        case 1:
            queue.push(step);
            model.push_front(step);
            break;
        case 2:
        case 3:
            queue.pushLast(step);
            model.push_back(step);
            break;
        case 4:
            EXPECT_EQ(queue.removeFirst(), !model.empty());
            if (!model.empty()) {
                model.pop_front();
            }
            break;
        default:
            EXPECT_EQ(queue.removeLast(), !model.empty());
            if (!model.empty()) {
                model.pop_back();
            }
            break;
        }
    }
    std::vector<int> forward;
    for (auto* node = queue.getHead(); node != nullptr; node = node->next) {
        forward.push_back(node->value);
    }
    EXPECT_EQ(forward, std::vector<int>(model.begin(), model.end()));
    // The walk from the tail checks the previous links, which the forward walk never reads.
    std::vector<int> backward;
    for (auto* node = queue.getTail(); node != nullptr; node = node->previous) {
        backward.push_back(node->value);
    }
    EXPECT_EQ(backward, std::vector<int>(model.rbegin(), model.rend()));
}

TEST(DoubleEndedQueue, ExtractAndRelinkNodesAtEveryPosition) {
    TDoubleEndedQueue<TString<char>> list;
    auto* a = list.pushLast(TString<char>("a"));
    auto* b = list.pushLast(TString<char>("b"));
    auto* c = list.pushLast(TString<char>("c"));
    // extractNode only unlinks: a and c stay alive and are linked in again below, in a new order.
    list.extractNode(a); // head moves
    EXPECT_EQ(list.getHead(), b);
    list.extractNode(c); // tail moves
    EXPECT_EQ(list.getTail(), b);
    list.linkAfter(b, a);
    list.linkFirst(c);
    std::string order;
    for (auto* node = list.getHead(); node != nullptr; node = node->next) {
        order += textOf(node->value);
    }
    EXPECT_EQ(order, "cba");
    list.extractNode(b); // middle
    EXPECT_EQ(c->next, a);
    EXPECT_EQ(a->previous, c);
    // An extracted node no longer belongs to the list, so the list won't free it and it has to be
    // deleted here.
    TDoubleEndedQueue<TString<char>>::deleteNode(b);

    // Runs move in one step: splice d..e out of c,d,e,a and back in after a.
    auto* d = list.linkAfter(c, TDoubleEndedQueue<TString<char>>::newNode());
    auto* e = list.linkAfter(d, TDoubleEndedQueue<TString<char>>::newNode());
    d->value = "d";
    e->value = "e";
    // Only the outer links of the run change; d still points to e, so the run can be linked in
    // elsewhere as a whole.
    list.extractRun(d, e);
    EXPECT_EQ(c->next, a);
    EXPECT_EQ(d->next, e);
    list.linkRunAfter(a, d, e);
    EXPECT_EQ(list.getTail(), e);
    order.clear();
    for (auto* node = list.getTail(); node != nullptr; node = node->previous) {
        order += textOf(node->value);
    }
    EXPECT_EQ(order, "edac");
    list.extractRun(list.getHead(), list.getTail());
    EXPECT_TRUE(list.isEmpty());
    // A null position means the front. The run c, a, d, e kept its inner links while it was out of
    // the list.
    list.linkRunAfter(nullptr, c, e);
    EXPECT_EQ(list.getHead(), c);
    list.empty();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.getTail(), nullptr);
    EXPECT_FALSE(list.removeFirst());
}

TEST(Buffer, HexConversions) {
    Buffer buffer;
    // Two digits make a byte, in either case. A character that isn't a hex digit counts as 0, so
    // "zz1g" gives 00 10, and an odd last digit is dropped, so "7" gives nothing.
    const struct {
        const char* hex;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"0aFf", {0x0a, 0xff}}, {"0aFf7", {0x0a, 0xff}}, {"zz1g", {0x00, 0x10}}, {"7", {}}, {"", {}}};
    for (const auto& c : cases) {
        // The same buffer is used for all cases, so each conversion has to replace the previous
        // length as well.
        buffer.fromHex(TString<char>(c.hex));
        EXPECT_EQ(std::vector<unsigned char>(buffer.data, buffer.data + buffer.length), c.bytes) << c.hex;
    }
    const unsigned char bytes[] = {0x00, 0xab};
    buffer.set(bytes, 2);
    EXPECT_EQ(textOf(buffer.toHex()), "00ab");
    EXPECT_EQ(textOf(Buffer().toHex()), "");
    EXPECT_EQ(textOf(Buffer().toString()), "");
}

TEST(Buffer, ResizeKeepsBytesAndZeroFills) {
    Buffer buffer;
    buffer.fromString(TString<char>("abcdef"));
    EXPECT_EQ(buffer.size, 6u);
    // size is the room and length the bytes in use. Shrinking below the length cuts it; growing
    // again to 8 raises only the size and sets the new room to zero.
    buffer.setSize(4);
    EXPECT_EQ(buffer.length, 4u);
    EXPECT_EQ(textOf(buffer.toString()), "abcd");
    buffer.setSize(8);
    EXPECT_EQ(buffer.length, 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data), 8), std::string("abcd\0\0\0\0", 8));

    Buffer copy;
    copy.copy(buffer);
    EXPECT_EQ(copy.size, 8u);
    EXPECT_EQ(textOf(copy.toString()), "abcd");
    copy.set(copy.data + 1, 3); // a source inside the buffer itself
    EXPECT_EQ(textOf(copy.toString()), "bcd");

    const unsigned char key[] = {0xff, 0x01};
    // The key isn't repeated: 0x61 ^ 0xff is 0x9e, 0x62 ^ 0x01 is 0x63, and the third byte stays
    // 0x63.
    memoryXor(buffer.data, 3, key, 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data), 3), std::string("\x9e\x63\x63", 3));
    buffer.setSize(0);
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.length, 0u);
}

namespace {

// An element whose construction fails while armed, as a string's would when memory runs out.
struct FailsWhenArmed {
    // Static, because the containers construct the elements themselves and offer no way to pass a
    // flag.
    static inline bool armed = false;
    FailsWhenArmed() {
        if (armed) {
            throw std::bad_alloc();
        }
    }
};

// Free blocks of a size class in this thread; -1 before its pool exists.
template <std::size_t N> int freeBlocks() {
    auto* pool = TMemoryPoolUnifiedThreadImplement<N>::threadPool();
    return pool == nullptr ? -1 : pool->freeCount;
}

// Runs one container step with its first use unarmed (so the pool exists), then armed: the
// step must throw and leave the size class of its node or page as it found it.
template <std::size_t N, typename Step> void expectBlockComesBack(const char* what, Step step) {
    step();
    const int before = freeBlocks<N>();
    FailsWhenArmed::armed = true;
    EXPECT_THROW(step(), std::bad_alloc) << what;
    // EXPECT_THROW doesn't end the function, so this line runs even if the step didn't throw, and
    // the next container starts unarmed.
    FailsWhenArmed::armed = false;
    EXPECT_EQ(freeBlocks<N>(), before) << what;
}

} // namespace

TEST(Containers, NodeWhoseElementFailsGivesItsBlockBack) {
    TStack<FailsWhenArmed> stack;
    expectBlockComesBack<sizeof(TStackNode<FailsWhenArmed>)>("stack", [&] { stack.pushNode(); });
    TDoubleEndedQueue<FailsWhenArmed> queue;
    // newNode throws before linkLast is entered, so the queue itself never sees the failed node.
    expectBlockComesBack<sizeof(TDoubleEndedQueueNode<FailsWhenArmed>)>(
        "queue", [&] { queue.linkLast(queue.newNode()); });
    TRedBlackTree<int, FailsWhenArmed> tree;
    // Built while unarmed. Copying it never throws, so a failing insert comes from a default
    // construction inside the tree.
    const FailsWhenArmed value;
    int key = 0;
    expectBlockComesBack<sizeof(TRedBlackTreeNode<int, FailsWhenArmed>)>("tree",
                                                                         [&] { tree.insert(++key, value); });
    // The array is built inside the step because its constructor already creates the first page.
    // The unarmed one is destroyed with the step, so its page is back before the count is taken.
    expectBlockComesBack<sizeof(TDynamicArrayNode<FailsWhenArmed>)>(
        "array", [] { TDynamicArray<FailsWhenArmed> array; });
}
