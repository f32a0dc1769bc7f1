/*
 * Compares operators on doubles with a Python script that computes the same results independently.
 * The caller supplies operator names, values and a function; the check writes one input line per
 * operator and pair, sends them all in a single oracle call, and then repeats the same loops to
 * match answers by position. Doubles cross in both directions as hex of their bytes, so no digits
 * are lost to decimal printing.
 */
#pragma once

#include "tests/script/vm/python-oracle.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Reads lines "operator left right" (doubles as little-endian hex) and prints each result the
// same way; relations answer 1 or 0. Python's unbounded integers give an independent account
// of the 64-bit rules.
inline constexpr const char* operatorOracle = R"(
import math, struct, sys

def unusable(x): return math.isnan(x) or math.isinf(x)
def trunc(x): return max(-2**63, min(2**63 - 1, int(x)))
def wrap(i):
    i &= (1 << 64) - 1
    return i - (1 << 64) if i >= 1 << 63 else i
def operands(a, b):
    if unusable(a) or unusable(b) or math.copysign(1.0, b) < 0: return None
    return trunc(a), trunc(b)
def remainder(A, B):
    if B == 0: return None
    r = abs(A) % B
    return -r if A < 0 else r
def shl(A, B):
    n = B & 0xFF
    return 0 if n >= 64 else wrap(A << n)
def shr(A, B):
    n = B & 0xFF
    return (-1 if A < 0 else 0) if n >= 64 else A >> n
def ushr(A, B):
    n = B & 0xFF
    return 0 if n >= 64 else (A & ((1 << 64) - 1)) >> n
integer = {'or': lambda A, B: A | B, 'and': lambda A, B: A & B, 'xor': lambda A, B: A ^ B,
           'rem': remainder, 'shl': shl, 'shr': shr, 'ushr': ushr}
def fmod(a, b):
    try: return math.fmod(a, b)
    except ValueError: return float('nan')
def divide(a, b):
    if b != 0: return a / b
    if math.isnan(a) or a == 0: return float('nan')
    return math.copysign(math.inf, a) * math.copysign(1.0, b)
floating = {'fmod': fmod, 'div': divide, 'add': lambda a, b: a + b, 'sub': lambda a, b: a - b,
            'mul': lambda a, b: a * b}
relations = {'lt': lambda a, b: a < b, 'le': lambda a, b: a <= b, 'gt': lambda a, b: a > b,
             'ge': lambda a, b: a >= b, 'eq': lambda a, b: a == b, 'ne': lambda a, b: a != b}
def evaluate(op, a, b):
    if op in relations: return 1.0 if relations[op](a, b) else 0.0
    if op in floating: return floating[op](a, b)
    if op == 'not': return float('nan') if unusable(a) else float(~trunc(a))
    pair = operands(a, b)
    if pair is None: return float('nan')
    r = integer[op](*pair)
    return float('nan') if r is None else float(r)
for line in sys.stdin:
    op, a, b = line.split()
    a = struct.unpack('<d', bytes.fromhex(a))[0]
    b = struct.unpack('<d', bytes.fromhex(b))[0]
    print(struct.pack('<d', evaluate(op, a, b)).hex())
)";

// Doubles travel to and from Python as the hex of their little-endian bytes.
inline std::string hexOf(double x) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    // Sixteen digits and the terminator.
    char text[17];
    for (int i = 0; i < 8; ++i) {
        // The size 3 covers two digits and a terminator, which the next round overwrites; the last
        // one ends the string. The lowest byte goes first, so 1.0 becomes 000000000000f03f.
        std::snprintf(text + 2 * i, 3, "%02x", static_cast<unsigned>((bits >> (8 * i)) & 0xFF));
    }
    return text;
}

inline double fromHex(const std::string& text) {
    std::uint64_t bits = 0;
    // Starts at the last pair, which holds the highest byte, and shifts it up as the lower ones
    // follow. For 1.0 it reads 3f, then f0, then six zero bytes.
    for (int i = 7; i >= 0; --i) {
        bits = (bits << 8) | std::stoul(text.substr(2 * i, 2), nullptr, 16);
    }
    return std::bit_cast<double>(bits);
}

// Every pair of values through each named operator, checked against Python; `compute` answers
// for the operator at an index. A NaN must be the one with its sign bit set.
inline void
expectOperatorsAgreeWithPython(const std::vector<std::string>& names, const std::vector<double>& values,
                               const std::function<double(std::size_t, double, double)>& compute) {
    std::vector<std::string> input;
    for (const auto& name : names) {
        for (double a : values) {
            for (double b : values) {
                // The answers carry no label, so the loops that read them below must keep this
                // order: operator, left, right.
                input.push_back(name + " " + hexOf(a) + " " + hexOf(b));
            }
        }
    }
    const auto expected = runPythonOracle(operatorOracle, input);
    // Fatal, because the loops below index expected without a bounds check. It returns from this
    // function only, and the caller carries on.
    ASSERT_EQ(expected.size(), input.size()) << "python3 did not answer";
    std::size_t line = 0;
    for (std::size_t op = 0; op < names.size(); ++op) {
        for (double a : values) {
            for (double b : values) {
                const double want = fromHex(expected[line++]);
                const double got = compute(op, a, b);
                // NaN is handled apart because the sign of Python's NaN need not match the one
                // required here, so comparing bytes could reject a correct result.
                if (std::isnan(want)) {
                    EXPECT_TRUE(std::isnan(got) && std::signbit(got)) << names[op] << " " << a << " " << b;
                } else {
                    // Comparing the bytes tells 0.0 from -0.0, which == would treat as equal:
                    // their hex differs in the last pair, 00 against 80.
                    EXPECT_EQ(hexOf(want), hexOf(got))
                        << names[op] << " " << a << " " << b << " gave " << got;
                }
            }
        }
    }
}
