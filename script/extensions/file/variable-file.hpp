#pragma once

#include "base/stream/file.hpp"
#include "script/extensions/class-variable.hpp"
#include "script/runtime/value/variable.hpp"

namespace Nuvra::Script::Extension::File {

class FileContext : public ClassContext {
public:
    static constexpr const char* className = "File";
};

// A script's handle on one file stream. Returned to its pool, the object is rebuilt, which
// closes a stream it still owns (and takes it from a partner that shares it).
class VariableFile : public THandleVariable<FileContext> {
public:
    static constexpr const char* guidText = "{81FA9545-8011-4BE0-9268-90383DDF8793}";
    static TypeKey* typeKey() { return typeKeyOf<VariableFile>(); }

    Zelo::Kor::System::File file;

    VariableFile();
    static VariableFile* newVariable();

    // The copy in the receiving thread takes the stream over; this object is left closed.
    Variable* clone(SymbolList& symbols) override;
};

} // namespace Nuvra::Script::Extension::File
