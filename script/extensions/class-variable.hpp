#pragma once

#include "base/memory/release-batch.hpp"
#include "script/extensions/extension-class.hpp"
#include "script/runtime/value/value-pool.hpp"
#include "script/runtime/value/variable.hpp"

namespace Nuvra::Script::Extension {

// The slots that values of an extension class share, for a Context that names the class in
// `className`: the value's text and type name are the class's name, members come from the
// class's prototype in the calling thread, and a value is true.
template <typename Context> class TClassVariable : public Variable {
public:
    bool toBoolean() override { return true; }
    String toString() override { return String(Context::className); }
    String getType() override { return String(Context::className); }
    Variable* operatorReference(Symbol symbol) override { return threadSingleton<Context>().member(symbol); }
    Variable* instancePrototype() override { return threadSingleton<Context>().prototypeOf(); }
};

// A value class whose objects own an outside handle (a stream, a connection, a directory walk,
// a thread). From the factory until the object goes back to its pool, releases in its thread are
// judged at once, so the handle closes the moment its last holder goes.
template <typename Context> class THandleVariable : public TClassVariable<Context> {
public:
    Zelo::Kor::ManagedMemory::OutsideResourceHold resourceHold;
};

// A handle value from the calling thread's pool, holding off batched releases while it lives.
template <typename T> T* newHandleVariable() {
    T* value = newPooled<T>();
    value->resourceHold.engage();
    return value;
}

} // namespace Nuvra::Script::Extension
