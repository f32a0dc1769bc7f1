#include "script/runtime/value/type-registry.hpp"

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
    for (TypeKey* at = root; at != nullptr;) {
        parent = at;
        at = compareGuid(node->guidText, at->guidText) < 0 ? at->left : at->right;
    }
    node->parent = parent;
    node->red = true;
    if (parent == nullptr) {
        root = node;
    } else if (compareGuid(node->guidText, parent->guidText) < 0) {
        parent->left = node;
    } else {
        parent->right = node;
    }
    repairAfterInsert(node);
    root->red = false;
}

void TypeRegistry::repairAfterInsert(TypeKey* node) {
    while (node->parent != nullptr && node->parent->red) {
        TypeKey* parent = node->parent;
        TypeKey* grandparent = parent->parent;
        const bool parentIsLeft = parent == grandparent->left;
        TypeKey* uncle = parentIsLeft ? grandparent->right : grandparent->left;
        if (uncle != nullptr && uncle->red) {
            parent->red = false;
            uncle->red = false;
            grandparent->red = true;
            node = grandparent;
            continue;
        }
        if (parentIsLeft && node == parent->right) {
            rotateLeft(parent);
            node = parent;
        } else if (!parentIsLeft && node == parent->left) {
            rotateRight(parent);
            node = parent;
        }
        node->parent->red = false;
        grandparent->red = true;
        if (parentIsLeft) {
            rotateRight(grandparent);
        } else {
            rotateLeft(grandparent);
        }
    }
}

void TypeRegistry::rotateLeft(TypeKey* node) {
    TypeKey* pivot = node->right;
    node->right = pivot->left;
    if (pivot->left != nullptr) {
        pivot->left->parent = node;
    }
    pivot->parent = node->parent;
    if (node->parent == nullptr) {
        root = pivot;
    } else if (node == node->parent->left) {
        node->parent->left = pivot;
    } else {
        node->parent->right = pivot;
    }
    pivot->left = node;
    node->parent = pivot;
}

void TypeRegistry::rotateRight(TypeKey* node) {
    TypeKey* pivot = node->left;
    node->left = pivot->right;
    if (pivot->right != nullptr) {
        pivot->right->parent = node;
    }
    pivot->parent = node->parent;
    if (node->parent == nullptr) {
        root = pivot;
    } else if (node == node->parent->right) {
        node->parent->right = pivot;
    } else {
        node->parent->left = pivot;
    }
    pivot->right = node;
    node->parent = pivot;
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
    TypeKey* key = TypeRegistry::instance().findOrInsert(guidText);
    cache->store(key, std::memory_order_release);
    return key;
}

TypeKey* getTypeKey(const char* guidText) {
    return TypeRegistry::instance().findOrInsert(guidText);
}

} // namespace Nuvra::Script
