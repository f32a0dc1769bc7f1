#pragma once

#include "base/datastructures/string.hpp"

namespace Zelo::Kor::DataStructures {

// Cuts text at the first occurrence of separator (exact bytes): true with the parts before and after it;
// false with before = the whole text and after = empty. Both outputs are overwritten in every case.
bool splitAtFirst(const TString<char>& text, const TString<char>& separator, TString<char>& before,
                  TString<char>& after);

} // namespace Zelo::Kor::DataStructures
