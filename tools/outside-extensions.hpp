#pragma once

#include "script/runtime/executive/executive-extension.hpp"

// The test host's entries of the extensions that need OpenSSL or libpng. Each loads the module
// beside the program (once per process) and runs that extension's own entry from it; when the
// module does not load, the require fails as for any extension that cannot be opened.
namespace Nuvra::Script::Extension::Outside {

void Pixel32(ExecutiveX_* executive, ExecutiveExtension* record);
void Crypt(ExecutiveX_* executive, ExecutiveExtension* record);
void OpenSSL(ExecutiveX_* executive, ExecutiveExtension* record);

} // namespace Nuvra::Script::Extension::Outside
