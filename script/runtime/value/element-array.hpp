#pragma once

#include "script/runtime/value/variable.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace Nuvra::Script {

// Paged storage of member links: pages of 16 slots that never move, so a slot reference stays
// valid while the array grows. The page table grows geometrically (only it is copied, and not
// on every page); the first page is made with the first element. Every slot's owner is the
// value that embeds the array, so cycles through elements are found by the cycle test.
class ElementArray {
public:
    static constexpr std::uint32_t pageBits = 4;
    static constexpr std::uint32_t pageSize = 1u << pageBits;
    // The last index whose length still fits in 32 bits.
    static constexpr std::uint32_t maximumIndex = 0xFFFFFFFEu;

    explicit ElementArray(Object* owner);
    ElementArray(const ElementArray&) = delete;
    ElementArray& operator=(const ElementArray&) = delete;
    ~ElementArray();

    std::uint32_t length() const { return used; }
    // Slot i, lengthening the array to hold it; an empty slot is left empty (a hole).
    // Raises "invalid index" for an index whose length would not fit in 32 bits.
    TPointerX<Variable>& slot(std::uint32_t index) { return index < used ? at(index) : grow(index); }
    // Slot i below the length, no growth.
    TPointerX<Variable>& at(std::uint32_t index) const {
        return pages[index >> pageBits]->slots[index & pageMask];
    }
    // The value at i below the length; null for a hole.
    Variable* valueAt(std::uint32_t index) const { return at(index).get(); }
    // Removes element i, moving the later ones down; false (and no change) past the end.
    bool remove(std::uint32_t index);
    // Empties every slot in use; the pages stay.
    void empty();
    // Empties the array for reuse: the first page stays, so that a reused array of a few
    // elements (an argument list) allocates nothing.
    void reset();

private:
    static constexpr std::uint32_t pageMask = pageSize - 1;

    struct Page {
        TPointerX<Variable> slots[pageSize];
        explicit Page(Object* owner);
    };

    TPointerX<Variable>& grow(std::uint32_t index);

    Object* owner;
    std::uint32_t used = 0;
    std::vector<std::unique_ptr<Page>> pages;
};

} // namespace Nuvra::Script
