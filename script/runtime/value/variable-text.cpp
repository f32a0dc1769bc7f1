/*
 * Holds the behaviour shared by the 8-, 16- and 32-bit texts: number conversion, the "length"
 * member, property checks and the copy used for cloning.
 */
#include "script/runtime/value/variable-text.hpp"

#include "script/runtime/value/number-text.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-symbol.hpp"

namespace Nuvra::Script {

template <typename Unit> double TVariableText<Unit>::toNumber() {
    // Wider texts become 8-bit first through the virtual toString. The temporary lives until the
    // scan has returned, so the pointer stays valid.
    return scanNumber(toString().data());
}

template <typename Unit> Variable* TVariableText<Unit>::operatorReference(Symbol symbol) {
    if (symbol == getContext().symbolLength) {
        return cachedLength(lengthValue, value.length());
    }
    return findPropertyInPrototypeChain(symbol, instancePrototype());
}

template <typename Unit> bool TVariableText<Unit>::hasProperty(Variable* index) {
    if (isLengthKey(index)) {
        return true;
    }
    Variable* prototype = instancePrototype();
    return prototype != nullptr && prototype->hasProperty(index);
}

template <typename Unit> TString<Unit> TVariableText<Unit>::copyUpToZero() const {
    std::uint32_t length = 0;
    // The bound is tested before the unit is read. For the units a, b, 0, c the loop stops at 2
    // and the copy holds a and b.
    while (length < value.length() && value.data()[length] != 0) {
        ++length;
    }
    return TString<Unit>(value.data(), length);
}

// The bodies live in this source file and the header declares these instances extern, so another
// unit type needs a line in both places.
template class TVariableText<char>;
template class TVariableText<unsigned short>;
template class TVariableText<unsigned int>;

} // namespace Nuvra::Script
