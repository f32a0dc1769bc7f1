#include "script/runtime/vm/call-spares.hpp"

#include "script/runtime/vm/value-stack.hpp"

namespace Nuvra::Script {

void CallSpares::keep(VariableArray* array) {
    array->resetOffering([this](TPointerX<Variable>& slot) { return keepNumberBox(slot); });
    arrays[arrayCount++] = array;
}

// A box that only its slot links, and that no count holds, is seen by nobody else: its next
// holder may be another call's argument.
bool CallSpares::keepNumberBox(TPointerX<Variable>& slot) {
    Variable* held = slot.get();
    if (numberCount == limit || held->referenceCount != 0 || held->pointerXList != &slot ||
        slot.next != nullptr || !isNumber(held)) {
        return false;
    }
    // The slot is its only link: both sides let go without a loss check.
    slot.target = nullptr;
    held->pointerXList = nullptr;
    numbers[numberCount++] = static_cast<VariableNumber*>(held);
    return true;
}

void CallSpares::clear() {
    while (arrayCount > 0) {
        arrays[--arrayCount]->releaseReference();
    }
    while (numberCount > 0) {
        numbers[--numberCount]->freeMemory();
    }
}

} // namespace Nuvra::Script
