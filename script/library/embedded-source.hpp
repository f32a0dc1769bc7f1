#pragma once

#include <string_view>

namespace Nuvra::Script {

// A script source embedded at build time, by its path below script/ ("library/error.js").
// The text is followed by a zero byte that the view does not count; empty when unknown.
std::string_view embeddedScriptSource(std::string_view name);

} // namespace Nuvra::Script
