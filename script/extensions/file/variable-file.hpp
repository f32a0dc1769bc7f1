#pragma once

#include "base/stream/file.hpp"
#include "base/memory/release-batch.hpp"
#include "script/extensions/extension-class.hpp"
#include "script/runtime/value/variable.hpp"

namespace Nuvra::Script::Extension::File {

class FileContext : public ClassContext {};

// A script's handle on one file stream. Returned to its pool, the object is rebuilt, which
// closes a stream it still owns (and takes it from a partner that shares it).
class VariableFile : public Variable {
public:
    static constexpr const char* guidText = "{81FA9545-8011-4BE0-9268-90383DDF8793}";
    static TypeKey* typeKey() { return typeKeyOf<VariableFile>(); }

    Zelo::Kor::System::File file;
    // Held from the factory until the object goes back to its pool: while it lives, releases in
    // this thread are judged at once, so its stream closes the moment its last holder goes.
    Zelo::Kor::ManagedMemory::OutsideResourceHold resourceHold;

    VariableFile();
    static VariableFile* newVariable();

    bool toBoolean() override;
    String toString() override;
    Variable* operatorReference(Symbol symbol) override;
    Variable* instancePrototype() override;
    String getType() override;
    // The copy in the receiving thread takes the stream over; this object is left closed.
    Variable* clone(SymbolList& symbols) override;
};

} // namespace Nuvra::Script::Extension::File
