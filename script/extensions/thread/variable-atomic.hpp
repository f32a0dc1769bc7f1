#pragma once

#include "script/extensions/class-variable.hpp"
#include "script/extensions/thread/atomic-cell.hpp"
#include "script/extensions/thread/thread-context.hpp"

namespace Nuvra::Script::Extension::Thread {

// A thread's handle on a shared cell. Each handle holds one reference on its cell and gives
// it back exactly once, when it returns to its pool or its pool goes.
class VariableAtomic : public TClassVariable<AtomicContext> {
public:
    static constexpr const char* guidText = "{89225310-A868-445B-B620-171D417FC882}";
    static TypeKey* typeKey() { return typeKeyOf<VariableAtomic>(); }

    VariableAtomic();
    ~VariableAtomic();

    // A handle with a new, empty cell.
    static VariableAtomic* newVariable();
    // A handle of the calling thread on an existing cell.
    static VariableAtomic* newVariable(AtomicCell* shared);

    Variable* clone(SymbolList& symbols) override;

    AtomicCell& getCell() { return *cell; }

private:
    AtomicCell* cell = nullptr;
};

} // namespace Nuvra::Script::Extension::Thread
