#pragma once

#include "base/datastructures/string.hpp"

#include <mutex>

namespace Zelo::Kor::System::Shell {

// Guards every read and change of the process environment and every process start, which
// copies it; the C runtime's environment functions are not safe against each other.
std::mutex& environmentMutex();

// The variable's value; empty when it is not set.
DataStructures::TString<char> getEnv(const char* name);
// True when the variable is set and its value equals value byte for byte.
bool isEnv(const char* name, const char* value);
// Sets the variable; the empty value removes it.
bool setEnv(const char* name, const char* value);

} // namespace Zelo::Kor::System::Shell
