#pragma once

// Byte strings in tests: compared as std::string, and printed by GoogleTest as their text. Both are
// found by argument-dependent look-up wherever a TString<char> is at hand.

#include "base/datastructures/string.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace Zelo::Kor::DataStructures {

inline std::string textOf(const TString<char>& text) {
    return std::string(text.view());
}

inline void PrintTo(const TString<char>& text, std::ostream* out) {
    *out << ::testing::PrintToString(textOf(text));
}

} // namespace Zelo::Kor::DataStructures
