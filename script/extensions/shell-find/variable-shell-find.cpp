#include "script/extensions/shell-find/variable-shell-find.hpp"

#include "script/runtime/value/variable-string.hpp"

namespace Nuvra::Script::Extension::ShellFind {

namespace {

ShellFindContext& context() {
    return threadSingleton<ShellFindContext>();
}

} // namespace

VariableShellFind::VariableShellFind() {
    variableType = typeKey();
}

VariableShellFind* VariableShellFind::newVariable() {
    VariableShellFind* value = newPooled<VariableShellFind>();
    value->resourceHold.engage();
    return value;
}

bool VariableShellFind::toBoolean() {
    return true;
}
String VariableShellFind::toString() {
    return String("ShellFind");
}
Variable* VariableShellFind::operatorReference(Symbol symbol) {
    return context().member(symbol);
}
Variable* VariableShellFind::instancePrototype() {
    return context().prototypeOf();
}
TPointer<Iterator> VariableShellFind::getIteratorValue() {
    return TPointer<Iterator>(IteratorValue::newIterator(this));
}
String VariableShellFind::getType() {
    return String("ShellFind");
}

bool IteratorValue::next(TPointerX<Variable>& out) {
    Zelo::Kor::System::ShellFind& finder = source->finder;
    if (!finder.isValid) {
        return finish(out);
    }
    out = VariableString::newVariable(finder.name);
    finder.next();
    return true;
}

} // namespace Nuvra::Script::Extension::ShellFind
