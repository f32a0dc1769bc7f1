#pragma once

#include "script/runtime/executive/executive-extension.hpp"

namespace Nuvra::Script::Extension::Application {

// The extension's entry: the command line and the location of the running program under the
// global object Application, whose natives carry the executive as their data.
void initExtension(ExecutiveX_* executive, ExecutiveExtension* record);

} // namespace Nuvra::Script::Extension::Application
