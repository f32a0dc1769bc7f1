#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace Nuvra::Script::Extension::Thread {

// One value shared by the Atomic handles of every thread: empty, a boolean, a number or a
// text, and the number of handles that point at it. The lock guards all of it; nothing else
// is ever locked while it is held.
class AtomicCell {
public:
    enum Kind : std::int32_t { empty = 0, boolean = 1, number = 2, text = 3 };

    // What get returns: a copy taken under the lock.
    struct Value {
        Kind kind = empty;
        bool booleanValue = false;
        double numberValue = 0;
        std::string textValue;
    };

    // A new cell with one reference, held by the handle that made it.
    static AtomicCell* newCell();

    void clear();
    void setBoolean(bool value);
    void setNumber(double value);
    void setText(std::string value);
    Value get();

    // One more handle points at the cell.
    void acquire();
    // A handle lets go; the last one frees the cell, in whichever thread that happens, and
    // is told so.
    bool release();
    std::uint32_t getReferenceCount();

private:
    AtomicCell() = default;
    void store(Kind newKind, bool newBoolean, double newNumber, std::string newText);

    std::mutex lock;
    Kind kind = empty;
    bool booleanValue = false;
    double numberValue = 0;
    std::string textValue;
    std::uint32_t referenceCount = 1;
};

} // namespace Nuvra::Script::Extension::Thread
