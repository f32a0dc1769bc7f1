#pragma once

#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-number.hpp"

#include <cstddef>

namespace Nuvra::Script {

// Argument lists and local-variable arrays kept from finished calls for the next ones, and the
// number boxes found in them that nothing else saw: a call then takes nothing from the pools and
// gives nothing back.
class CallSpares {
public:
    // Enough for the calls of a hot path.
    static constexpr std::size_t limit = 16;

    bool isFull() const { return arrayCount == limit; }
    // Empties an array whose only hold is the one count handed over with it, releasing its
    // elements as its free would, and keeps it; room must have been checked (isFull).
    void keep(VariableArray* array);
    // A kept array, or null when there is none.
    TPointer<VariableArray> takeArray() {
        if (arrayCount == 0) {
            return nullptr;
        }
        TPointer<VariableArray> array(arrays[--arrayCount]);
        --array->referenceCount;
        return array;
    }
    // A box holding x without a count, for the caller to link at once: a kept one or a new one.
    VariableNumber* numberBox(double x) {
        if (numberCount == 0) {
            return VariableNumber::newVariable(x);
        }
        VariableNumber* box = numbers[--numberCount];
        box->value = x;
        return box;
    }
    void clear();

    CallSpares() = default;
    CallSpares(const CallSpares&) = delete;
    CallSpares& operator=(const CallSpares&) = delete;
    ~CallSpares() { clear(); }

private:
    bool keepNumberBox(TPointerX<Variable>& slot);

    // Arrays with the count that keeps them, and boxes without counts or links, which only this
    // list knows: both released by clear.
    VariableArray* arrays[limit] = {};
    std::size_t arrayCount = 0;
    VariableNumber* numbers[limit] = {};
    std::size_t numberCount = 0;
};

} // namespace Nuvra::Script
