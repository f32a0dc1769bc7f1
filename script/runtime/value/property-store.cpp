#include "script/runtime/value/property-store.hpp"

#include "script/runtime/value/variable.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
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

// Where recent look-ups in large stores found their symbol, by store and symbol. A remembered
// place is only a guess: it counts only when the entry there holds the symbol, so a guess left
// by another store, or made stale by an insertion or deletion, costs one comparison.
constexpr std::size_t foundPlaceCount = 256;
thread_local std::array<std::uint32_t, foundPlaceCount> foundPlaces{};

std::uint32_t& foundPlace(const PropertyStore* store, Symbol symbol) noexcept {
    const auto line = (reinterpret_cast<std::uintptr_t>(store) >> 6) ^ symbol;
    return foundPlaces[line & (foundPlaceCount - 1)];
}

} // namespace

PropertyStore::~PropertyStore() {
    clear();
}

void PropertyStore::clear() noexcept {
    // Back to front, as entries were most likely added; each release may free values that
    // link elsewhere, never into this store.
    while (count > 0) {
        --count;
        entries[count].~Entry();
    }
    if (!isInline()) {
        ::operator delete (entries, std::align_val_t{alignof(Entry)});
        entries = inlineEntries();
        capacity = inlineCapacity;
    }
}

PropertyStore::Entry* PropertyStore::lowerBound(Symbol symbol) const noexcept {
    return std::lower_bound(entries, entries + count, symbol,
                            [](const Entry& entry, Symbol wanted) { return entry.symbol < wanted; });
}

TPointerX<Variable>* PropertyStore::findHalving(Symbol symbol) noexcept {
    std::uint32_t& place = foundPlace(this, symbol);
    if (place < count && entries[place].symbol == symbol) {
        return &entries[place].slot;
    }
    Entry* at = lowerBound(symbol);
    if (at == end() || at->symbol != symbol) {
        return nullptr;
    }
    place = static_cast<std::uint32_t>(at - entries);
    return &at->slot;
}

TPointerX<Variable>* PropertyStore::findAndHint(Symbol symbol, std::uint32_t& hint) noexcept {
    Entry* at = entries;
    if (count > scanLimit) {
        at = lowerBound(symbol);
    } else {
        // The entries are in order: a scan ends at the first that is not smaller.
        while (at != end() && at->symbol < symbol) {
            ++at;
        }
    }
    if (at == end() || at->symbol != symbol) {
        return nullptr;
    }
    hint = static_cast<std::uint32_t>(at - entries);
    return &at->slot;
}

const PropertyStore::Entry* PropertyStore::upperBound(Symbol symbol) const noexcept {
    return std::upper_bound(entries, entries + count, symbol,
                            [](Symbol wanted, const Entry& entry) { return wanted < entry.symbol; });
}

TPointerX<Variable>& PropertyStore::insert(Symbol symbol, Object* owner) {
    // Members are mostly made in the order their names were first met: at the end.
    const bool last = count == 0 || entries[count - 1].symbol < symbol;
    const auto position = last ? count : static_cast<std::uint32_t>(lowerBound(symbol) - entries);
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
