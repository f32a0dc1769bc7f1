/*
 * Key and value iterators over an associative array, both built on the position and the owning
 * pointer of TPositionIterator.
 */
#pragma once

#include "script/runtime/value/array-iterator.hpp"
#include "script/runtime/value/variable-associative-array.hpp"

namespace Nuvra::Script {

// Walks an associative array by position, so entries come in insertion order.
class AssociativeArrayIteratorKey : public TPositionIterator<VariableAssociativeArray> {
public:
    static AssociativeArrayIteratorKey* newIterator(VariableAssociativeArray* map) {
        return newOver<AssociativeArrayIteratorKey>(map);
    }
    bool next(TPointerX<Variable>& out) override;
};

// Keeps an index of its own, so it advances independently of a key iterator over the same map.
class AssociativeArrayIteratorValue : public TPositionIterator<VariableAssociativeArray> {
public:
    static AssociativeArrayIteratorValue* newIterator(VariableAssociativeArray* map) {
        return newOver<AssociativeArrayIteratorValue>(map);
    }
    bool next(TPointerX<Variable>& out) override;
};

} // namespace Nuvra::Script
