#pragma once

#include "script/runtime/value/variable.hpp"

#include <cstdint>

namespace Nuvra::Script {

// An assignable place: a property, an element or a keyed member of an owner. It holds the
// owner and the key, not the slot, and finds the slot again on every use: a place that the
// value being assigned deletes is made anew, and the owner lives as long as the reference.
class VariableReferenceObject : public Variable {
public:
    static constexpr const char* guidText = "{64BF83CC-B7E8-4E07-A180-C0E78FFA0D3F}";
    static TypeKey* typeKey();

    VariableReferenceObject();
    // Every assignment makes and drops one: the pool clears it in place. The factories write
    // the place and its key.
    void memoryPoolReset() {
        owner.reset();
        key.reset();
    }

    // Each checks the place at once, so an owner without such places fails where the
    // reference is made.
    static VariableReferenceObject* newProperty(Variable* owner, Symbol symbol);
    static VariableReferenceObject* newElement(Variable* owner, std::uint32_t index);
    static VariableReferenceObject* newKey(Variable* owner, Variable* key);
    // The place that a reference made by newKey finds on every use.
    static TPointerX<Variable>& keySlot(Variable* owner, Variable* key);

    bool isElementOf(const Variable* array, std::uint32_t index) const {
        return place == Place::element && owner.get() == array && symbolOrIndex == index;
    }

    TPointerX<Variable>& slot();
    Variable* value() { return slot().get(); }
    void store(Variable* value) { slot() = value; }

    bool toBoolean() override;
    String toString() override;
    String getType() override;

private:
    enum class Place : std::uint8_t { property, element, key };

    static VariableReferenceObject* make(Variable* owner, Place place);

    TPointer<Variable> owner;
    TPointer<Variable> key;
    Place place = Place::property;
    std::uint32_t symbolOrIndex = 0;
};

} // namespace Nuvra::Script
