/*
 * Keeps a script map in insertion order by holding three structures in step: keys and values by
 * position, and a sorted index from key to position. Reads, writes and cloning go through entry,
 * which finds a key's value slot or appends a new one, while deleteIndex closes the gap that a
 * removed entry leaves. The entry count is the length of the keys array, so a key must never be
 * stored without its value and its index record.
 */
#include "script/runtime/value/variable-associative-array.hpp"

#include "script/runtime/value/associative-array-iterator.hpp"
#include "script/runtime/value/clone-scope.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/value-pool.hpp"
#include "script/runtime/value/variable-number.hpp"

namespace Nuvra::Script {

VariableAssociativeArray::VariableAssociativeArray() : keys(this), values(this) {
    variableType = typeKey();
}

VariableAssociativeArray* VariableAssociativeArray::newVariable() {
    return newPooled<VariableAssociativeArray>();
}

TPointerX<Variable>& VariableAssociativeArray::entry(Variable* key) {
    // count() is read before anything is stored, so a new key gets the next free position: with
    // two entries present, it goes to position 2.
    auto [at, inserted] = keyIndex.try_emplace(AssociativeKey::of(key), count());
    if (!inserted) {
        return values.at(at->second);
    }
    const std::uint32_t position = at->second;
    try {
        keys.slot(position) = key;
        TPointerX<Variable>& slot = values.slot(position);
        slot = getValueUndefined().get();
        return slot;
    } catch (...) {
        // Keys, values and index stay in step: an entry half made is taken back.
        keyIndex.erase(at);
        keys.remove(position);
        values.remove(position);
        throw;
    }
}

bool VariableAssociativeArray::toBoolean() {
    return true;
}
String VariableAssociativeArray::toString() {
    return String("AssociativeArray");
}

Variable* VariableAssociativeArray::operatorReference(Symbol symbol) {
    if (symbol == getContext().symbolLength) {
        return cachedLength(lengthValue, count());
    }
    return findPropertyInPrototypeChain(symbol, instancePrototype());
}

Variable* VariableAssociativeArray::instancePrototype() {
    return prototypeObject(getContext().prototypeAssociativeArray);
}

bool VariableAssociativeArray::deleteIndex(Variable* key) {
    const auto found = keyIndex.find(AssociativeKey::of(key));
    if (found == keyIndex.end()) {
        return false;
    }
    const std::uint32_t position = found->second;
    keyIndex.erase(found);
    // Later entries move down by one to match the arrays. With a, b and c at 0, 1 and 2, deleting
    // b leaves a at 0 and turns c's 2 into 1. The cost grows with the number of entries.
    for (auto& [indexed, at] : keyIndex) {
        if (at > position) {
            --at;
        }
    }
    keys.remove(position);
    values.remove(position);
    return true;
}

Variable* VariableAssociativeArray::operatorIndex(Variable* key) {
    // Reading a missing key adds it, holding undefined, and so raises the length.
    return entry(key).get();
}

TPointerX<Variable>& VariableAssociativeArray::operatorReferenceIndex(Variable* key) {
    return entry(key);
}

TPointer<Iterator> VariableAssociativeArray::getIteratorKey() {
    return TPointer<Iterator>(AssociativeArrayIteratorKey::newIterator(this));
}

TPointer<Iterator> VariableAssociativeArray::getIteratorValue() {
    return TPointer<Iterator>(AssociativeArrayIteratorValue::newIterator(this));
}

String VariableAssociativeArray::getType() {
    return String("AssociativeArray");
}

Variable* VariableAssociativeArray::clone(SymbolList& symbols) {
    return cloneOnce(this, &VariableAssociativeArray::newVariable, [&](VariableAssociativeArray* copy) {
        for (std::uint32_t position = 0; position < count(); ++position) {
            Variable* value = values.valueAt(position);
            // The right side of the assignment is evaluated first, so no slot reference is held
            // while a nested value is being cloned.
            copy->entry(keys.valueAt(position)->clone(symbols)) = value->clone(symbols);
        }
    });
}

} // namespace Nuvra::Script
