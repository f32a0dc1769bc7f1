#pragma once

#include "base/datastructures/pool-block.hpp"
#include "base/memory/managed-object.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace Zelo::Kor::DataStructures {

template <typename T, unsigned PageBits = 4> struct TDynamicArrayNode { T elements[1u << PageBits]; };

// Puts an element back into its empty state: strings get a fresh record, links drop their target, inner
// arrays are emptied, plain values are value-initialised.
template <typename T> void resetElement(T& element) {
    if constexpr (requires { element.empty(); }) {
        element.empty();
    } else if constexpr (requires { element.reset(); }) {
        element.reset();
    } else {
        element = T{};
    }
}

// Array of pages of 2^PageBits constructed elements behind a growing page table. Growing copies only the page
// table, so elements keep their address (and member links stored in them stay valid).
template <typename T, unsigned PageBits = 4> class TDynamicArray : public ManagedMemory::Object {
public:
    using Page = TDynamicArrayNode<T, PageBits>;
    static constexpr std::uint32_t pageSize = 1u << PageBits;

    TDynamicArray() { grow(1); }
    TDynamicArray(const TDynamicArray&) = delete;
    TDynamicArray& operator=(const TDynamicArray&) = delete;
    ~TDynamicArray() {
        for (std::uint32_t i = 0; i < pageCount; ++i) {
            deleteInBlock(pages[i]);
        }
        std::free(pages);
    }

    static void registerMemoryDependencies() { registerMemoryDependenciesOf<T>(); }

    std::uint32_t getLength() const { return length; }
    std::uint32_t getCapacity() const { return capacity; }
    std::uint32_t getPageCount() const { return pageCount; }

    // Element i, making the array at least i + 1 long; elements in between are the empty ones of their pages.
    T& index(std::uint32_t i) {
        if (i >= length) {
            if (i == UINT32_MAX) {
                throw std::bad_alloc(); // the length i + 1 would not fit
            }
            if (i >= capacity) {
                grow(i / pageSize - pageCount + 1);
            }
            length = i + 1;
        }
        return at(i);
    }

    // Element i without extending the array; i must be below the length.
    T& at(std::uint32_t i) const { return pages[i >> PageBits]->elements[i & (pageSize - 1)]; }

    // Element i, set to value only when the element is new (at or beyond the length).
    template <typename V> T& indexInit(std::uint32_t i, const V& value) {
        if (i < length) {
            return at(i);
        }
        T& element = index(i);
        element = value;
        return element;
    }

    // Adds n pages; a capacity that would not fit in 32 bits is an allocation failure.
    void grow(std::uint32_t n) {
        const std::uint64_t newPageCount = std::uint64_t{pageCount} + n;
        if (newPageCount * pageSize > UINT32_MAX) {
            throw std::bad_alloc();
        }
        auto** table = static_cast<Page**>(std::malloc(sizeof(Page*) * newPageCount));
        if (table == nullptr) {
            throw std::bad_alloc();
        }
        if (pageCount != 0) {
            std::memcpy(table, pages, sizeof(Page*) * pageCount);
        }
        std::uint32_t added = 0;
        try {
            for (; added < n; ++added) {
                table[pageCount + added] = newPage();
            }
        } catch (...) {
            for (std::uint32_t i = 0; i < added; ++i) {
                deleteInBlock(table[pageCount + i]);
            }
            std::free(table);
            throw;
        }
        std::free(pages);
        pages = table;
        pageCount = static_cast<std::uint32_t>(newPageCount);
        capacity = pageCount * pageSize;
    }

    // Resets every element in use; the pages stay.
    void empty() {
        for (std::uint32_t i = 0; i < length; ++i) {
            resetElement(at(i));
        }
        length = 0;
    }

    // Removes element i: the later elements move down one place and the old last slot is emptied.
    // False, nothing changed, when i is not below the length.
    bool remove(std::uint32_t i) requires std::is_copy_assignable_v<T> {
        if (i >= length) {
            return false;
        }
        --length;
        for (std::uint32_t p = i; p < length; ++p) {
            at(p) = at(p + 1);
        }
        resetElement(at(length));
        return true;
    }

private:
    Page* newPage() {
        Page* page = newInBlock<Page>();
        for (T& element : page->elements) {
            adoptMember(element, this);
        }
        return page;
    }

    std::uint32_t pageCount = 0;
    std::uint32_t capacity = 0;
    std::uint32_t length = 0;
    Page** pages = nullptr;
};

} // namespace Zelo::Kor::DataStructures
