#include "script/runtime/value/element-array.hpp"

#include "base/language/error.hpp"

namespace Nuvra::Script {

ElementArray::Page::Page(Object* owner) {
    for (TPointerX<Variable>& slot : slots) {
        slot.setOwner(owner);
    }
}

ElementArray::ElementArray(Object* owner) : owner(owner) {}

ElementArray::~ElementArray() {
    empty();
}

TPointerX<Variable>& ElementArray::grow(std::uint32_t index) {
    if (index > maximumIndex) {
        throw Zelo::Kor::Language::Error("invalid index");
    }
    const std::size_t pageCount = std::size_t{index} / pageSize + 1;
    while (pages.size() < pageCount) {
        pages.push_back(std::make_unique<Page>(owner));
    }
    used = index + 1;
    return at(index);
}

bool ElementArray::remove(std::uint32_t index) {
    if (index >= used) {
        return false;
    }
    // The removed value is released last, once the array is consistent again.
    TPointer<Variable> removed(at(index).get());
    for (std::uint32_t position = index; position + 1 < used; ++position) {
        at(position) = at(position + 1).get();
    }
    --used;
    at(used).reset();
    return true;
}

void ElementArray::empty() {
    while (used > 0) {
        --used;
        at(used).reset();
    }
}

void ElementArray::reset() {
    empty();
    if (pages.size() > 1) {
        pages.resize(1);
    }
}

} // namespace Nuvra::Script
