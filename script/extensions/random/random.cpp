#include "script/extensions/random/random.hpp"

#include "script/extensions/extension-contract.hpp"
#include "script/extensions/random/variable-random.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/number-conversion.hpp"
#include "script/runtime/value/variable-boolean.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-string.hpp"

#include <optional>

namespace Nuvra::Script::Extension::Random {

namespace {

TPointer<Variable> number(double value) {
    return TPointer<Variable>(VariableNumber::newVariable(value));
}

Zelo::Kor::Crypto::MersenneTwister& generatorOf(Variable* thisValue) {
    return requireClass<VariableRandom>(thisValue)->generator;
}

TPointer<Variable> construct(VariableFunction*, Variable*, VariableArray*) {
    return TPointer<Variable>(VariableRandom::newVariable());
}

TPointer<Variable> next(VariableFunction*, Variable* thisValue, VariableArray*) {
    return number(unitInterval(generatorOf(thisValue).next()));
}

TPointer<Variable> toInteger(VariableFunction*, Variable* thisValue, VariableArray*) {
    return number(generatorOf(thisValue).last);
}

TPointer<Variable> toNumber(VariableFunction*, Variable* thisValue, VariableArray*) {
    return number(unitInterval(generatorOf(thisValue).last));
}

TPointer<Variable> toText(VariableFunction*, Variable* thisValue, VariableArray*) {
    return TPointer<Variable>(
        VariableString::newVariable(numberToString(unitInterval(generatorOf(thisValue).last))));
}

// The seed is the low 32 bits of the whole part, so 2^32 seeds from the clock as 0 does.
TPointer<Variable> seed(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    Zelo::Kor::Crypto::MersenneTwister& generator = generatorOf(thisValue);
    const std::optional<double> accepted = acceptedNumber(argument(arguments, 0));
    if (!accepted) {
        return TPointer<Variable>(VariableBoolean::newVariable(false));
    }
    generator.seed(static_cast<std::uint32_t>(truncateSaturated(*accepted)));
    return TPointer<Variable>(VariableBoolean::newVariable(true));
}

} // namespace

void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    nameExtension(record, "Random");
    initClassPrototype<RandomContext>(record, construct);
    executive->setFunction("Random.prototype.next()", next);
    executive->setFunction("Random.prototype.toInteger()", toInteger);
    executive->setFunction("Random.prototype.toNumber()", toNumber);
    executive->setFunction("Random.prototype.toString()", toText);
    executive->setFunction("Random.prototype.seed(x)", seed);
}

} // namespace Nuvra::Script::Extension::Random
