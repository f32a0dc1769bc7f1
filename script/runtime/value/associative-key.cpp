/*
 * Turns a script value into a key that an ordered index can compare. AssociativeKey::of picks a
 * tier and fills only the field which that tier uses; operator< compares tiers first and then that
 * one field.
 */
#include "script/runtime/value/associative-key.hpp"

#include "script/runtime/value/number-text.hpp"
#include "script/runtime/value/variable-number.hpp"

#include <cmath>
#include <cstring>
#include <functional>

namespace Nuvra::Script {

namespace {

// True when the text is exactly how the runtime prints some number.
bool isNumberText(const String& text, double& number) {
    // The scan receives a bare pointer without a length, so a text with a NUL inside is kept as
    // text.
    if (text.isEmpty() || std::strlen(text.data()) != text.length()) {
        return false;
    }
    number = scanNumber(text.data());
    if (std::isnan(number)) {
        return false;
    }
    char printed[numberTextCapacity];
    const std::size_t length = formatNumber(number, printed);
    // Printing the number back must reproduce every byte: "01", if scanned as 1, prints as "1",
    // one byte against two, and stays a text key.
    return length == text.length() && std::memcmp(printed, text.data(), length) == 0;
}

AssociativeKey numberKey(double number) {
    AssociativeKey key;
    key.tier = AssociativeKey::number;
    // Gives negative zero the same stored value as zero.
    key.value = number == 0 ? 0 : number;
    return key;
}

} // namespace

AssociativeKey AssociativeKey::of(Variable* key) {
    if (key->isString()) {
        const String text = key->toString();
        double number = 0;
        if (isNumberText(text, number)) {
            return numberKey(number);
        }
        AssociativeKey textKey;
        textKey.tier = AssociativeKey::text;
        textKey.bytes.assign(text.data(), text.length());
        return textKey;
    }
    const double number = key->toNumber();
    if (!std::isnan(number)) {
        return numberKey(number);
    }
    AssociativeKey otherKey;
    // Reached only when the number is NaN, so the number tier never holds a NaN, which would break
    // the ordering in operator<.
    if (isVariable<VariableNumber>(key)) {
        otherKey.tier = AssociativeKey::notANumber;
    } else if (key->isUndefined()) {
        otherKey.tier = AssociativeKey::undefined;
    } else {
        otherKey.tier = AssociativeKey::identity;
        otherKey.object = key;
    }
    return otherKey;
}

bool operator<(const AssociativeKey& left, const AssociativeKey& right) {
    if (left.tier != right.tier) {
        return left.tier < right.tier;
    }
    switch (left.tier) {
    case AssociativeKey::number:
        return left.value < right.value;
    case AssociativeKey::text:
        return left.bytes < right.bytes;
    case AssociativeKey::identity:
        return std::less<const Variable*>()(left.object, right.object);
    case AssociativeKey::notANumber:
    case AssociativeKey::undefined:
        // Neither being less makes two keys of such a tier equal.
        return false;
    }
    return false;
}

} // namespace Nuvra::Script
