#include "script/runtime/vm/argument-spares.hpp"

#include "script/runtime/vm/value-stack.hpp"

#include <algorithm>

namespace Nuvra::Script {

void ArgumentSpares::keep(TPointer<VariableArray> array) {
    keepNumberBoxes(*array);
    array->memoryPoolReset();
    arrays.push_back(std::move(array));
}

// A box that only its slot links, and that no count holds, is seen by nobody else: its next
// holder may be another call's argument. Argument lists are short, so only the first page is
// looked at.
void ArgumentSpares::keepNumberBoxes(VariableArray& array) {
    const ElementArray& elements = array.value;
    const std::uint32_t count = std::min(elements.length(), ElementArray::pageSize);
    for (std::uint32_t i = 0; i < count && numberCount < limit; ++i) {
        Variable* held = elements.valueAt(i);
        if (held == nullptr || held->referenceCount != 0 || held->pointerXList->next != nullptr ||
            !isNumber(held)) {
            continue;
        }
        // The slot is its only link: both sides let go without a loss check.
        held->pointerXList->target = nullptr;
        held->pointerXList = nullptr;
        numbers[numberCount++] = static_cast<VariableNumber*>(held);
    }
}

void ArgumentSpares::clear() {
    arrays.clear();
    while (numberCount > 0) {
        numbers[--numberCount]->freeMemory();
    }
}

} // namespace Nuvra::Script
