#pragma once

#include "base/datastructures/string.hpp"

namespace Zelo::Kor::Language {

// The exception value of the library and the script runtime: one 8-bit message. Thrown by
// value, caught by reference; copies share the message's record.
class Error {
public:
    explicit Error(const char* text) : message(text) {}
    explicit Error(const DataStructures::TString<char>& text) : message(text) {}

    DataStructures::TString<char> getMessage() const { return message; }

    DataStructures::TString<char> message;
};

} // namespace Zelo::Kor::Language
