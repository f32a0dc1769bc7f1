#pragma once

namespace Nuvra::Script {

class ExecutiveX_;

// Appends "var Script={};", binds every native of the Script object in its fixed order and
// appends the Script library source. The first step of the standard library's set-up.
void registerScriptObject(ExecutiveX_* executive);

} // namespace Nuvra::Script
