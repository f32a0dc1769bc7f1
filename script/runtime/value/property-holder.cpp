/*
 * Implements member access for objects and functions over one ordered property store. Keys of any
 * kind become a symbol through `keySymbol`; reads then look that symbol up, while references
 * create a missing slot holding undefined. Only `hasProperty` goes on along the prototype chain;
 * the other look-ups here stop at the own properties.
 */
#include "script/runtime/value/property-holder.hpp"

#include "script/runtime/value/clone-scope.hpp"
#include "script/runtime/value/object-iterator.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/variable-function.hpp"
#include "script/runtime/value/variable-object.hpp"
#include "script/runtime/value/variable-vm-function.hpp"

namespace Nuvra::Script {

PropertyHolder::PropertyHolder() {
    prototype.setOwner(this);
}

bool PropertyHolder::toBoolean() {
    return true;
}

TPointerX<Variable>& PropertyHolder::operatorReferenceOwnProperty(Symbol symbol) {
    if (TPointerX<Variable>* slot = properties.find(symbol)) {
        return *slot;
    }
    return madeOwnProperty(symbol);
}

// The reference is good only until the next insertion or deletion, as either may move the store's
// entries.
TPointerX<Variable>& PropertyHolder::madeOwnProperty(Symbol symbol) {
    TPointerX<Variable>& slot = properties.insert(symbol, this);
    slot = getValueUndefined().get();
    return slot;
}

bool PropertyHolder::findOwnProperty(Symbol symbol, Variable*& out) {
    const TPointerX<Variable>* slot = properties.find(symbol);
    if (slot == nullptr) {
        return false;
    }
    out = slot->get();
    return true;
}

bool PropertyHolder::deleteIndex(Variable* index) {
    return deleteOwnProperty(keySymbol(index));
}

// A missing symbol also gives true: `take` then leaves `taken` empty.
bool PropertyHolder::deleteOwnProperty(Symbol symbol) {
    // The slot is let go once it has left the store, so whatever its value's release frees
    // finds the store consistent.
    TPointerX<Variable> taken;
    properties.take(symbol, taken);
    return true;
}

Variable* PropertyHolder::operatorIndex(Variable* index) {
    Variable* found = nullptr;
    if (findOwnProperty(keySymbol(index), found)) {
        return found;
    }
    return getValueUndefined().get();
}

TPointerX<Variable>& PropertyHolder::operatorReferenceIndex(Variable* index) {
    return operatorReferenceOwnProperty(keySymbol(index));
}

TPointer<Iterator> PropertyHolder::getIteratorKey() {
    return TPointer<Iterator>(ObjectIteratorKey::newIterator(this));
}

TPointer<Iterator> PropertyHolder::getIteratorValue() {
    return TPointer<Iterator>(ObjectIteratorValue::newIterator(this));
}

bool PropertyHolder::hasProperty(Variable* index) {
    const Symbol symbol = keySymbol(index);
    // A value of another kind on the chain answers for itself and for the rest of the chain.
    bool has = false;
    const auto answers = [&](Variable* value) {
        Variable* found = nullptr;
        // `found` goes unread: a property that holds undefined still counts as present.
        has = isPropertyHolder(value) ? value->findOwnProperty(symbol, found) : value->hasProperty(index);
        return has || !isPropertyHolder(value);
    };
    walkPrototypeChain(this, answers);
    return has;
}

// Gives a plain object for any kind of holder that does not override this, and leaves the
// prototype link out of the copy.
Variable* PropertyHolder::clone(SymbolList& symbols) {
    return cloneOnce(this, &VariableObject::newVariable, [&](VariableObject* copy) {
        for (const auto& [symbol, slot] : properties) {
            String name;
            if (!symbols.copySymbolMirror(symbol, name)) {
                // A symbol that `symbols` cannot name is left out of the copy.
                continue;
            }
            const Symbol own = getSymbol(name);
            copy->operatorReferenceOwnProperty(own) =
                slot.isNull() ? Variable::newVariable() : slot->clone(symbols);
        }
    });
}

// The number 1 and the text "1" therefore reach the same slot; `index` must not be null.
Symbol PropertyHolder::keySymbol(Variable* index) {
    return getSymbol(index->toString());
}

void PropertyHolder::makeOwnPrototype() {
    Prototype* holder = Prototype::newPrototype();
    holder->prototype = VariableObject::newVariable();
    prototype = holder;
}

// A new kind derived from PropertyHolder has to be listed here, or the chain walk in `hasProperty`
// asks it through its own `hasProperty` instead of searching its properties.
bool isPropertyHolder(const Variable* value) {
    return isVariable<VariableObject>(value) || isVariable<VariableFunction>(value) ||
           isVariable<VariableVmFunction>(value);
}

} // namespace Nuvra::Script
