#include "script/extensions/file/variable-file.hpp"

#include "script/runtime/value/clone-scope.hpp"

namespace Nuvra::Script::Extension::File {

namespace {

FileContext& context() {
    return threadSingleton<FileContext>();
}

} // namespace

VariableFile::VariableFile() {
    variableType = typeKey();
}

VariableFile* VariableFile::newVariable() {
    VariableFile* value = newPooled<VariableFile>();
    value->resourceHold.engage();
    return value;
}

bool VariableFile::toBoolean() {
    return true;
}
String VariableFile::toString() {
    return String("File");
}
Variable* VariableFile::operatorReference(Symbol symbol) {
    return context().member(symbol);
}
Variable* VariableFile::instancePrototype() {
    return context().prototypeOf();
}
String VariableFile::getType() {
    return String("File");
}

// Reached twice in one clone, the file arrives once, so both places share the open copy.
Variable* VariableFile::clone(SymbolList&) {
    return cloneOnce(this, &VariableFile::newVariable,
                     [this](VariableFile* copy) { copy->file.becomeOwner(file); });
}

} // namespace Nuvra::Script::Extension::File
