/*
 * Exposes the C mathematics library to scripts as the global object Math. Templates wrap each C
 * function as a native that converts its arguments to double and returns a new number; only sign,
 * imul and random have code of their own. The random generator keeps its state per thread, and
 * initExtension seeds it for the thread that loads the extension.
 */
#include "script/extensions/math/math.hpp"

#include "script/extensions/extension-contract.hpp"
#include "script/extensions/native-results.hpp"
#include "script/library/library-source.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/number-conversion.hpp"
#include "script/runtime/value/number-text.hpp"

#include <cmath>
#include <ctime>
#include <math.h>

namespace Nuvra::Script::Extension::Math {

namespace {

// Each script thread draws its own sequence.
thread_local std::uint32_t randomState = 1;

double numberArgument(VariableArray* arguments, std::uint32_t n) {
    return argument(arguments, n)->toNumber();
}

// One native per C function of one argument; the C library's own functions, whose addresses may
// be taken.
template <double (*function)(double)>
TPointer<Variable> unary(VariableFunction*, Variable*, VariableArray* arguments) {
    // Domain errors are not checked, so the C result goes to the script as it is: sqrt of -1 gives
    // NaN.
    return numberResult(function(numberArgument(arguments, 0)));
}

// Argument 0 is the C function's first parameter: atan2(y, x), pow(base, exponent).
template <double (*function)(double, double)>
TPointer<Variable> binary(VariableFunction*, Variable*, VariableArray* arguments) {
    const double first = numberArgument(arguments, 0);
    return numberResult(function(first, numberArgument(arguments, 1)));
}

// NaN is returned unchanged, and negative zero fails both comparisons and gives plain 0.
double sign(double x) {
    if (isNaN(x)) {
        return x;
    }
    if (x < 0) {
        return -1;
    }
    return x > 0 ? 1 : 0;
}

// The full product of the whole parts, wrapping at 64 bits; NaN counts as 0 and the
// infinities as the 64-bit limits.
TPointer<Variable> imul(VariableFunction*, Variable*, VariableArray* arguments) {
    const std::int64_t y = truncateSaturated(numberArgument(arguments, 1));
    const std::int64_t x = truncateSaturated(numberArgument(arguments, 0));
    // The product is taken unsigned because signed overflow is undefined in C++. Fractions are cut
    // first: 2.9 and -3.5 give 2 times -3, which is -6. Going back to double rounds results beyond
    // 53 bits.
    const std::uint64_t product = static_cast<std::uint64_t>(x) * static_cast<std::uint64_t>(y);
    return numberResult(static_cast<double>(static_cast<std::int64_t>(product)));
}

// Dividing by 32768 maps 0 to 32767 onto 0 up to but not including 1: 16384 gives 0.5 and 32767
// about 0.99997.
TPointer<Variable> random(VariableFunction*, Variable*, VariableArray*) {
    return numberResult(std::ldexp(static_cast<double>(nextRandom()), -15));
}

// The leading colons name the C library's global functions. round takes halves away from zero, so
// -2.5 gives -3.
constexpr NativeBinding natives[] = {
    {"Math.abs(x)", unary<::fabs>},    {"Math.acos(x)", unary<::acos>},
    {"Math.acosh(x)", unary<::acosh>}, {"Math.asin(x)", unary<::asin>},
    {"Math.asinh(x)", unary<::asinh>}, {"Math.atan(x)", unary<::atan>},
    {"Math.atanh(x)", unary<::atanh>}, {"Math.atan2(y,x)", binary<::atan2>},
    {"Math.cbrt(x)", unary<::cbrt>},   {"Math.ceil(x)", unary<::ceil>},
    {"Math.cos(x)", unary<::cos>},     {"Math.cosh(x)", unary<::cosh>},
    {"Math.exp(x)", unary<::exp>},     {"Math.expm1(x)", unary<::expm1>},
    {"Math.floor(x)", unary<::floor>}, {"Math.imul(x,y)", imul},
    {"Math.log(x)", unary<::log>},     {"Math.log1p(x)", unary<::log1p>},
    {"Math.log10(x)", unary<::log10>}, {"Math.log2(x)", unary<::log2>},
    {"Math.pow(x,y)", binary<::pow>},  {"Math.random()", random},
    {"Math.round(x)", unary<::round>}, {"Math.sign(x)", unary<sign>},
    {"Math.sin(x)", unary<::sin>},     {"Math.sinh(x)", unary<::sinh>},
    {"Math.sqrt(x)", unary<::sqrt>},   {"Math.tan(x)", unary<::tan>},
    {"Math.tanh(x)", unary<::tanh>},   {"Math.trunc(x)", unary<::trunc>},
};

} // namespace

void seedRandom(std::uint32_t seed) {
    randomState = seed;
}

// Unsigned arithmetic wraps at 32 bits, which the sequence relies on. From state 1 the next state
// is 2745024, and its upper bits give 41.
std::uint32_t nextRandom() {
    randomState = randomState * 214013u + 2531011u;
    return (randomState >> 16) & 32767u;
}

void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    seedRandom(static_cast<std::uint32_t>(std::time(nullptr)));
    nameExtension(record, "Math");
    // The object must exist before the natives are bound to it; the script source is compiled
    // after both.
    executive->compileStringX("Math={};");
    bindNatives(executive, natives);
    compileLibrarySource(executive, "extensions/math/math.js");
}

} // namespace Nuvra::Script::Extension::Math
