#pragma once

#include "script/extensions/extension-class.hpp"

namespace Nuvra::Script::Extension::Thread {

// The extension's two classes, each with the per-thread symbol and prototype of its
// constructor; a value's text and type name are the class's.
class ThreadContext : public ClassContext {
public:
    static constexpr const char* className = "Thread.Thread";
};

class AtomicContext : public ClassContext {
public:
    static constexpr const char* className = "Thread.Atomic";
};

} // namespace Nuvra::Script::Extension::Thread
