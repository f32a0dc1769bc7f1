#pragma once

#include "script/runtime/value/element-array.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable.hpp"

#include <cmath>

namespace Nuvra::Script {

class VariableArray : public Variable {
public:
    static constexpr const char* guidText = "{BCC18B65-1BA1-4943-859C-82F791ED62AD}";
    static TypeKey* typeKey() { return typeKeyOf<VariableArray>(); }

    TPointer<Variable> lengthValue;
    ElementArray value;

    VariableArray();
    static VariableArray* newVariable();
    // The pool's reset: a fresh empty array that keeps its first page of elements.
    void memoryPoolReset();
    // The same, each element of a short array offered first to `take` (see ElementArray::empty).
    template <class Take> void resetOffering(Take take) {
        value.reset(take);
        lengthValue.reset();
    }

    // Slot i made to exist and to hold a value (a missing argument reads as undefined).
    TPointerX<Variable>& index(std::uint32_t i) {
        TPointerX<Variable>& slot = value.slot(i);
        return slot.isNull() ? fillHole(slot) : slot;
    }
    std::uint32_t length() const { return value.length(); }
    // Stores into slot i, an index already checked by numberKeyToIndex, lengthening the array as
    // a store through a reference to it would; the element's count goes over to the store.
    void storeElement(std::uint32_t i, TPointer<Variable>& element) {
        value.slot(i).assignReleasing(element);
    }
    // The `length` member: one number, reused while nobody else holds it.
    Variable* lengthNumber() { return cachedLength(lengthValue, value.length()); }
    String join(const String& separator);

    bool toBoolean() override;
    String toString() override;
    TPointerX<Variable>& operatorIndex(std::uint32_t index) override;
    Variable* operatorReference(Symbol symbol) override;
    Variable* instancePrototype() override;
    bool deleteIndex(Variable* index) override;
    Variable* operatorIndex(Variable* index) override;
    TPointerX<Variable>& operatorReferenceIndex(Variable* index) override;
    TPointer<Iterator> getIteratorKey() override;
    TPointer<Iterator> getIteratorValue() override;
    bool hasProperty(Variable* index) override;
    String getType() override;
    Variable* clone(SymbolList& symbols) override;

private:
    static TPointerX<Variable>& fillHole(TPointerX<Variable>& slot);
};

// An element index from a number key: false for NaN, the infinities, a set sign bit and any
// number whose index would not fit the array's 32-bit length; a fraction is cut off.
inline bool numberKeyToIndex(double key, std::uint32_t& index) {
    // A NaN and the infinities fail one of the two tests.
    if (std::signbit(key) || !(key <= ElementArray::maximumIndex)) {
        return false;
    }
    index = static_cast<std::uint32_t>(key);
    return true;
}

// The same for any key value, converted to a number first.
bool keyToIndex(Variable* key, std::uint32_t& index);

// The array and the index of an element access whose owner is an array and whose key is a
// number naming an index: such accesses need neither a conversion nor the general rules.
inline VariableArray* arrayAndIndex(Variable* object, Variable* key, std::uint32_t& index) {
    if (!isVariable<VariableArray>(object) || !isVariable<VariableNumber>(key) ||
        !numberKeyToIndex(static_cast<VariableNumber*>(key)->value, index)) {
        return nullptr;
    }
    return static_cast<VariableArray*>(object);
}

// An array's `length` member, read without the virtual look-up when the symbol is that of
// "length" (given by the caller); null for any other value or member.
inline Variable* arrayLength(Variable* object, Symbol symbol, Symbol lengthSymbol) {
    return symbol == lengthSymbol && isVariable<VariableArray>(object)
               ? static_cast<VariableArray*>(object)->lengthNumber()
               : nullptr;
}

// The element at a number key below the length of a plain array, found without the general
// rules' calls; null wherever they must run (another value or key, a hole).
inline Variable* plainElement(Variable* object, Variable* key) {
    if (!isVariable<VariableArray>(object) || !isVariable<VariableNumber>(key)) {
        return nullptr;
    }
    const double x = static_cast<VariableNumber*>(key)->value;
    const ElementArray& elements = static_cast<VariableArray*>(object)->value;
    // A NaN fails the comparison; a negative zero is left to the general rules.
    if (std::signbit(x) || !(x < elements.length())) {
        return nullptr;
    }
    return elements.valueAt(static_cast<std::uint32_t>(x));
}

} // namespace Nuvra::Script
