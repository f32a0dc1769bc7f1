#pragma once

namespace Nuvra::Script {

// Registers in the calling thread the pools and per-thread singletons a script thread
// draws on, in a fixed order, so that thread exit destroys the singletons first, then the
// typed pools newest first, then the size classes. Parts already registered are left alone.
void initScriptMemory();

} // namespace Nuvra::Script
