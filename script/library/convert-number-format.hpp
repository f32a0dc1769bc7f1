#pragma once

#include "base/datastructures/string.hpp"

namespace Nuvra::Script {

// The fixed-point text of `Convert.numberFormat`: x with exactly `decimals` digits after the point, as C's
// "%.<decimals>lf" gives it in the C locale, never in exponent form and never cut short. `decimals` follows
// the index conversion (NaN, infinities and negative numbers give 0). NaN and the infinities give "NaN",
// "Infinity" and "-Infinity". A result too long for a string raises a script error.
Zelo::Kor::DataStructures::TString<char> numberFormat(double x, double decimals);

} // namespace Nuvra::Script
