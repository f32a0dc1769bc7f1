#pragma once

#include "script/runtime/value/managed.hpp"

#include <cstddef>
#include <cstdint>

namespace Nuvra::Script {

class Variable;
using Symbol = std::uint32_t;

// Own properties in ascending symbol id, kept in one block: the first few inside the holder,
// more in one heap block. Entries move when one is added or removed before them or the block
// grows; a moved slot takes over its link, so its target sees no change. A slot reference is
// therefore good only until the next insertion or deletion on the same store.
class PropertyStore {
public:
    struct Entry {
        Symbol symbol;
        TPointerX<Variable> slot;
    };

    static constexpr std::uint32_t inlineCapacity = 3;
    static constexpr std::uint32_t scanLimit = 8;

    PropertyStore() noexcept = default;
    PropertyStore(const PropertyStore&) = delete;
    PropertyStore& operator=(const PropertyStore&) = delete;
    ~PropertyStore();
    // Releases every entry: the store is then as a new one is.
    void clear() noexcept;

    std::uint32_t size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }
    Entry* begin() noexcept { return entries; }
    Entry* end() noexcept { return entries + count; }
    const Entry* begin() const noexcept { return entries; }
    const Entry* end() const noexcept { return entries + count; }

    // The slot of `symbol`, or null.
    TPointerX<Variable>* find(Symbol symbol) noexcept {
        // Most objects hold a handful of properties: a straight scan beats halving there.
        if (count > scanLimit) {
            return findHalving(symbol);
        }
        for (Entry *at = entries, *last = entries + count; at != last; ++at) {
            if (at->symbol == symbol) {
                return &at->slot;
            }
        }
        return nullptr;
    }
    // The same, tried first at `hint`, where a look-up from the same place in the code found the
    // symbol last, and the place found kept there: a hint left by another object or made stale
    // by an insertion or a deletion costs one comparison.
    TPointerX<Variable>* find(Symbol symbol, std::uint32_t& hint) noexcept {
        if (hint < count && entries[hint].symbol == symbol) {
            return &entries[hint].slot;
        }
        return findAndHint(symbol, hint);
    }
    // The first entry with a larger id than `symbol`, or end().
    const Entry* upperBound(Symbol symbol) const noexcept;
    // A new empty slot of `symbol`, which the store does not hold yet, owned by `owner`.
    TPointerX<Variable>& insert(Symbol symbol, Object* owner);
    // Takes the slot of `symbol` out of the store into `out` (null `out` when missing), so that
    // what its value's release frees finds the store consistent.
    void take(Symbol symbol, TPointerX<Variable>& out) noexcept;

private:
    Entry* lowerBound(Symbol symbol) const noexcept;
    TPointerX<Variable>* findHalving(Symbol symbol) noexcept;
    // find's look-up for a hinted find that missed, also giving the place: a scan stops at the
    // first larger symbol, and the thread's found-place cache is left to the unhinted finds
    // (sharing find's path cost member-heavy code 2%).
    TPointerX<Variable>* findAndHint(Symbol symbol, std::uint32_t& hint) noexcept;
    bool isInline() const noexcept { return entries == inlineEntries(); }
    Entry* inlineEntries() const noexcept {
        return reinterpret_cast<Entry*>(const_cast<std::byte*>(inlineBytes));
    }
    void grow();

    Entry* entries = inlineEntries();
    std::uint32_t count = 0;
    std::uint32_t capacity = inlineCapacity;
    alignas(Entry) std::byte inlineBytes[inlineCapacity * sizeof(Entry)];
};

} // namespace Nuvra::Script
