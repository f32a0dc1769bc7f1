#pragma once

#include "script/runtime/value/script-context.hpp"

namespace Nuvra::Script::Fuzz {

// Each input runs in a fresh context of the thread, so a finding replays from its file alone.
struct ScriptRun {
    ScriptRun() { resetScriptContext(); }
    ~ScriptRun() { releaseScriptContext(); }
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;
};

} // namespace Nuvra::Script::Fuzz
