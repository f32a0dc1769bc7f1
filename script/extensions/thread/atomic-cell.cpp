/*
 * Keeps one tagged value and a reference count behind a single mutex. The setters all go through
 * store, which writes the kind and its three payload fields together, so get copies out a matching
 * set. Release ends the cell's life.
 */
#include "script/extensions/thread/atomic-cell.hpp"

#include <utility>

namespace Nuvra::Script::Extension::Thread {

AtomicCell* AtomicCell::newCell() {
    return new AtomicCell();
}

void AtomicCell::store(Kind newKind, bool newBoolean, double newNumber, std::string newText) {
    // The old text is freed outside the lock, when newText takes it over.
    const std::lock_guard<std::mutex> held(lock);
    kind = newKind;
    booleanValue = newBoolean;
    numberValue = newNumber;
    textValue.swap(newText);
}

void AtomicCell::clear() {
    store(empty, false, 0, {});
}

void AtomicCell::setBoolean(bool value) {
    store(boolean, value, 0, {});
}

void AtomicCell::setNumber(double value) {
    store(number, false, value, {});
}

void AtomicCell::setText(std::string value) {
    store(text, false, 0, std::move(value));
}

AtomicCell::Value AtomicCell::get() {
    const std::lock_guard<std::mutex> held(lock);
    return Value{kind, booleanValue, numberValue, textValue};
}

void AtomicCell::acquire() {
    const std::lock_guard<std::mutex> held(lock);
    ++referenceCount;
}

std::uint32_t AtomicCell::getReferenceCount() {
    const std::lock_guard<std::mutex> held(lock);
    return referenceCount;
}

bool AtomicCell::release() {
    std::uint32_t before = 0;
    {
        // The block ends before the delete, so the mutex, a member of the cell, is unlocked while
        // it still exists.
        const std::lock_guard<std::mutex> held(lock);
        before = referenceCount--;
    }
    // With two handles, the first release sees 2 and returns false; the second sees 1 and frees
    // the cell.
    if (before != 1) {
        return false;
    }
    delete this;
    return true;
}

} // namespace Nuvra::Script::Extension::Thread
