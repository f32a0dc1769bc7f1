#pragma once

namespace Zelo::Win {

// The page script (external.js, embedded at build time) that defines window.external in every view.
const char* externalScript();

} // namespace Zelo::Win
