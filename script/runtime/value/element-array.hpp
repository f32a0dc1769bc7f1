#pragma once

#include "script/runtime/value/variable.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace Nuvra::Script {

// Paged storage of member links: pages of 16 slots that never move, so a slot reference stays
// valid while the array grows. Pages are made when a slot in them is first used, so a store far
// beyond the end costs one page, not every page below it; a missing page reads as 16 holes. The
// page tables (two levels, each growing geometrically) stay small for any 32-bit length. Every
// slot's owner is the value that embeds the array, so cycles through elements are found by the
// cycle test. A slot at or past the length is always empty, so that a read of the first page
// needs no length test.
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
    // The slot just past the end, the array lengthened to hold it; a short array's first page
    // is taken without a look-up.
    TPointerX<Variable>& appendSlot() {
        if (used < pageSize && firstTableSize != 0 && firstTable[0] != nullptr) {
            return firstTable[0]->slots[used++];
        }
        return grow(used);
    }
    // Slot i below the length, no growth; its page is made if it has none yet.
    TPointerX<Variable>& at(std::uint32_t index) {
        Page* page = findPage(index >> pageBits);
        return (page != nullptr ? page : makePage(index >> pageBits))->slots[index & pageMask];
    }
    // The value at i below the length; null for a hole.
    Variable* valueAt(std::uint32_t index) const {
        const Page* page = findPage(index >> pageBits);
        return page != nullptr ? page->slots[index & pageMask].get() : nullptr;
    }
    // The value at i when i is below the length and its page is made; null otherwise (a hole).
    Variable* valueBelowLength(std::uint32_t index) const { return index < used ? valueAt(index) : nullptr; }
    // The same for an index of the first page, read without a look-up; null for any other index.
    // Most arrays that a frame reads again and again (locals, arguments) lie in that page.
    Variable* firstPageValue(std::uint32_t index) const {
        return index < pageSize ? firstPage->slots[index].get() : nullptr;
    }
    // The slot of firstPageValue when it holds a value, which may be written in place; null
    // otherwise.
    TPointerX<Variable>* firstPageHeldSlot(std::uint32_t index) {
        if (index >= pageSize || firstPage->slots[index].isNull()) {
            return nullptr;
        }
        // Only the array's own page holds values: the shared page of holes is never written.
        return const_cast<TPointerX<Variable>*>(&firstPage->slots[index]);
    }
    // Removes element i, moving the later ones down; false (and no change) past the end.
    bool remove(std::uint32_t index);
    // Empties every slot in use; the pages stay. A short array, an argument list most often,
    // lies in its first page: its slots are emptied without look-ups, each value offered first to
    // `take`, which answers whether it has taken the value off its slot itself.
    template <class Take> void empty(Take take) {
        if (used <= pageSize && firstTableSize != 0 && firstTable[0] != nullptr) {
            Page& page = *firstTable[0];
            while (used > 0) {
                --used;
                TPointerX<Variable>& slot = page.slots[used];
                if (!slot.isNull() && !take(slot)) {
                    emptySlot(slot);
                }
            }
            return;
        }
        emptyPages();
    }
    void empty() {
        empty([](TPointerX<Variable>&) { return false; });
    }
    // Empties the array for reuse: the first page stays, so that a reused array of a few
    // elements (an argument list) allocates nothing.
    template <class Take> void reset(Take take) {
        empty(take);
        if (tables.size() > 1 || (!tables.empty() && tables[0].size() > 1)) {
            keepFirstPage();
        }
    }
    void reset() {
        reset([](TPointerX<Variable>&) { return false; });
    }

private:
    static constexpr std::uint32_t pageMask = pageSize - 1;

    // Empties a slot. A value that only the slot links and nothing counts, and whose free frees
    // nothing else (a number), goes back to its pool at once: nobody else can reach it, so it
    // needs no loss check, nor a place in the queue of a free under way (an array dropped).
    static void emptySlot(TPointerX<Variable>& slot) {
        Variable* held = slot.soleTarget();
        if (held != nullptr && held->freesNothing && held->deleteMemory != nullptr) {
            slot.dropSoleLink();
            held->deleteMemory(held->memoryThis);
            return;
        }
        slot.reset();
    }
    // Pages per second-level table.
    static constexpr std::uint32_t tableBits = 14;
    static constexpr std::uint32_t tableMask = (1u << tableBits) - 1;

    struct Page {
        TPointerX<Variable> slots[pageSize];
        constexpr Page() = default;
        explicit Page(Object* owner);
    };
    // Stands for the first page while the array has none.
    static const Page holes;
    using PageTable = std::vector<std::unique_ptr<Page>>;

    Page* findPage(std::uint32_t number) const {
        if (number < firstTableSize) {
            return firstTable[number].get();
        }
        return findPageInTables(number);
    }
    Page* findPageInTables(std::uint32_t number) const {
        const std::uint32_t table = number >> tableBits;
        if (table >= tables.size()) {
            return nullptr;
        }
        const PageTable& pages = tables[table];
        const std::uint32_t place = number & tableMask;
        return place < pages.size() ? pages[place].get() : nullptr;
    }
    Page* makePage(std::uint32_t number);
    void emptyPages();
    void keepFirstPage();
    TPointerX<Variable>& grow(std::uint32_t index);
    // The first page made at or after page `number`; one past the last possible page when none.
    std::uint64_t firstPageFrom(std::uint32_t number) const;
    // The first page of the run of missing pages that ends with page `number` (itself missing).
    std::uint32_t missingRunStart(std::uint32_t number) const;

    // Keeps the first table's entries at hand after every change to it: most arrays (locals,
    // arguments) fit in it, so their slots are found with one bounds test.
    void noteFirstTable() noexcept;

    Object* owner;
    std::uint32_t used = 0;
    std::uint32_t firstTableSize = 0;
    const std::unique_ptr<Page>* firstTable = nullptr;
    // The first page, or `holes`: never null.
    const Page* firstPage = &holes;
    std::vector<PageTable> tables;
};

} // namespace Nuvra::Script
