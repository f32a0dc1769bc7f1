/*
 * Computes the script's bitwise, shift and remainder operators, which take and return doubles, by
 * way of 64-bit integers. Each two-operand integer operator hands its operation as a lambda to one
 * shared template, which screens and converts the operands first, so the lambda sees only
 * integers. The complement screens its single operand itself, and the floating remainder uses
 * integers only as a shortcut before fmod.
 */
#include "script/runtime/vm/integer-operators.hpp"

#include "script/runtime/value/number-conversion.hpp"
#include "script/runtime/value/number-text.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace Nuvra::Script {

namespace {

constexpr unsigned bitsInInteger = 64;

bool isUnusable(double x) {
    return std::isnan(x) || std::isinf(x);
}

struct IntegerOperands {
    std::int64_t left;
    std::int64_t right;
};

std::optional<IntegerOperands> integerOperands(double left, double right) {
    // The sign bit is tested rather than right < 0, so a right operand of -0.0 is refused as well.
    if (isUnusable(left) || isUnusable(right) || std::signbit(right)) {
        return std::nullopt;
    }
    return IntegerOperands{truncateSaturated(left), truncateSaturated(right)};
}

template <typename Operation> double combine(double left, double right, Operation operation) {
    const auto operands = integerOperands(left, right);
    if (!operands) {
        return notANumber();
    }
    return operation(operands->left, operands->right);
}

// Only the low byte counts: 300 shifts by 44, and 256 shifts by 0, leaving the value unchanged.
unsigned shiftCount(std::int64_t right) {
    return static_cast<unsigned>(right & 0xFF);
}

} // namespace

double integerOr(double left, double right) {
    return combine(left, right, [](std::int64_t a, std::int64_t b) { return static_cast<double>(a | b); });
}

double integerAnd(double left, double right) {
    return combine(left, right, [](std::int64_t a, std::int64_t b) { return static_cast<double>(a & b); });
}

double integerXor(double left, double right) {
    return combine(left, right, [](std::int64_t a, std::int64_t b) { return static_cast<double>(a ^ b); });
}

double integerRemainder(double left, double right) {
    // The divisor is never negative here, so the one overflowing division cannot occur.
    return combine(left, right, [](std::int64_t a, std::int64_t b) {
        // Integer division by zero is undefined, and a fractional divisor such as 0.5 has become
        // zero by now.
        return b == 0 ? notANumber() : static_cast<double>(a % b);
    });
}

double integerShiftLeft(double left, double right) {
    return combine(left, right, [](std::int64_t a, std::int64_t b) {
        const unsigned count = shiftCount(b);
        // C++ leaves a shift by the full width or more undefined, so such counts are answered
        // without shifting.
        if (count >= bitsInInteger) {
            return 0.0;
        }
        return static_cast<double>(static_cast<std::int64_t>(static_cast<std::uint64_t>(a) << count));
    });
}

double integerShiftRight(double left, double right) {
    return combine(left, right, [](std::int64_t a, std::int64_t b) {
        const unsigned count = shiftCount(b);
        if (count >= bitsInInteger) {
            // The sign bit fills every place: -8 by 70 gives -1.
            return a < 0 ? -1.0 : 0.0;
        }
        return static_cast<double>(a >> count);
    });
}

double integerShiftRightUnsigned(double left, double right) {
    return combine(left, right, [](std::int64_t a, std::int64_t b) {
        const unsigned count = shiftCount(b);
        if (count >= bitsInInteger) {
            return 0.0;
        }
        return static_cast<double>(static_cast<std::uint64_t>(a) >> count);
    });
}

// No sign test here, so negative values work: 5.9 truncates to 5 and gives -6, and -1 gives 0.
double integerNot(double value) {
    if (isUnusable(value)) {
        return notANumber();
    }
    return static_cast<double>(~truncateSaturated(value));
}

double floatRemainder(double left, double right) {
    // Whole numbers below 2^53 are exact as 64-bit integers, whose division is much cheaper than
    // fmod; a zero result takes the dividend's sign, as fmod's does.
    constexpr double exactLimit = 0x1p53;
    // NaN and infinities fail these comparisons and go to fmod, as does a zero divisor.
    if (std::fabs(left) < exactLimit && std::fabs(right) < exactLimit && right != 0) {
        const auto x = static_cast<std::int64_t>(left);
        const auto y = static_cast<std::int64_t>(right);
        // A fraction does not survive the round trip, so 5.5 % 2 is left to fmod and gives 1.5.
        if (static_cast<double>(x) == left && static_cast<double>(y) == right) {
            const std::int64_t remainder = x % y;
            return remainder != 0 ? static_cast<double>(remainder) : std::copysign(0.0, left);
        }
    }
    const double remainder = std::fmod(left, right);
    return std::isnan(remainder) ? notANumber() : remainder;
}

} // namespace Nuvra::Script
