#pragma once

#include "script/extensions/extension-contract.hpp"
#include "script/runtime/executive/executive-extension.hpp"
#include "script/runtime/value/prototype.hpp"
#include "script/runtime/value/thread-singleton.hpp"
#include "script/runtime/value/variable-function.hpp"

// What the extensions with a value class share: the per-thread context that holds the class
// name's symbol and its constructor's prototype, and the values' member look-up through it.
namespace Nuvra::Script::Extension {

class ClassContext : public Object {
public:
    Symbol symbol = 0;
    TPointerX<Prototype> prototype;

    ClassContext() { prototype.setOwner(this); }
    ClassContext(const ClassContext&) = delete;
    ClassContext& operator=(const ClassContext&) = delete;

    // The executive's end: the prototype goes and the symbol is forgotten.
    void clear();

    Variable* prototypeOf() const { return prototypeObject(prototype); }
    // A member of the class's prototype, or the shared undefined.
    Variable* member(Symbol name) const;
};

// The prototype set-up of a class extension: the record's finalizer empties the thread's
// context when the executive ends, and the context defines the constructor anew.
template <typename Context>
void initClassPrototype(ExecutiveExtension* record, const char* className, NativeProcedure constructor) {
    Context& context = threadSingleton<Context>();
    defineClass(
        record, [] { threadSingleton<Context>().clear(); }, className, constructor, context.symbol,
        context.prototype);
}

} // namespace Nuvra::Script::Extension
