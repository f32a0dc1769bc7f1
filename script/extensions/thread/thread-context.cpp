/*
 * Keeps the prototypes and symbols of two classes in a per-thread singleton, which get hands out,
 * reset empties and classPrototype reads through a member pointer.
 */
#include "script/extensions/thread/thread-context.hpp"

#include "base/memory/singleton-thread.hpp"

namespace Nuvra::Script::Extension::Thread {

using Zelo::Kor::ManagedMemory::TSingletonThread;

ThreadContext::ThreadContext() {
    prototypeThread.setOwner(this);
    prototypeAtomic.setOwner(this);
}

ThreadContext& ThreadContext::get() {
    return *TSingletonThread<ThreadContext>::instance();
}

void ThreadContext::reset() {
    // peek may give null here; a thread without a context has nothing to empty, so reset just
    // returns.
    ThreadContext* context = TSingletonThread<ThreadContext>::peek();
    if (context == nullptr) {
        return;
    }
    context->prototypeThread.reset();
    context->prototypeAtomic.reset();
    context->symbolThread = 0;
    context->symbolAtomic = 0;
}

Variable* classPrototype(TPointerX<Prototype> ThreadContext::*holder) {
    ThreadContext* context = TSingletonThread<ThreadContext>::peek();
    return context == nullptr ? nullptr : prototypeObject(context->*holder);
}

} // namespace Nuvra::Script::Extension::Thread
