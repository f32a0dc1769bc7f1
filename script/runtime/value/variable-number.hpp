#pragma once

#include "script/runtime/value/variable.hpp"

#include <cmath>

namespace Nuvra::Script {

class VariableNumber : public Variable {
public:
    static constexpr const char* guidText = "{14F9D487-6647-4D2E-9C5B-23F8A486F8BD}";
    static TypeKey* typeKey() { return typeKeyOf<VariableNumber>(); }

    double value = 0;

    VariableNumber();
    // Holds nothing that needs dropping: its factory writes every field.
    void memoryPoolReset() {}
    static VariableNumber* newVariable(double value);

    bool toBoolean() override;
    double toNumber() override;
    String toString() override;
    Variable* operatorReference(Symbol symbol) override;
    Variable* instancePrototype() override;
    String getType() override;
    Variable* clone(SymbolList& symbols) override;
};

String numberToString(double x);

// False for zero and NaN.
inline bool numberTruth(double x) {
    return !std::isnan(x) && x != 0;
}

// A number's value is read in place; anything else converts.
inline double numberOf(Variable* value) {
    return isVariable<VariableNumber>(value) ? static_cast<VariableNumber*>(value)->value : value->toNumber();
}

// The "length" number of a container or text: reused while nobody else holds it, replaced
// by a fresh one otherwise, so a value read earlier never changes under its holder.
Variable* newCachedLength(TPointer<Variable>& cache, double length);
inline Variable* cachedLength(TPointer<Variable>& cache, double length) {
    Variable* held = cache.get();
    if (held != nullptr && held->referenceCount == 1 && held->pointerXList == nullptr) {
        static_cast<VariableNumber*>(held)->value = length;
        return held;
    }
    return newCachedLength(cache, length);
}

} // namespace Nuvra::Script
