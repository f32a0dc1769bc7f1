#pragma once

#include "script/runtime/value/variable-number.hpp"

#include <atomic>
#include <cstddef>
#include <memory>

namespace Nuvra::Script {

// The key of numbers as the hot paths test it: a plain load, without the look-up that
// typeKeyOf may call, so that those paths make no call and need no stack frame. Set when the
// first execution context is made; until then a number fails the test and takes the general
// paths, which serve it as well.
inline std::atomic<TypeKey*> numberTypeKey{nullptr};

// For a value that is not null.
inline bool isNumber(const Variable* value) {
    return value->variableType == numberTypeKey.load(std::memory_order_relaxed);
}

// A new box holding x, with one count for its taker; out of line, so that the paths that may
// box stay leaves.
[[gnu::cold]] Variable* newCountedNumber(double x);

// One entry of the value stack: a value the stack counts, or, while `value` is null, a number
// held unboxed, which gets a box of its own only where something needs an object.
struct StackValue {
    Variable* value;
    double number;

    bool isUnboxed() const { return value == nullptr; }
    // The number held, unboxed or boxed; false for every other value.
    bool readNumber(double& x) const {
        if (value == nullptr) {
            x = number;
            return true;
        }
        if (!isNumber(value)) {
            return false;
        }
        x = static_cast<const VariableNumber*>(value)->value;
        return true;
    }
    // The number x, unboxed, in place of what the entry held.
    void setNumber(double x) {
        Variable* old = value;
        value = nullptr;
        number = x;
        if (old != nullptr) {
            old->releaseReference();
        }
    }
    void setValue(Variable* held) {
        held->addReference();
        Variable* old = value;
        value = held;
        if (old != nullptr) {
            old->releaseReference();
        }
    }
    // The value, an unboxed number getting its box in place.
    Variable* boxed() { return value != nullptr ? value : (value = newCountedNumber(number)); }
};

// The value stack's storage. Entries are plain records whose counts the stack itself takes and
// drops, so that a pop hands its count over without a store and a check for a moved-from entry.
class ValueStack {
public:
    ValueStack() = default;
    ValueStack(const ValueStack&) = delete;
    ValueStack& operator=(const ValueStack&) = delete;
    ~ValueStack() { clear(); }

    bool empty() const { return last == first; }
    std::size_t size() const { return static_cast<std::size_t>(last - first); }
    std::size_t capacity() const { return static_cast<std::size_t>(limit - first); }
    bool isFull() const { return last == limit; }
    StackValue& back() { return last[-1]; }
    const StackValue& back() const { return last[-1]; }
    StackValue& operator[](std::size_t i) { return first[i]; }
    const StackValue& operator[](std::size_t i) const { return first[i]; }

    // The push forms assume room (see isFull and grow) and a value that is not null.
    void pushCounting(Variable* value) {
        value->addReference();
        pushCounted(value);
    }
    // Takes over a count the caller holds. The number of an entry that holds a value is left
    // unwritten: nothing reads it.
    void pushCounted(Variable* value) {
        last->value = value;
        ++last;
    }
    void pushNumber(double x) {
        last->value = nullptr;
        last->number = x;
        ++last;
    }
    void grow();

    // The top entry leaves the stack; its count, if any, goes to the caller, who reads it before
    // the next push.
    const StackValue& takeBack() { return *--last; }
    // The top entry leaves the stack and its count is dropped.
    void pop_back() {
        Variable* value = (--last)->value;
        if (value != nullptr) {
            value->releaseReference();
        }
    }
    void cut(std::size_t depth) {
        while (size() > depth) {
            pop_back();
        }
    }
    void clear() { cut(0); }

private:
    std::unique_ptr<StackValue[]> storage;
    StackValue* first = nullptr;
    StackValue* last = nullptr;
    StackValue* limit = nullptr;
};

} // namespace Nuvra::Script
