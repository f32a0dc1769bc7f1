/*
 * Lets scripts walk folder entries that match a pattern. The constructor or find() starts a
 * search, next() moves it on, and the query natives report on the entry the finder is at. All of
 * them work on the one finder inside the script value, so a new find() changes what every later
 * query on that value sees.
 */
#include "script/extensions/shell-find/shell-find.hpp"

#include "script/extensions/extension-contract.hpp"
#include "script/extensions/native-results.hpp"
#include "script/extensions/shell-find/variable-shell-find.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/variable-string.hpp"

namespace Nuvra::Script::Extension::ShellFind {

namespace {

using Zelo::Kor::System::ShellFind;

// The reference points into the script value and is good only while that value lives.
ShellFind& finderOf(Variable* thisValue) {
    return requireClass<VariableShellFind>(thisValue)->finder;
}

// With no pattern (nothing, undefined or null) the finder starts idle; a pattern that matches
// nothing is not reported here: isValid() tells.
TPointer<Variable> construct(VariableFunction*, Variable*, VariableArray* arguments) {
    TPointer<Variable> value(VariableShellFind::newVariable());
    Variable* pattern = argument(arguments, 0);
    if (!pattern->isUndefined() && !pattern->isNull()) {
        // The temporary text lives until the end of this statement, so its data stays valid for
        // the whole call.
        static_cast<VariableShellFind*>(value.get())->finder.find(pattern->toString().data());
    }
    return value;
}

TPointer<Variable> isShellFind(VariableFunction*, Variable*, VariableArray* arguments) {
    return booleanResult(isVariable<VariableShellFind>(argument(arguments, 0)));
}

// Unlike the constructor, this turns every argument into text, undefined and null included, and
// searches for that.
TPointer<Variable> find(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    ShellFind& finder = finderOf(thisValue);
    if (!finder.find(argument(arguments, 0)->toString().data())) {
        return undefinedResult();
    }
    // The same value comes back, so calls can be chained, while a search that fails gives
    // undefined.
    return TPointer<Variable>(thisValue);
}

// Moves the shared finder on, which also affects a value loop running over the same object.
TPointer<Variable> next(VariableFunction*, Variable* thisValue, VariableArray*) {
    return booleanResult(finderOf(thisValue).next());
}

TPointer<Variable> close(VariableFunction*, Variable* thisValue, VariableArray*) {
    finderOf(thisValue).close();
    return undefinedResult();
}

// Asks the finder through a call, whereas the directory and file natives below read fields it
// already holds.
TPointer<Variable> isReadOnly(VariableFunction*, Variable* thisValue, VariableArray*) {
    return booleanResult(finderOf(thisValue).isReadOnly());
}

TPointer<Variable> isDirectory(VariableFunction*, Variable* thisValue, VariableArray*) {
    return booleanResult(finderOf(thisValue).isDirectory);
}

TPointer<Variable> isFile(VariableFunction*, Variable* thisValue, VariableArray*) {
    return booleanResult(finderOf(thisValue).isFile);
}

// A finder that never had an entry names none: "".
TPointer<Variable> name(VariableFunction*, Variable* thisValue, VariableArray*) {
    return stringResult(finderOf(thisValue).name);
}

TPointer<Variable> isValid(VariableFunction*, Variable* thisValue, VariableArray*) {
    return booleanResult(finderOf(thisValue).isValid);
}

// Only isShellFind sits on the constructor itself, as it must accept values that are not finders;
// the others need a finder as their this value.
const NativeBinding natives[] = {
    {"ShellFind.isShellFind(x)", isShellFind},
    {"ShellFind.prototype.find(file)", find},
    {"ShellFind.prototype.next()", next},
    {"ShellFind.prototype.close()", close},
    {"ShellFind.prototype.isReadOnly()", isReadOnly},
    {"ShellFind.prototype.isDirectory()", isDirectory},
    {"ShellFind.prototype.isFile()", isFile},
    {"ShellFind.prototype.name()", name},
    {"ShellFind.prototype.isValid()", isValid},
};

} // namespace

void initPrototype(ExecutiveExtension* record) {
    initClassPrototype<ShellFindContext>(record, "ShellFind", construct);
}

// The constructor must exist before the natives are bound to it and to its prototype.
void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    nameExtension(record, "ShellFind");
    initPrototype(record);
    bindNatives(executive, natives);
}

} // namespace Nuvra::Script::Extension::ShellFind
