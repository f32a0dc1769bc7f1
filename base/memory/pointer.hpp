/*
 * Keeps managed objects alive by a count in their own Object header, so a pointer needs no control
 * block. Copies add a count, moves hand one over, and destruction, reset and assignment give one
 * back. When the last count goes, Object decides whether the target is freed or still kept by
 * links.
 */
#pragma once

#include "base/memory/managed-object.hpp"

#include <concepts>
#include <cstddef>
#include <utility>

namespace Zelo::Kor::ManagedMemory {

// Counted strong pointer of one machine word.
template <class T> class TPointer {
public:
    using ElementType = T;

    TPointer() noexcept = default;
    TPointer(std::nullptr_t) noexcept {}
    // The count lives in the object, so wrapping the same raw pointer twice is fine: each TPointer
    // adds its own count.
    TPointer(T* target) : pointer(target) { acquire(target); }
    TPointer(const TPointer& other) : pointer(other.pointer) { acquire(pointer); }
    TPointer(TPointer&& other) noexcept : pointer(std::exchange(other.pointer, nullptr)) {}
    template <class U>
    requires std::convertible_to<U*, T*> TPointer(const TPointer<U>& other) : pointer(other.get()) {
        acquire(pointer);
    }
    // detach leaves `other` null without a release, so its count passes to the new pointer
    // unchanged.
    template <class U>
    requires std::convertible_to<U*, T*> TPointer(TPointer<U>&& other)
    noexcept : pointer(other.detach()) {}

    ~TPointer() { release(pointer); }

    // The new target is counted before the old one is released, so assigning a pointer to
    // itself, or to something only the old target keeps alive, leaves both valid.
    TPointer& operator=(T* target) {
        acquire(target);
        release(std::exchange(pointer, target));
        return *this;
    }
    TPointer& operator=(const TPointer& other) { return *this = other.pointer; }
    TPointer& operator=(TPointer&& other) {
        if (this != &other) {
            // The old target is released last, when both pointers already hold their final values,
            // because a release can run destructors that look at them.
            release(std::exchange(pointer, std::exchange(other.pointer, nullptr)));
        }
        return *this;
    }
    template <class U>
    requires std::convertible_to<U*, T*> TPointer& operator=(const TPointer<U>& other) {
        return *this = static_cast<T*>(other.get());
    }

    // Null before the release starts, so code run by the free no longer finds the old target here.
    void reset() { release(std::exchange(pointer, nullptr)); }

    // Gives up the count without releasing it; the caller takes it over.
    [[nodiscard]] T* detach() noexcept { return std::exchange(pointer, nullptr); }

    T* get() const noexcept { return pointer; }
    T* operator->() const noexcept { return pointer; }
    T& operator*() const noexcept { return *pointer; }
    explicit operator bool() const noexcept { return pointer != nullptr; }
    bool isNull() const noexcept { return pointer == nullptr; }

    friend bool operator==(const TPointer& a, const TPointer& b) noexcept { return a.pointer == b.pointer; }
    friend bool operator==(const TPointer& a, const T* b) noexcept { return a.pointer == b; }
    friend bool operator==(const TPointer& a, std::nullptr_t) noexcept { return a.pointer == nullptr; }

private:
    static void acquire(T* target) noexcept {
        if (target != nullptr) {
            static_cast<Object*>(target)->addReference();
        }
    }
    // Going from 2 to 1 only lowers the count; going from 1 to 0 starts the loss check, which may
    // free the target before this returns.
    static void release(T* target) {
        if (target != nullptr) {
            static_cast<Object*>(target)->releaseReference();
        }
    }

    // While not null, it stands for exactly one count on the target.
    T* pointer = nullptr;
};

} // namespace Zelo::Kor::ManagedMemory
