#pragma once

#include "base/datastructures/pool-block.hpp"
#include "base/memory/managed-object.hpp"

namespace Zelo::Kor::DataStructures {

template <typename T> struct TDoubleEndedQueueNode {
    TDoubleEndedQueueNode* previous = nullptr; // toward the head
    TDoubleEndedQueueNode* next = nullptr;     // toward the tail
    T value{};
};

// Doubly linked list of pooled nodes; a node keeps its address from creation to removal, so callers address
// elements by node. The head is the first node, the tail the last; next runs from head to tail.
template <typename T> class TDoubleEndedQueue : public ManagedMemory::Object {
public:
    using Node = TDoubleEndedQueueNode<T>;

    TDoubleEndedQueue() = default;
    TDoubleEndedQueue(const TDoubleEndedQueue&) = delete;
    TDoubleEndedQueue& operator=(const TDoubleEndedQueue&) = delete;
    ~TDoubleEndedQueue() { empty(); }

    static void registerMemoryDependencies() { registerMemoryDependenciesOf<T>(); }

    Node* getHead() const { return head; }
    Node* getTail() const { return tail; }
    bool isEmpty() const { return head == nullptr; }

    // A free node with an empty value, not yet in any list.
    static Node* newNode() { return newInBlock<Node>(); }

    // Destroys a node that is in no list.
    static void deleteNode(Node* node) { deleteInBlock(node); }

    Node* push(const T& value) { return linkFirst(withValue(value)); }
    Node* pushLast(const T& value) { return linkLast(withValue(value)); }

    Node* linkFirst(Node* node) { return linkAfter(nullptr, node); }
    Node* linkLast(Node* node) { return linkAfter(tail, node); }

    // Links node after position (at the head when position is null).
    Node* linkAfter(Node* position, Node* node) {
        linkRunAfter(position, node, node);
        return node;
    }

    // Links a chain of nodes, first to last joined by their links, after position (at the head when null).
    void linkRunAfter(Node* position, Node* first, Node* last) {
        Node* following = position == nullptr ? head : position->next;
        first->previous = position;
        last->next = following;
        (position == nullptr ? head : position->next) = first;
        (following == nullptr ? tail : following->previous) = last;
    }

    // Unlinks any node of this list, joining its neighbours; the node stays allocated.
    void extractNode(Node* node) { extractRun(node, node); }

    // Unlinks the nodes from first to last (first not after last in this list) in one step; they stay joined
    // to each other, so the run can be linked elsewhere as a chain.
    void extractRun(Node* first, Node* last) {
        (first->previous == nullptr ? head : first->previous->next) = last->next;
        (last->next == nullptr ? tail : last->next->previous) = first->previous;
        first->previous = nullptr;
        last->next = nullptr;
    }

    void removeNode(Node* node) {
        extractNode(node);
        deleteNode(node);
    }

    bool removeFirst() { return removeEnd(head); }
    bool removeLast() { return removeEnd(tail); }

    void empty() {
        while (removeFirst()) {
        }
    }

private:
    Node* withValue(const T& value) {
        Node* node = newNode();
        node->value = value;
        return node;
    }

    bool removeEnd(Node* node) {
        if (node == nullptr) {
            return false;
        }
        removeNode(node);
        return true;
    }

    Node* head = nullptr;
    Node* tail = nullptr;
};

} // namespace Zelo::Kor::DataStructures
