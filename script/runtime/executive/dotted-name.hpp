#pragma once

#include "script/runtime/value/managed.hpp"

#include <vector>

namespace Nuvra::Script {

// A binding name such as "Shell.fileGetContents(file)": the path from a global, then an
// optional parameter list that documents the arguments.
struct DottedName {
    std::vector<String> segments;
    std::vector<String> parameters;
};

// Splits the name at each "." up to its end or its first "("; the list after "(" is read up to
// ")" as comma-separated names, blanks around them dropped. False when a segment is empty.
bool parseDottedName(const char* text, DottedName& out);

} // namespace Nuvra::Script
