#include "script/extensions/file/variable-file.hpp"

#include "script/runtime/value/clone-scope.hpp"

namespace Nuvra::Script::Extension::File {

VariableFile::VariableFile() {
    variableType = typeKey();
}

VariableFile* VariableFile::newVariable() {
    return newHandleVariable<VariableFile>();
}

// Reached twice in one clone, the file arrives once, so both places share the open copy.
Variable* VariableFile::clone(SymbolList&) {
    return cloneOnce(this, &VariableFile::newVariable,
                     [this](VariableFile* copy) { copy->file.becomeOwner(file); });
}

} // namespace Nuvra::Script::Extension::File
