#pragma once

#include "base/datastructures/string.hpp"
#include "base/stream/i-read.hpp"
#include "base/stream/i-write.hpp"

#include <cstdint>

namespace Zelo::Kor::Stream {

// Each reader first gives the output a fresh buffer, so earlier copies keep their text.

// Reads up to size bytes; false only when not one byte could be read.
bool read(IRead& stream, DataStructures::TString<char>& output, std::uint32_t size);

// Reads one line of at most maximum units, one unit at a time and never ahead, keeping its
// end ("\r\n" or "\n"); a carriage return followed by anything else is dropped. False only
// when not one unit could be read.
bool readLn(IRead& stream, DataStructures::TString<char>& output, std::uint32_t maximum);
bool readLn(IRead& stream, DataStructures::TString<unsigned short>& output, std::uint32_t maximum);
bool readLn(IRead& stream, DataStructures::TString<unsigned int>& output, std::uint32_t maximum);

// Writes the text and "\r\n" with one write; the count that write took.
std::uint32_t writeLn(IWrite& stream, const DataStructures::TString<char>& text);

} // namespace Zelo::Kor::Stream
