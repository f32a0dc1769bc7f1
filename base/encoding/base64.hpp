#pragma once

#include "base/datastructures/string.hpp"

namespace Zelo::Kor::Encoding {

// Base64 of RFC 4648 with the standard alphabet, "=" padding and no line breaks.
class Base64 {
public:
    static DataStructures::TString<char> encode(const DataStructures::TString<char>& bytes);

    // Decodes whole groups of four characters; false at the first character that breaks the rules (white
    // space and a length that is not a multiple of four included), the bytes of the groups before it kept in
    // output.
    static bool decode(const DataStructures::TString<char>& text, DataStructures::TString<char>& output);
};

} // namespace Zelo::Kor::Encoding
