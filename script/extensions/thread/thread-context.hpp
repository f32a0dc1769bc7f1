#pragma once

#include "script/runtime/value/prototype.hpp"
#include "script/runtime/value/symbol-list.hpp"

namespace Nuvra::Script::Extension::Thread {

// What the extension keeps per thread: the ids of its class names and the holders whose
// objects its values inherit from, filled by each executive that loads it.
class ThreadContext : public Object {
public:
    Symbol symbolThread = 0;
    Symbol symbolAtomic = 0;
    TPointerX<Prototype> prototypeThread;
    TPointerX<Prototype> prototypeAtomic;

    ThreadContext();
    ThreadContext(const ThreadContext&) = delete;
    ThreadContext& operator=(const ThreadContext&) = delete;

    // The calling thread's context, built on first use.
    static ThreadContext& get();
    // The finalizer of the extension's record: the executive that filled the context ends.
    static void reset();
};

// The object a class's values inherit from in the calling thread; null before the extension
// is loaded there.
Variable* classPrototype(TPointerX<Prototype> ThreadContext::*holder);

} // namespace Nuvra::Script::Extension::Thread
