#pragma once

#include "base/system/shell-find.hpp"
#include "script/extensions/class-variable.hpp"
#include "script/runtime/value/variable.hpp"

namespace Nuvra::Script::Extension::ShellFind {

class ShellFindContext : public ClassContext {
public:
    static constexpr const char* className = "ShellFind";
};

// A directory search: its entries by explicit calls or by a value loop over their names.
// Returned to its pool, a finder is rebuilt, which ends its search.
class VariableShellFind : public THandleVariable<ShellFindContext> {
public:
    static constexpr const char* guidText = "{6F5DF4E6-0BBB-469D-B990-4AC7D36B8887}";
    static TypeKey* typeKey() { return typeKeyOf<VariableShellFind>(); }

    Zelo::Kor::System::ShellFind finder;

    VariableShellFind();
    static VariableShellFind* newVariable();

    TPointer<Iterator> getIteratorValue() override;
};

// Yields the current entry's name, then moves on as next() does.
class IteratorValue : public Iterator {
public:
    TPointer<VariableShellFind> source;

    static IteratorValue* newIterator(VariableShellFind* finder) { return newOver<IteratorValue>(finder); }
    bool next(TPointerX<Variable>& out) override;
};

} // namespace Nuvra::Script::Extension::ShellFind
