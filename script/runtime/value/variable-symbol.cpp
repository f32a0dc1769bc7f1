/*
 * Represents an interned name by its numeric id and fetches the text from the symbol table
 * whenever a conversion needs it. To scripts it behaves as a text: it answers true to isString,
 * shares the string prototype and has a "length".
 */
#include "script/runtime/value/variable-symbol.hpp"

#include "base/language/error.hpp"
#include "script/runtime/value/number-text.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/value-pool.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-string.hpp"

namespace Nuvra::Script {

VariableSymbol::VariableSymbol() {
    variableType = typeKey();
}

VariableSymbol* VariableSymbol::newVariable(Symbol symbol) {
    VariableSymbol* name = newPooled<VariableSymbol>();
    name->value = symbol;
    return name;
}

bool VariableSymbol::toBoolean() {
    // Truth follows the text and not the id, so the name with empty text is false.
    return !toString().isEmpty();
}
double VariableSymbol::toNumber() {
    return scanNumber(toString().data());
}
String VariableSymbol::toString() {
    return getSymbolMirror(value);
}
bool VariableSymbol::isString() {
    return true;
}

Variable* VariableSymbol::operatorReference(Symbol symbol) {
    if (symbol != getContext().symbolLength) {
        return findPropertyInPrototypeChain(symbol, instancePrototype());
    }
    // A name never changes, so its length is computed once.
    if (lengthValue.isNull()) {
        lengthValue = VariableNumber::newVariable(toString().length());
    }
    return lengthValue.get();
}

Variable* VariableSymbol::instancePrototype() {
    return prototypeObject(getContext().prototypeString);
}
String VariableSymbol::getType() {
    return String("Symbol");
}

// The clone is a String and not a Symbol, because an id has meaning only in the table that issued
// it. The text is copied from the table passed in, and an id that cannot be found there throws.
Variable* VariableSymbol::clone(SymbolList& symbols) {
    String name;
    if (!symbols.copySymbolMirror(value, name)) {
        throw Zelo::Kor::Language::Error("getSymbolMirror");
    }
    return VariableString::newVariable(name);
}

// The type is checked before the cast, so a text value spelling "length" gives false here.
bool isLengthKey(Variable* index) {
    return isVariable<VariableSymbol>(index) &&
           static_cast<VariableSymbol*>(index)->value == getContext().symbolLength;
}

} // namespace Nuvra::Script
