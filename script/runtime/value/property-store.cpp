#include "script/runtime/value/property-store.hpp"

#include "script/runtime/value/variable.hpp"

#include <algorithm>
#include <new>

namespace Nuvra::Script {

namespace {

using Entry = PropertyStore::Entry;

// Builds an entry at `to` from `from`, which is left destroyed.
void relocate(Entry& from, Entry* to) noexcept {
    Entry* moved = new (to) Entry{from.symbol, {}};
    moved->slot.takeLink(from.slot);
    from.~Entry();
}

} // namespace

PropertyStore::~PropertyStore() {
    // Back to front, as entries were most likely added; each release may free values that
    // link elsewhere, never into this store.
    while (count > 0) {
        --count;
        entries[count].~Entry();
    }
    if (!isInline()) {
        ::operator delete (entries, std::align_val_t{alignof(Entry)});
    }
}

PropertyStore::Entry* PropertyStore::lowerBound(Symbol symbol) const noexcept {
    return std::lower_bound(entries, entries + count, symbol,
                            [](const Entry& entry, Symbol wanted) { return entry.symbol < wanted; });
}

TPointerX<Variable>* PropertyStore::findHalving(Symbol symbol) noexcept {
    Entry* at = lowerBound(symbol);
    return at != end() && at->symbol == symbol ? &at->slot : nullptr;
}

const PropertyStore::Entry* PropertyStore::upperBound(Symbol symbol) const noexcept {
    return std::upper_bound(entries, entries + count, symbol,
                            [](Symbol wanted, const Entry& entry) { return wanted < entry.symbol; });
}

TPointerX<Variable>& PropertyStore::insert(Symbol symbol, Object* owner) {
    const auto position = static_cast<std::uint32_t>(lowerBound(symbol) - entries);
    if (count == capacity) {
        grow();
    }
    for (std::uint32_t i = count; i > position; --i) {
        relocate(entries[i - 1], entries + i);
    }
    Entry* made = new (entries + position) Entry{symbol, {}};
    ++count;
    made->slot.setOwner(owner);
    return made->slot;
}

void PropertyStore::take(Symbol symbol, TPointerX<Variable>& out) noexcept {
    Entry* at = lowerBound(symbol);
    if (at == end() || at->symbol != symbol) {
        return;
    }
    out.takeLink(at->slot);
    at->~Entry();
    --count;
    for (Entry* next = at; next != end(); ++next) {
        relocate(next[1], next);
    }
}

void PropertyStore::grow() {
    // Counts are 32-bit: a store at the limit fails cleanly instead of wrapping.
    if (capacity > UINT32_MAX / 2) {
        throw std::bad_alloc();
    }
    const std::uint32_t larger = capacity * 2;
    auto* block = static_cast<Entry*>(
        ::operator new (std::size_t{larger} * sizeof(Entry), std::align_val_t{alignof(Entry)}));
    for (std::uint32_t i = 0; i < count; ++i) {
        relocate(entries[i], block + i);
    }
    if (!isInline()) {
        ::operator delete (entries, std::align_val_t{alignof(Entry)});
    }
    entries = block;
    capacity = larger;
}

} // namespace Nuvra::Script
