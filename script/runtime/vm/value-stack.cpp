#include "script/runtime/vm/value-stack.hpp"

#include <algorithm>
#include <cstring>

namespace Nuvra::Script {

namespace {

// Room for the values of a few nested calls before the first growth.
constexpr std::size_t firstCapacity = 64;

} // namespace

Variable* newCountedNumber(double x) {
    Variable* box = VariableNumber::newVariable(x);
    box->addReference();
    return box;
}

void ValueStack::grow() {
    const std::size_t depth = size();
    const std::size_t room = std::max(firstCapacity, 2 * capacity());
    std::unique_ptr<StackValue[]> larger = std::make_unique_for_overwrite<StackValue[]>(room);
    if (depth != 0) {
        std::memcpy(larger.get(), first, depth * sizeof(StackValue));
    }
    storage = std::move(larger);
    first = storage.get();
    last = first + depth;
    limit = first + room;
}

} // namespace Nuvra::Script
