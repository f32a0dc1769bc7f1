#pragma once

namespace Nuvra::Script {

class ExecutiveX_;
class ExecutiveExtension;

// Provided by the standard library: appends the library's sources to the program and binds
// its natives, among them Script.execute, through which executeString runs text. The
// executive calls it while its machine is set up, with a fresh record at the front of its
// extension list.
void initStandardLibrary(ExecutiveX_* executive, ExecutiveExtension* record);

} // namespace Nuvra::Script
