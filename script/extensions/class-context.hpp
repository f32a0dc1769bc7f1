#pragma once

#include "script/runtime/executive/executive-extension.hpp"
#include "script/runtime/value/prototype.hpp"
#include "script/runtime/value/symbol-list.hpp"
#include "script/runtime/value/thread-singleton.hpp"
#include "script/runtime/value/variable-function.hpp"

namespace Nuvra::Script::Extension {

// What a thread keeps for one extension value class: the symbol of its name and the holder of
// its constructor's prototype, which the class's values inherit from. The holder is linked,
// not counted, so the end of an executive frees it with the rest of the run.
class ClassContext : public Object {
public:
    Symbol symbol = 0;
    TPointerX<Prototype> prototype;

    ClassContext() { prototype.setOwner(this); }
    ~ClassContext() { clear(); }
    ClassContext(const ClassContext&) = delete;
    ClassContext& operator=(const ClassContext&) = delete;

    // Makes the constructor native the global of the class's name and keeps its prototype.
    void define(const char* name, NativeProcedure constructor);
    void clear();
    // The object that values of the class inherit from; null before the class is defined.
    Variable* prototypeValue() const { return prototypeObject(prototype); }
};

// The prototype set-up of a class extension: the executive's end empties the thread's context,
// then the constructor becomes the global Context::className and the context keeps its prototype.
template <typename Context> void initClassPrototype(ExecutiveExtension* record, NativeProcedure constructor) {
    record->finalizer = [] { threadSingleton<Context>().clear(); };
    threadSingleton<Context>().define(Context::className, constructor);
}

// The slots every extension value shares: its text and type name are the class's name, members
// come from the class's prototype in the calling thread, and a value is true.
template <typename Context> class TClassVariable : public Variable {
public:
    bool toBoolean() override { return true; }
    String toString() override { return String(Context::className); }
    String getType() override { return String(Context::className); }
    Variable* operatorReference(Symbol symbol) override {
        return findPropertyInPrototypeChain(symbol, instancePrototype());
    }
    Variable* instancePrototype() override { return threadSingleton<Context>().prototypeValue(); }
};

} // namespace Nuvra::Script::Extension
