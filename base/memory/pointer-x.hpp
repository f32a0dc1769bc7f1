#pragma once

#include "base/memory/managed-object.hpp"
#include "base/memory/pointer.hpp"

namespace Zelo::Kor::ManagedMemory {

// Member pointer that does not count: it links itself into its target's back-link list,
// so that objects kept only by such members are freed once no root reaches them.
// The owner is the managed object that contains the member (null: none).
template <class T> class TPointerX : public PointerXNode {
public:
    using ElementType = T;

    TPointerX() noexcept = default;
    explicit TPointerX(Object* ownerObject) noexcept { owner = ownerObject; }
    // A copy links to the same target but belongs to no object until its owner is set.
    TPointerX(const TPointerX& other) { assign(other.get()); }
    ~TPointerX() {
        if (target != nullptr) {
            objectOf(target)->unlinkPointerX(this);
        }
    }

    TPointerX& operator=(T* newTarget) {
        assign(newTarget);
        return *this;
    }
    TPointerX& operator=(const TPointerX& other) {
        assign(other.get());
        return *this;
    }
    template <class U>
    requires std::convertible_to<U*, T*> TPointerX& operator=(const TPointer<U>& other) {
        assign(other.get());
        return *this;
    }

    void reset() { assign(nullptr); }
    // Links to what `held` points to and takes over its count, which a link from an owner that
    // keeps its targets makes needless: a stored value then goes without a loss check.
    template <class U>
    requires std::convertible_to<U*, T*>
    void assignReleasing(TPointer<U>& held) {
        assign(held.get());
        if (U* value = held.detach()) {
            static_cast<Object*>(value)->releaseReferenceLinkedBy(owner);
        }
    }
    // Takes over the link of `from` into this null pointer; `from` ends up null and the
    // target's back-link list names this node in its place. No count changes, no check runs.
    void takeLink(TPointerX& from) noexcept {
        *static_cast<PointerXNode*>(this) = from;
        from.target = nullptr;
        if (target == nullptr) {
            return;
        }
        if (previous != nullptr) {
            previous->next = this;
        } else {
            objectOf(target)->pointerXList = this;
        }
        if (next != nullptr) {
            next->previous = this;
        }
    }
    void setOwner(Object* ownerObject) noexcept { owner = ownerObject; }
    Object* getOwner() const noexcept { return owner; }

    T* get() const noexcept { return static_cast<T*>(target); }
    T* operator->() const noexcept { return get(); }
    T& operator*() const noexcept { return *get(); }
    explicit operator bool() const noexcept { return target != nullptr; }
    bool isNull() const noexcept { return target == nullptr; }
    // The target when this is its only link and no count holds it: nobody else can reach it.
    T* soleTarget() const noexcept {
        if (target == nullptr) {
            return nullptr;
        }
        const Object* object = objectOf(target);
        return object->referenceCount == 0 && object->pointerXList == this && next == nullptr ? get()
                                                                                              : nullptr;
    }
    // Lets go of a sole target without a loss check: whoever called takes it over.
    void dropSoleLink() noexcept {
        objectOf(target)->pointerXList = nullptr;
        target = nullptr;
    }

private:
    static Object* objectOf(void* object) noexcept { return static_cast<Object*>(static_cast<T*>(object)); }

    void assign(T* newTarget) {
        Object* newObject = newTarget != nullptr ? static_cast<Object*>(newTarget) : nullptr;
        if (target != nullptr) {
            objectOf(target)->relinkPointerX(this, newObject, newTarget);
            return;
        }
        if (newObject != nullptr) {
            newObject->linkPointerX(this, newTarget);
        }
    }
};

} // namespace Zelo::Kor::ManagedMemory
