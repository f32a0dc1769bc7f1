/*
 * Keeps key-value pairs ordered in a red-black tree. An insertion descends by the ordering to an
 * empty link, hangs a red node there and repairs upward; a removal relinks the neighbours around a
 * node, repairs the colours and then gives its block back. Both repairs restore two rules: a red
 * node has no red child, and the paths from a node down to its null links pass equally many black
 * nodes, a null link itself counting as black.
 */
#pragma once

#include "base/datastructures/pool-block.hpp"
#include "base/memory/managed-object.hpp"

#include <functional>

namespace Zelo::Kor::DataStructures {

template <typename K, typename V> struct TRedBlackTreeNode {
    TRedBlackTreeNode* parent = nullptr;
    TRedBlackTreeNode* left = nullptr;
    TRedBlackTreeNode* right = nullptr;
    unsigned char red = 0;
    K key{};
    V value{};
};

// std::less, which also gives a total order for pointer keys.
template <typename K> struct TRedBlackTreeLess {
    bool operator()(const K& a, const K& b) const { return std::less<K>()(a, b); }
};

// Ordered map of pooled nodes. Nodes never move, so callers may keep node pointers until they remove them.
// Equal keys are allowed by insert (they go to the right); insertOrReplace keeps keys unique.
template <typename K, typename V, typename Less = TRedBlackTreeLess<K>>
class TRedBlackTree : public ManagedMemory::Object {
public:
    using Node = TRedBlackTreeNode<K, V>;

    TRedBlackTree() = default;
    TRedBlackTree(const TRedBlackTree&) = delete;
    TRedBlackTree& operator=(const TRedBlackTree&) = delete;
    ~TRedBlackTree() { freeSubtree(root); }

    static void registerMemoryDependencies() {
        registerMemoryDependenciesOf<K>();
        registerMemoryDependenciesOf<V>();
    }

    Node* getRoot() const { return root; }
    bool isEmpty() const { return root == nullptr; }

    // Keys are equal when neither is less than the other, so Less must be a strict weak ordering.
    // Among duplicates this returns the match nearest the root, not necessarily the first in key
    // order.
    Node* find(const K& key) const {
        Node* node = root;
        while (node != nullptr) {
            if (less(key, node->key)) {
                node = node->left;
            } else if (less(node->key, key)) {
                node = node->right;
            } else {
                return node;
            }
        }
        return nullptr;
    }

    // Adds a new node even when the key is present.
    Node* insert(const K& key, const V& value) {
        Node* node = newNode();
        node->key = key;
        node->value = value;
        insertNode(node);
        return node;
    }

    Node* insertOrReplace(const K& key, const V& value) {
        Node* node = find(key);
        if (node == nullptr) {
            return insert(key, value);
        }
        node->value = value;
        return node;
    }

    // Links a node taken with newNode (its key set) into the tree.
    void insertNode(Node* node) {
        Node* parent = nullptr;
        Node** link = &root;
        while (*link != nullptr) {
            parent = *link;
            link = less(node->key, parent->key) ? &parent->left : &parent->right;
        }
        node->parent = parent;
        node->left = nullptr;
        node->right = nullptr;
        // A red leaf leaves the black counts alone; it can only break the colour rules for its
        // parent or the root, which insertFixup restores.
        node->red = 1;
        *link = node;
        insertFixup(node);
    }

    // A node whose key and value are empty and whose member links are owned by this tree.
    Node* newNode() {
        // The destructor reaches linked nodes only, so a node taken here must go through
        // insertNode to be freed with the tree.
        Node* node = newInBlock<Node>();
        adoptMember(node->key, this);
        adoptMember(node->value, this);
        return node;
    }

    void removeNode(Node* node) {
        unlinkNode(node);
        deleteInBlock(node);
    }

    bool remove(const K& key) {
        Node* node = find(key);
        if (node == nullptr) {
            return false;
        }
        removeNode(node);
        return true;
    }

    void empty() {
        Node* old = root;
        // Cleared before the nodes are destroyed, so a key or value destructor that reaches back
        // into this tree finds it empty.
        root = nullptr;
        freeSubtree(old);
    }

    Node* first() const { return root == nullptr ? nullptr : minimum(root); }

    // Without a right subtree, climbs until it leaves a left one. With 2 as root over 1 and 3,
    // next of 1 is 2, and next of 3 climbs past 2 to null.
    static Node* next(Node* node) {
        if (node->right != nullptr) {
            return minimum(node->right);
        }
        Node* parent = node->parent;
        while (parent != nullptr && node == parent->right) {
            node = parent;
            parent = parent->parent;
        }
        return parent;
    }

    // Calls f(node) for every node in key order; f must not remove nodes.
    template <typename F> void forEach(F&& f) const {
        for (Node* node = first(); node != nullptr; node = next(node)) {
            f(node);
        }
    }

private:
    static bool isRed(const Node* node) { return node != nullptr && node->red != 0; }

    static Node* minimum(Node* node) {
        while (node->left != nullptr) {
            node = node->left;
        }
        return node;
    }

    bool less(const K& a, const K& b) const { return Less()(a, b); }

    // Children before parent; the depth of a balanced tree is logarithmic, so recursion is bounded.
    static void freeSubtree(Node* node) {
        if (node == nullptr) {
            return;
        }
        freeSubtree(node->left);
        freeSubtree(node->right);
        deleteInBlock(node);
    }

    void replaceChild(Node* parent, Node* oldChild, Node* newChild) {
        if (parent == nullptr) {
            root = newChild;
        } else if (parent->left == oldChild) {
            parent->left = newChild;
        } else {
            parent->right = newChild;
        }
    }

    // Rotates x down to the left (or right): its child on the other side takes its place.
    void rotate(Node* x, bool toLeft) {
        Node* Node::*rising = toLeft ? &Node::right : &Node::left;
        Node* Node::*sinking = toLeft ? &Node::left : &Node::right;
        Node* y = x->*rising;
        x->*rising = y->*sinking;
        if (y->*sinking != nullptr) {
            (y->*sinking)->parent = x;
        }
        y->parent = x->parent;
        replaceChild(x->parent, x, y);
        y->*sinking = x;
        x->parent = y;
    }

    void rotateLeft(Node* x) { rotate(x, true); }
    void rotateRight(Node* x) { rotate(x, false); }

    void insertFixup(Node* node) {
        while (isRed(node->parent)) {
            Node* parent = node->parent;
            Node* grand = parent->parent;
            const bool parentIsLeft = parent == grand->left;
            Node* uncle = parentIsLeft ? grand->right : grand->left;
            // Recolouring keeps the black counts and moves the possible red pair two levels up, so
            // the loop goes on from grand.
            if (isRed(uncle)) {
                parent->red = 0;
                uncle->red = 0;
                grand->red = 1;
                node = grand;
                continue;
            }
            // An inner grandchild is rotated outward first, because rotating grand alone would
            // leave the red pair in place; parent is reread since the two nodes have swapped
            // levels.
            if (node == (parentIsLeft ? parent->right : parent->left)) {
                node = parent;
                parentIsLeft ? rotateLeft(node) : rotateRight(node);
                parent = node->parent;
            }
            // Inserting 1, 2, 3 gets here with node 3, parent 2 and grand 1: 2 turns black, 1 red,
            // and the left rotation puts 2 above both.
            parent->red = 0;
            grand->red = 1;
            parentIsLeft ? rotateRight(grand) : rotateLeft(grand);
        }
        root->red = 0;
    }

    void transplant(Node* oldNode, Node* newNode) {
        replaceChild(oldNode->parent, oldNode, newNode);
        if (newNode != nullptr) {
            newNode->parent = oldNode->parent;
        }
    }

    // Unlinks a node; its in-order successor takes its place when it has two children.
    void unlinkNode(Node* node) {
        bool removedBlack = !isRed(node);
        Node* child = nullptr;
        // child may be null, so its parent is tracked separately for removeFixup.
        Node* childParent = nullptr;
        if (node->left == nullptr || node->right == nullptr) {
            child = node->left != nullptr ? node->left : node->right;
            childParent = node->parent;
            transplant(node, child);
        } else {
            Node* successor = minimum(node->right);
            // The successor takes over node's colour below, so the colour that vanishes from the
            // tree is the successor's old one.
            removedBlack = !isRed(successor);
            child = successor->right;
            if (successor->parent == node) {
                childParent = successor;
            } else {
                childParent = successor->parent;
                transplant(successor, successor->right);
                successor->right = node->right;
                successor->right->parent = successor;
            }
            transplant(node, successor);
            successor->left = node->left;
            successor->left->parent = successor;
            successor->red = node->red;
        }
        // Losing a red node changes no black count; losing a black one leaves the paths through
        // child one short.
        if (removedBlack) {
            removeFixup(child, childParent);
        }
    }

    // The paths through node are one black short until the loop ends. A red node makes this good
    // by turning black, and at the root the shortage vanishes because all paths share it.
    void removeFixup(Node* node, Node* parent) {
        while (node != root && !isRed(node)) {
            // Works for a null node too: the shortage means the other side still holds a black
            // node, so the sibling is not null and cannot be mistaken for node.
            const bool isLeft = node == parent->left;
            Node* sibling = isLeft ? parent->right : parent->left;
            // A red sibling has black children, so rotating it above parent gives node a black
            // sibling, as the cases below need.
            if (isRed(sibling)) {
                sibling->red = 0;
                parent->red = 1;
                isLeft ? rotateLeft(parent) : rotateRight(parent);
                sibling = isLeft ? parent->right : parent->left;
            }
            Node* near = isLeft ? sibling->left : sibling->right;
            Node* far = isLeft ? sibling->right : sibling->left;
            if (!isRed(near) && !isRed(far)) {
                sibling->red = 1;
                node = parent;
                parent = node->parent;
                continue;
            }
            // Only near is red here; this rotation moves the red to the far side, which the last
            // step needs.
            if (!isRed(far)) {
                near->red = 0;
                sibling->red = 1;
                isLeft ? rotateRight(sibling) : rotateLeft(sibling);
                sibling = isLeft ? parent->right : parent->left;
                far = isLeft ? sibling->right : sibling->left;
            }
            // The sibling rises into parent's place and colour, parent adds the missing black on
            // node's side, and far turns black to replace the sibling on its own side.
            sibling->red = parent->red;
            parent->red = 0;
            far->red = 0;
            isLeft ? rotateLeft(parent) : rotateRight(parent);
            node = root;
        }
        if (node != nullptr) {
            node->red = 0;
        }
    }

    Node* root = nullptr;
};

} // namespace Zelo::Kor::DataStructures
