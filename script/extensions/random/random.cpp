/*
 * Gives scripts a random number class whose state lives in the generator inside each value. Every
 * prototype native first gets that generator from its this value. Only next() draws; the
 * conversions read the last output again, so they can be repeated without moving the sequence.
 */
#include "script/extensions/random/random.hpp"

#include "script/extensions/extension-contract.hpp"
#include "script/extensions/native-results.hpp"
#include "script/extensions/random/variable-random.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/number-conversion.hpp"

#include <optional>

namespace Nuvra::Script::Extension::Random {

namespace {

Zelo::Kor::Crypto::MersenneTwister& generatorOf(Variable* thisValue) {
    return requireClass<VariableRandom>(thisValue)->generator;
}

TPointer<Variable> construct(VariableFunction*, Variable*, VariableArray*) {
    return TPointer<Variable>(VariableRandom::newVariable());
}

// Takes one step and scales it: an output of 2147483648 becomes 0.5. The result stays below 1.
TPointer<Variable> next(VariableFunction*, Variable* thisValue, VariableArray*) {
    return numberResult(unitInterval(generatorOf(thisValue).next()));
}

// The last output unscaled, as a whole number from 0 to 4294967295; where this gives 1073741824,
// toNumber() gives 0.25.
TPointer<Variable> toInteger(VariableFunction*, Variable* thisValue, VariableArray*) {
    return numberResult(generatorOf(thisValue).last);
}

TPointer<Variable> toNumber(VariableFunction*, Variable* thisValue, VariableArray*) {
    return numberResult(unitInterval(generatorOf(thisValue).last));
}

TPointer<Variable> toText(VariableFunction*, Variable* thisValue, VariableArray*) {
    return stringResult(numberToString(unitInterval(generatorOf(thisValue).last)));
}

// The seed is the low 32 bits of the whole part, so 2^32 seeds from the clock as 0 does.
TPointer<Variable> seed(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    Zelo::Kor::Crypto::MersenneTwister& generator = generatorOf(thisValue);
    const std::optional<double> accepted = acceptedNumber(argument(arguments, 0));
    if (!accepted) {
        // A refused argument leaves the generator and its sequence as they were.
        return booleanResult(false);
    }
    // For 4294967301.7 the whole part is 4294967301, whose low 32 bits give the seed 5.
    generator.seed(static_cast<std::uint32_t>(truncateSaturated(*accepted)));
    return booleanResult(true);
}

constexpr NativeBinding natives[] = {
    {"Random.prototype.next()", next},         {"Random.prototype.toInteger()", toInteger},
    {"Random.prototype.toNumber()", toNumber}, {"Random.prototype.toString()", toText},
    {"Random.prototype.seed(x)", seed},
};

} // namespace

// The class comes before the natives, which are bound to members of Random.prototype.
void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    nameExtension(record, "Random");
    initClassPrototype<RandomContext>(record, RandomContext::className, construct);
    bindNatives(executive, natives);
}

} // namespace Nuvra::Script::Extension::Random
