/*
 * Keeps one node for each distinct GUID text in a red-black tree, so that value classes can be
 * told apart by node address. getTypeKey() answers from the caller's cache when that is filled and
 * otherwise goes through findOrInsert(), which searches and adds under one hold of the lock.
 * search() and insert() take no lock themselves and rely on their callers holding it.
 */
#include "script/runtime/value/type-registry.hpp"

#include "base/datastructures/red-black-tree.hpp"

#include <cstring>

namespace Nuvra::Script {

namespace {

int compareGuid(const char* left, const char* right) {
    return std::strcmp(left, right);
}

// Black height of a subtree, or -1 when a rule is broken below it.
int blackHeight(const TypeKey* node, const char* low, const char* high) {
    if (node == nullptr) {
        return 1;
    }
    // The bounds come from all ancestors, not just the parent, so a node on the wrong side of a
    // distant one is caught; null means no bound on that side.
    const bool ordered = (low == nullptr || compareGuid(low, node->guidText) < 0) &&
                         (high == nullptr || compareGuid(node->guidText, high) < 0);
    const bool redChildOfRed = node->red && ((node->left != nullptr && node->left->red) ||
                                             (node->right != nullptr && node->right->red));
    const bool linked = (node->left == nullptr || node->left->parent == node) &&
                        (node->right == nullptr || node->right->parent == node);
    if (!ordered || redChildOfRed || !linked) {
        return -1;
    }
    const int left = blackHeight(node->left, low, node->guidText);
    const int right = blackHeight(node->right, node->guidText, high);
    // A failed right side needs no test of its own, as -1 never equals a left height that passed.
    // A black root with one red child gets 1 and 1, hence 2; were that child black, 2 and 1 would
    // differ.
    if (left < 0 || left != right) {
        return -1;
    }
    return left + (node->red ? 0 : 1);
}

} // namespace

TypeRegistry& TypeRegistry::instance() {
    // Never destroyed: keys must outlive every value, whatever runs at process exit.
    static TypeRegistry* const registry = new TypeRegistry();
    return *registry;
}

TypeKey* TypeRegistry::search(const char* guidText) const {
    TypeKey* node = root;
    while (node != nullptr) {
        const int order = compareGuid(guidText, node->guidText);
        if (order == 0) {
            return node;
        }
        node = order < 0 ? node->left : node->right;
    }
    return nullptr;
}

TypeKey* TypeRegistry::find(const char* guidText) {
    std::lock_guard guard(lock);
    return search(guidText);
}

TypeKey* TypeRegistry::findOrInsert(const char* guidText) {
    std::lock_guard guard(lock);
    if (TypeKey* found = search(guidText)) {
        return found;
    }
    auto* node = new TypeKey();
    node->guidText = guidText;
    insert(node);
    return node;
}

void TypeRegistry::insert(TypeKey* node) {
    TypeKey* parent = nullptr;
    TypeKey** link = &root;
    while (*link != nullptr) {
        parent = *link;
        // An equal text would go right as a duplicate; findOrInsert() rules that out by searching
        // first under the same lock.
        link = compareGuid(node->guidText, parent->guidText) < 0 ? &parent->left : &parent->right;
    }
    Zelo::Kor::DataStructures::RedBlackLinks<TypeKey>::insert(root, parent, link, node);
}

bool TypeRegistry::isValidTree() {
    std::lock_guard guard(lock);
    if (root != nullptr && (root->red || root->parent != nullptr)) {
        return false;
    }
    return blackHeight(root, nullptr, nullptr) > 0;
}

TypeKey* getTypeKey(TypeKeyCache* cache, const char* guidText) {
    if (TypeKey* key = cache->load(std::memory_order_acquire)) {
        return key;
    }
    // Threads that miss the cache together get the same node from the registry, so it does not
    // matter whose store comes last.
    TypeKey* key = TypeRegistry::instance().findOrInsert(guidText);
    cache->store(key, std::memory_order_release);
    return key;
}

TypeKey* getTypeKey(const char* guidText) {
    return TypeRegistry::instance().findOrInsert(guidText);
}

} // namespace Nuvra::Script
