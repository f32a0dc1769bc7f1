#pragma once

#include "base/datastructures/string.hpp"

namespace Zelo::Kor::Encoding {

using Utf8String = DataStructures::TString<char>;
using Utf16String = DataStructures::TString<unsigned short>;
using Utf32String = DataStructures::TString<unsigned int>;

// Whole-text converters. Each reads its source up to the first zero unit and never fails: every invalid
// sequence (RFC 3629 for UTF-8: over-long forms, surrogates, 5- and 6-byte forms, values above U+10FFFF; an
// unpaired surrogate, U+FFFE or U+FFFF in the other forms) becomes one copy of the replacement and consumes
// only its own units, so the character after it is kept. Without a replacement argument it is "?".
template <typename T> DataStructures::TString<T> defaultReplacement() {
    const T text[] = {'?', 0};
    return DataStructures::TString<T>(text);
}

Utf16String utf8ToUtf16(const Utf8String& source,
                        const Utf16String& replacement = defaultReplacement<unsigned short>());
Utf32String utf8ToUtf32(const Utf8String& source,
                        const Utf32String& replacement = defaultReplacement<unsigned int>());
Utf8String utf16ToUtf8(const Utf16String& source, const Utf8String& replacement = defaultReplacement<char>());
Utf32String utf16ToUtf32(const Utf16String& source,
                         const Utf32String& replacement = defaultReplacement<unsigned int>());
Utf8String utf32ToUtf8(const Utf32String& source, const Utf8String& replacement = defaultReplacement<char>());
Utf16String utf32ToUtf16(const Utf32String& source,
                         const Utf16String& replacement = defaultReplacement<unsigned short>());

} // namespace Zelo::Kor::Encoding
