#pragma once

#include "base/datastructures/string-reference.hpp"
#include "base/memory/managed-object.hpp"
#include "base/memory/pointer.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace Zelo::Kor::DataStructures {

// Text of T units (char: bytes, UTF-8 where converted; unsigned short: UTF-16; unsigned int: UTF-32). Copies
// share one record; a change goes in place only when the record is unshared, else into a new record.
// A string whose content was moved away holds no record and reads as empty.
template <typename T> class TString : public ManagedMemory::Object {
public:
    using Unit = T;
    using Reference = TStringReference<T>;

    TString() : reference(Reference::newReference()) {}
    TString(const T* text) { setUnits(text, stringLength(text)); }
    TString(const T* units, std::uint32_t count) { setUnits(units, count); }
    explicit TString(Reference* record) : reference(record) {}
    TString(const TString& other) : ManagedMemory::Object(), reference(other.reference) {}
    TString(TString&& other) noexcept : ManagedMemory::Object(), reference(std::move(other.reference)) {}
    ~TString() = default;

    TString& operator=(const T* text) {
        TString fresh(text);
        reference = std::move(fresh.reference);
        return *this;
    }
    TString& operator=(const TString& other) {
        reference = other.reference;
        return *this;
    }
    TString& operator=(TString&& other) {
        if (this != &other) {
            reference = std::move(other.reference);
        }
        return *this;
    }
    TString& operator=(Reference* record) {
        reference = record;
        return *this;
    }

    // Dependency step of a typed pool of strings: the records' pool must outlive it.
    static void registerMemoryDependencies() {
        ManagedMemory::TMemoryPoolActiveThreadImplement<Reference>::registerThread();
    }

    // Called by a typed pool of strings: a pooled string holds no record until it is assigned or appended to.
    void memoryPoolReset() { reference.reset(); }

    // Drops the content and takes a fresh empty record.
    void empty() { reference = Reference::newReference(); }

    const T* data() const { return reference ? reference->buffer : emptyUnits(); }
    std::uint32_t length() const { return reference ? reference->length : 0; }
    bool isEmpty() const { return length() == 0; }
    // The units as they stand, valid until the string next changes.
    std::basic_string_view<T> view() const { return {data(), length()}; }
    T operator[](std::uint32_t index) const { return data()[index]; }
    Reference* getReference() const { return reference.get(); }

    TString& operator+=(const T* text) { return append(text, stringLength(text)); }
    // The length is read before anything changes, so appending a string to itself doubles it.
    TString& operator+=(const TString& other) { return append(other.data(), other.length()); }
    TString& operator+=(T unit) {
        Reference* record = reference.get();
        if (record != nullptr && record->isUnshared()) {
            // Fields are read once before the stores: a char store may alias them.
            const std::uint32_t oldLength = record->length;
            T* buffer = record->buffer;
            if (oldLength + 1 < record->capacity) {
                buffer[oldLength] = unit;
                buffer[oldLength + 1] = 0;
                record->length = oldLength + 1;
                return *this;
            }
        }
        return appendUnit(unit);
    }

    TString& append(const T* units, std::uint32_t count) {
        Reference* record = reference.get();
        if (record != nullptr && record->isUnshared()) {
            record->append(units, count);
            return *this;
        }
        copyWith(units, count, 0);
        return *this;
    }

    // Makes the record private with room for `extra` more units and returns where they go; finish with
    // setLength. Lets converters write in place instead of appending unit by unit.
    T* reserveAppend(std::uint64_t extra) {
        Reference* record = reference.get();
        if (record == nullptr || !record->isUnshared()) {
            record = copyWith(nullptr, 0, extra);
        }
        record->reserveAppend(extra);
        return record->buffer + record->length;
    }

    // Sets the length after units were written through reserveAppend; it cannot exceed the room made.
    void setLength(std::uint32_t newLength) {
        Reference* record = reference.get();
        record->length = std::min(newLength, record->capacity - 1);
        record->buffer[record->length] = 0;
    }

    TString substring(std::uint32_t start) const {
        return start > length() ? TString() : TString(data() + start, length() - start);
    }

    // At most count units from start; the cut is computed without wrapping.
    TString substring(std::uint32_t start, std::uint32_t count) const {
        if (count == 0 || start > length()) {
            return TString();
        }
        return TString(data() + start, std::min(count, length() - start));
    }

    static TString replace(const TString& source, const TString& what, const TString& with);

    // Unsigned unit order over the whole length, so texts that differ only after a NUL stay distinct.
    friend bool operator<(const TString& a, const TString& b) {
        const std::uint32_t common = std::min(a.length(), b.length());
        for (std::uint32_t i = 0; i < common; ++i) {
            if (a[i] != b[i]) {
                return toUnsigned(a[i]) < toUnsigned(b[i]);
            }
        }
        return a.length() < b.length();
    }
    friend bool operator==(const TString& a, const TString& b) {
        return a.length() == b.length() && std::memcmp(a.data(), b.data(), sizeof(T) * a.length()) == 0;
    }

private:
    // Out of line so that the common path of operator+= stays small and keeps the unit in a register.
    [[gnu::noinline]] TString& appendUnit(T unit) { return append(&unit, 1); }

    static auto toUnsigned(T unit) { return static_cast<std::make_unsigned_t<T>>(unit); }

    static const T* emptyUnits() {
        static const T none = 0;
        return &none;
    }

    void setUnits(const T* units, std::uint32_t count) {
        Reference* record = Reference::newReference(stringCapacityFor(count));
        reference = record;
        if (count != 0) {
            std::memcpy(record->buffer, units, sizeof(T) * std::size_t{count});
        }
        record->length = count;
        record->buffer[count] = 0;
    }

    // Replaces a shared record by a fresh one holding the old text and the appended units, sized by the
    // capacity rule for the sum plus `reserve`.
    Reference* copyWith(const T* units, std::uint32_t count, std::uint64_t reserve) {
        const std::uint32_t oldLength = length();
        const std::uint64_t total = std::uint64_t{oldLength} + count;
        Reference* record = Reference::newReference(stringCapacityFor(total + reserve));
        std::memcpy(record->buffer, data(), sizeof(T) * std::size_t{oldLength});
        if (count != 0) {
            std::memcpy(record->buffer + oldLength, units, sizeof(T) * std::size_t{count});
        }
        record->length = static_cast<std::uint32_t>(total);
        record->buffer[total] = 0;
        reference = record;
        return record;
    }

    ManagedMemory::TPointer<Reference> reference;
};

} // namespace Zelo::Kor::DataStructures
