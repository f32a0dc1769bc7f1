/*
 * Grows, shortens and empties paged arrays in the cases that the header's inline short cuts leave
 * over. An index at or past the length goes through `grow`, a missing page is built by `makePage`,
 * and longer arrays are emptied from the back by `emptyPages`. Two rules bind them: a change to
 * the first table is followed by `noteFirstTable`, and a slot that falls past `used` is left
 * empty.
 */
#include "script/runtime/value/element-array.hpp"

#include "base/language/error.hpp"

#include <algorithm>

namespace Nuvra::Script {

ElementArray::Page::Page(Object* owner) {
    for (TPointerX<Variable>& slot : slots) {
        slot.setOwner(owner);
    }
}

constinit const ElementArray::Page ElementArray::holes;

ElementArray::ElementArray(Object* owner) : owner(owner) {}

ElementArray::~ElementArray() {
    empty();
}

// Builds page `number`, which must be missing, or the values of the page it replaces would be
// dropped. Page 16385, for instance, lies in table 1 at place 1.
ElementArray::Page* ElementArray::makePage(std::uint32_t number) {
    const std::uint32_t table = number >> tableBits;
    if (tables.size() <= table) {
        tables.resize(std::size_t{table} + 1);
    }
    PageTable& pages = tables[table];
    const std::uint32_t place = number & tableMask;
    if (pages.size() <= place) {
        pages.resize(std::size_t{place} + 1);
    }
    pages[place] = std::make_unique<Page>(owner);
    noteFirstTable();
    return pages[place].get();
}

void ElementArray::noteFirstTable() noexcept {
    firstTable = tables.empty() ? nullptr : tables[0].data();
    firstTableSize = tables.empty() ? 0 : static_cast<std::uint32_t>(tables[0].size());
    firstPage = firstTableSize != 0 && firstTable[0] != nullptr ? firstTable[0].get() : &holes;
}

TPointerX<Variable>& ElementArray::grow(std::uint32_t index) {
    if (index > maximumIndex) {
        throw Zelo::Kor::Language::Error("invalid index");
    }
    // The slot comes first, so a failed allocation leaves the length as it was.
    TPointerX<Variable>& slot = at(index);
    used = index + 1;
    return slot;
}

std::uint32_t ElementArray::missingRunStart(std::uint32_t number) const {
    while (number > 0 && findPage(number - 1) == nullptr) {
        const std::uint32_t table = (number - 1) >> tableBits;
        const std::size_t held = table < tables.size() ? tables[table].size() : 0;
        const std::uint32_t tableStart = table << tableBits;
        // Past what a table holds every page is missing: step over them at once.
        number = number - 1 - tableStart >= held ? tableStart + static_cast<std::uint32_t>(held) : number - 1;
    }
    return number;
}

std::uint64_t ElementArray::firstPageFrom(std::uint32_t number) const {
    for (std::uint64_t at = number; (at >> tableBits) < tables.size();) {
        const PageTable& pages = tables[at >> tableBits];
        const std::uint64_t place = at & tableMask;
        if (place >= pages.size()) {
            at = ((at >> tableBits) + 1) << tableBits;
        } else if (pages[place] == nullptr) {
            ++at;
        } else {
            return at;
        }
    }
    // When only holes follow, `remove` gets this bound: 2^28 pages of 16 slots exceed any length,
    // so its `min` picks `used`.
    return std::uint64_t{1} << (32 - pageBits);
}

bool ElementArray::remove(std::uint32_t index) {
    if (index >= used) {
        return false;
    }
    // The removed value is released last, once the array is consistent again.
    TPointer<Variable> removed(valueAt(index));
    std::uint32_t position = index;
    while (position + 1 < used) {
        Variable* next = valueAt(position + 1);
        if (next != nullptr) {
            at(position) = next;
        } else if (valueAt(position) != nullptr) {
            at(position).reset();
        } else if (findPage((position + 1) >> pageBits) == nullptr) {
            // Missing pages move onto holes: only the slot before the next page takes something.
            const std::uint64_t nextPage = firstPageFrom((position + 1) >> pageBits);
            // With length 100, only pages 0 and 5 made and position 15 a hole, the walk jumps to
            // 79, whose successor 80 is the first slot of page 5.
            position = static_cast<std::uint32_t>(std::min<std::uint64_t>(nextPage << pageBits, used) - 1);
            continue;
        }
        ++position;
    }
    --used;
    // The old last slot may still link the value that moved down from it, so it is cleared. A
    // missing page is left unmade.
    if (Page* page = findPage(used >> pageBits)) {
        page->slots[used & pageMask].reset();
    }
    return true;
}

void ElementArray::emptyPages() {
    while (used > 0) {
        const std::uint32_t last = used - 1;
        Page* page = findPage(last >> pageBits);
        if (page == nullptr) {
            // With 100 elements and only page 0 made, the missing pages 1 to 6 are skipped and the
            // length falls from 100 to 16.
            used = missingRunStart(last >> pageBits) << pageBits;
            continue;
        }
        // The length drops first, so a release never finds the slot being emptied within the
        // array.
        used = last;
        TPointerX<Variable>& slot = page->slots[last & pageMask];
        if (!slot.isNull()) {
            emptySlot(slot);
        }
    }
}

void ElementArray::keepFirstPage() {
    if (tables.size() > 1) {
        tables.resize(1);
    }
    if (!tables.empty() && tables[0].size() > 1) {
        tables[0].resize(1);
    }
    noteFirstTable();
}

} // namespace Nuvra::Script
