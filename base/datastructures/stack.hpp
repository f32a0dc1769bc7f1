#pragma once

#include "base/datastructures/pool-block.hpp"
#include "base/memory/managed-object.hpp"

namespace Zelo::Kor::DataStructures {

template <typename T> struct TStackNode {
    TStackNode* next = nullptr; // toward the bottom
    T value{};
};

// Stack of pooled nodes. For member links (TPointerX) the stack owns each link, so a cycle test sees it.
template <typename T> class TStack : public ManagedMemory::Object {
public:
    using Node = TStackNode<T>;

    TStack() = default;
    TStack(const TStack&) = delete;
    TStack& operator=(const TStack&) = delete;
    ~TStack() { empty(); }

    static void registerMemoryDependencies() { registerMemoryDependenciesOf<T>(); }

    bool isEmpty() const { return topNode == nullptr; }
    Node* getTopNode() const { return topNode; }

    // The top value, readable and writable in place; the stack must not be empty.
    T& top() { return topNode->value; }
    const T& top() const { return topNode->value; }

    void push(const T& value) { pushNode() = value; }

    // Pushes an empty value and returns it for the caller to fill.
    T& pushNode() {
        Node* node = newInBlock<Node>();
        adoptMember(node->value, this);
        node->next = topNode;
        topNode = node;
        return node->value;
    }

    bool pop() {
        if (topNode == nullptr) {
            return false;
        }
        Node* node = topNode;
        topNode = node->next;
        deleteInBlock(node);
        return true;
    }

    // Moves the top value into out (counted before out's old value goes); false, out unchanged, when empty.
    bool pop(T& out) {
        if (topNode == nullptr) {
            return false;
        }
        out = topNode->value;
        return pop();
    }

    void empty() {
        while (pop()) {
        }
    }

private:
    Node* topNode = nullptr;
};

} // namespace Zelo::Kor::DataStructures
