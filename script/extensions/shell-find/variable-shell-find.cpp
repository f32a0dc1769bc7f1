/*
 * Holds a folder search as a script value and lets a value loop run over it. The loop uses the
 * value's own finder, so it starts at the current entry and leaves the finder moved on.
 */
#include "script/extensions/shell-find/variable-shell-find.hpp"

#include "script/runtime/value/variable-string.hpp"

namespace Nuvra::Script::Extension::ShellFind {

VariableShellFind::VariableShellFind() {
    variableType = typeKey();
}

VariableShellFind* VariableShellFind::newVariable() {
    return newHandleVariable<VariableShellFind>();
}

TPointer<Iterator> VariableShellFind::getIteratorValue() {
    return TPointer<Iterator>(IteratorValue::newIterator(this));
}

bool IteratorValue::next(TPointerX<Variable>& out) {
    Zelo::Kor::System::ShellFind& finder = source->finder;
    if (!finder.isValid) {
        return finish(out);
    }
    // The name is taken before next(), which puts the finder on another entry.
    out = VariableString::newVariable(finder.name);
    finder.next();
    return true;
}

} // namespace Nuvra::Script::Extension::ShellFind
