/*
 * Implements the script array on top of an element store that may contain holes. Access by index
 * goes through index(), which fills a hole with the shared undefined, while join() and clone()
 * read the store directly and leave the source's holes as they are. Keys for element access and
 * deletion become indexes through keyToIndex(). Members other than `length` are looked up from the
 * prototype that the thread's context holds for arrays.
 */
#include "script/runtime/value/variable-array.hpp"

#include "base/language/error.hpp"
#include "script/runtime/value/array-iterator.hpp"
#include "script/runtime/value/clone-scope.hpp"
#include "script/runtime/value/number-conversion.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/value-pool.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-symbol.hpp"

#include <cmath>

namespace Nuvra::Script {

namespace {

std::uint32_t checkedIndex(Variable* key) {
    std::uint32_t index = 0;
    if (!keyToIndex(key, index)) {
        throw Zelo::Kor::Language::Error("invalid index");
    }
    return index;
}

} // namespace

VariableArray::VariableArray() : value(this) {
    variableType = typeKey();
}

VariableArray* VariableArray::newVariable() {
    return newPooled<VariableArray>();
}

void VariableArray::memoryPoolReset() {
    resetOffering([](TPointerX<Variable>&) { return false; });
}

TPointerX<Variable>& VariableArray::fillHole(TPointerX<Variable>& slot) {
    slot = getValueUndefined().get();
    return slot;
}

String VariableArray::join(const String& separator) {
    String text;
    const TextRecursionGuard guard(this);
    // An array that contains itself would recurse without end; the inner call gives an empty text
    // instead, so an array holding 1 and itself joins as `1,`.
    if (guard.isNested()) {
        return text;
    }
    for (std::uint32_t i = 0; i < value.length(); ++i) {
        if (i > 0) {
            text += separator;
        }
        Variable* element = value.valueAt(i);
        text += element == nullptr ? String("undefined") : element->toString();
    }
    return text;
}

bool VariableArray::toBoolean() {
    return true;
}
String VariableArray::toString() {
    return join(String(","));
}
TPointerX<Variable>& VariableArray::operatorIndex(std::uint32_t i) {
    return index(i);
}

Variable* VariableArray::operatorReference(Symbol symbol) {
    // Tested before the prototype chain, so a prototype's member of the same name cannot hide the
    // array's own length.
    if (symbol == getContext().symbolLength) {
        return lengthNumber();
    }
    return findPropertyInPrototypeChain(symbol, instancePrototype());
}

Variable* VariableArray::instancePrototype() {
    return prototypeObject(getContext().prototypeArray);
}

bool VariableArray::deleteIndex(Variable* key) {
    std::uint32_t i = 0;
    if (!keyToIndex(key, i)) {
        return false;
    }
    value.remove(i);
    // True says that the key names an index, not that an element was there to remove.
    return true;
}

// Reading works like referencing: the slot is made to exist, so an index past the end lengthens
// the array.
Variable* VariableArray::operatorIndex(Variable* key) {
    return index(checkedIndex(key)).get();
}

TPointerX<Variable>& VariableArray::operatorReferenceIndex(Variable* key) {
    return index(checkedIndex(key));
}

TPointer<Iterator> VariableArray::getIteratorKey() {
    return TPointer<Iterator>(ArrayIteratorKey::newIterator(this));
}

TPointer<Iterator> VariableArray::getIteratorValue() {
    return TPointer<Iterator>(ArrayIteratorValue::newIterator(this));
}

bool VariableArray::hasProperty(Variable* key) {
    if (isVariable<VariableNumber>(key) && static_cast<VariableNumber*>(key)->value < value.length()) {
        return true;
    }
    if (isLengthKey(key)) {
        return true;
    }
    Variable* prototype = instancePrototype();
    return prototype != nullptr && prototype->hasProperty(key);
}

String VariableArray::getType() {
    return String("Array");
}

Variable* VariableArray::clone(SymbolList& symbols) {
    return cloneOnce(this, &VariableArray::newVariable, [&](VariableArray* copy) {
        for (std::uint32_t i = 0; i < value.length(); ++i) {
            Variable* element = value.valueAt(i);
            // A hole turns into an undefined value made for the copy, so the copy has no holes and
            // does not link to the thread's shared undefined here.
            copy->value.slot(i) = element == nullptr ? Variable::newVariable() : element->clone(symbols);
        }
    });
}

// Number keys skip the conversion. A key of 2.9 gives index 2, while -1 and NaN give false and
// leave `index` as it was.
bool keyToIndex(Variable* key, std::uint32_t& index) {
    return numberKeyToIndex(
        isVariable<VariableNumber>(key) ? static_cast<VariableNumber*>(key)->value : key->toNumber(), index);
}

} // namespace Nuvra::Script
