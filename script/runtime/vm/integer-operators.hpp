#pragma once

namespace Nuvra::Script {

// The operators that scripts compute on 64-bit integers. An operand that is NaN or
// infinite, or a right operand with its sign bit set, gives NaN; otherwise both are
// truncated toward zero (saturating outside the 64-bit range) before the operation.
double integerOr(double left, double right);
double integerAnd(double left, double right);
double integerXor(double left, double right);
// Sign of the left operand; NaN for a zero divisor.
double integerRemainder(double left, double right);
// The count is the low 8 bits of the right operand; 64 and more shift everything out.
double integerShiftLeft(double left, double right);
double integerShiftRight(double left, double right);
// The left operand's bits read as unsigned: -1 >>> 0 is two to the power 64.
double integerShiftRightUnsigned(double left, double right);
double integerNot(double value);

// The floating remainder of "%": the quotient truncated toward zero.
double floatRemainder(double left, double right);

} // namespace Nuvra::Script
