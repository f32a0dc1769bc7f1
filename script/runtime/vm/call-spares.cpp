#include "script/runtime/vm/call-spares.hpp"

#include "script/runtime/vm/procedure-support.hpp"

namespace Nuvra::Script {

void CallSpares::keep(VariableArray* array) {
    array->resetOffering([this](TPointerX<Variable>& slot) { return keepNumberBox(slot); });
    arrays[arrayCount++] = array;
}

// A box that only its slot links, and that no count holds, is seen by nobody else: its next
// holder may be another call's argument.
bool CallSpares::keepNumberBox(TPointerX<Variable>& slot) {
    VariableNumber* held = numberCount < limit ? soleNumber(slot) : nullptr;
    if (held == nullptr) {
        return false;
    }
    slot.dropSoleLink();
    numbers[numberCount++] = held;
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
