#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Zelo::Kor::Application {

// The argument count and array for IMain::main: element 0 is the executable's full path, the
// process's arguments follow, and a null pointer ends the array. Every element and the array
// are allocated with new[]; freeArgcArgv releases them.
void getArgcArgv(int& argc, char**& argv);
void freeArgcArgv(int argc, char** argv);

// One pass over a command line by the Windows quoting rules. Counting starts at 1 (the slot of
// the executable's path); with store set, each word is copied with new[], quotes and
// backslashes as they stand, into argv[count] before the count grows, so argv must hold the
// count that a pass without store gave.
void splitCommandLine(bool store, const char* text, std::uint32_t& count, char** argv);

// Removes the quoting from one stored word, in place.
void unescapeArgument(char* argument);

// The words of a command line with their quoting removed, as a process start needs them.
std::vector<std::string> splitArguments(const char* text);

} // namespace Zelo::Kor::Application
