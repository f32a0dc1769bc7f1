#pragma once

namespace Nuvra::Script {

class ExecutiveX_;

// The Script natives that compile and run code inside their own call: the include family,
// the execute family and getIncludedFile.
void registerIncludeNatives(ExecutiveX_* executive);
void registerFunctionFromNatives(ExecutiveX_* executive);

} // namespace Nuvra::Script
