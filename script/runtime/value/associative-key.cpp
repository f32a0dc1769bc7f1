#include "script/runtime/value/associative-key.hpp"

#include "script/runtime/value/number-text.hpp"

#include <cmath>
#include <cstring>

namespace Nuvra::Script {

namespace {

// True when the text is exactly how the runtime prints some number.
bool isNumberText(const String& text, double& number) {
    if (text.isEmpty() || std::strlen(text.data()) != text.length()) {
        return false;
    }
    number = scanNumber(text.data());
    if (std::isnan(number)) {
        return false;
    }
    char printed[numberTextCapacity];
    const std::size_t length = formatNumber(number, printed);
    return length == text.length() && std::memcmp(printed, text.data(), length) == 0;
}

AssociativeKey numberKey(double number) {
    AssociativeKey key;
    key.tier = AssociativeKey::number;
    key.value = number == 0 ? 0 : number;
    return key;
}

} // namespace

AssociativeKey AssociativeKey::of(Variable* key, std::uint64_t& nextUnique) {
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
    AssociativeKey uniqueKey;
    uniqueKey.tier = AssociativeKey::unique;
    uniqueKey.sequence = nextUnique++;
    return uniqueKey;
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
    case AssociativeKey::unique:
        return left.sequence < right.sequence;
    }
    return false;
}

} // namespace Nuvra::Script
