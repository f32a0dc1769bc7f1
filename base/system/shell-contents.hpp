#pragma once

#include "base/datastructures/buffer.hpp"
#include "base/datastructures/string.hpp"

namespace Zelo::Kor::System::Shell {

// Whole files as bytes or as 16- and 32-bit units in memory order (no byte-order mark, no
// conversion; trailing bytes that fill no whole unit are dropped). A read replaces the output
// only when every byte could be read. A write replaces the file only once all of it is
// written, so a failed write leaves the old file as it was.

bool fileGetContents(const char* name, DataStructures::TString<char>& output);
bool fileGetContentsUtf16(const char* name, DataStructures::TString<unsigned short>& output);
bool fileGetContentsUtf32(const char* name, DataStructures::TString<unsigned int>& output);
bool fileGetContents(const char* name, DataStructures::Buffer& output);

bool filePutContents(const char* name, const DataStructures::TString<char>& text);
bool filePutContentsUtf16(const char* name, const DataStructures::TString<unsigned short>& text);
bool filePutContentsUtf32(const char* name, const DataStructures::TString<unsigned int>& text);
bool filePutContents(const char* name, const DataStructures::Buffer& buffer);

} // namespace Zelo::Kor::System::Shell
