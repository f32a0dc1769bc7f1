#pragma once

#include "base/system/shell-find.hpp"
#include "base/memory/release-batch.hpp"
#include "script/extensions/extension-class.hpp"
#include "script/runtime/value/variable.hpp"

namespace Nuvra::Script::Extension::ShellFind {

class ShellFindContext : public ClassContext {};

// A directory search: its entries by explicit calls or by a value loop over their names.
// Returned to its pool, a finder is rebuilt, which ends its search.
class VariableShellFind : public Variable {
public:
    static constexpr const char* guidText = "{6F5DF4E6-0BBB-469D-B990-4AC7D36B8887}";
    static TypeKey* typeKey() { return typeKeyOf<VariableShellFind>(); }

    Zelo::Kor::System::ShellFind finder;
    // Held from the factory until the object goes back to its pool: while it lives, releases in
    // this thread are judged at once, so its directory walk closes the moment its last holder goes.
    Zelo::Kor::ManagedMemory::OutsideResourceHold resourceHold;

    VariableShellFind();
    static VariableShellFind* newVariable();

    bool toBoolean() override;
    String toString() override;
    Variable* operatorReference(Symbol symbol) override;
    Variable* instancePrototype() override;
    TPointer<Iterator> getIteratorValue() override;
    String getType() override;
};

// Yields the current entry's name, then moves on as next() does.
class IteratorValue : public Iterator {
public:
    TPointer<VariableShellFind> source;

    static IteratorValue* newIterator(VariableShellFind* finder) { return newOver<IteratorValue>(finder); }
    bool next(TPointerX<Variable>& out) override;
};

} // namespace Nuvra::Script::Extension::ShellFind
