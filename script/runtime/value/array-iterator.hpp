#pragma once

#include "script/runtime/value/iterator.hpp"
#include "script/runtime/value/variable-array.hpp"

#include <cstdint>

namespace Nuvra::Script {

// An iterator that walks a container by position and keeps the container alive.
template <typename Container> class TPositionIterator : public Iterator {
public:
    std::uint64_t index = 0;
    TPointer<Container> source;
};

// Walks an array by index; the length is read at every step, so appended elements are seen.
class ArrayIteratorKey : public TPositionIterator<VariableArray> {
public:
    static ArrayIteratorKey* newIterator(VariableArray* array) { return newOver<ArrayIteratorKey>(array); }
    bool next(TPointerX<Variable>& out) override;
};

class ArrayIteratorValue : public TPositionIterator<VariableArray> {
public:
    static ArrayIteratorValue* newIterator(VariableArray* array) {
        return newOver<ArrayIteratorValue>(array);
    }
    bool next(TPointerX<Variable>& out) override;
};

} // namespace Nuvra::Script
