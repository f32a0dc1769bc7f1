#pragma once

#include <string_view>

namespace Nuvra::Script {

class ExecutiveX_;

// Appends one embedded library source ("library/error.js") to the program being built;
// a source that is missing or does not compile throws.
void compileLibrarySource(ExecutiveX_* executive, std::string_view name);

} // namespace Nuvra::Script
