#pragma once

#include "base/datastructures/buffer.hpp"
#include "script/runtime/value/variable.hpp"

#include <cstdint>

namespace Nuvra::Script::Extension::Buffer {

// The byte array that every extension moving bytes takes and returns: a fixed capacity
// (`bytes.size`) of which `bytes.length` bytes are in use. Other natives may write any byte
// below the capacity and set the used length up to it; only `bytes.setSize` grows it.
class VariableBuffer : public Variable {
public:
    static constexpr const char* guidText = "{D28585E9-AA47-4220-820A-AC777702F002}";
    static TypeKey* typeKey() { return typeKeyOf<VariableBuffer>(); }

    // The numbers handed out for `length` and `size`, kept so that reading them makes none.
    TPointer<Variable> lengthValue;
    TPointer<Variable> sizeValue;
    Zelo::Kor::DataStructures::Buffer bytes;

    VariableBuffer();
    static void registerMemoryDependencies();

    // Factories return values with a count of 0 (hold them in a TPointer<Variable>).
    static VariableBuffer* newVariable(std::uint32_t capacity);
    static VariableBuffer* newVariableFromMemory(const void* bytes, std::uint32_t n);
    static VariableBuffer* newVariableFromString(const String& text);

    bool toBoolean() override;
    double toNumber() override;
    String toString() override;
    bool isString() override;
    Variable* operatorReference(Symbol symbol) override;
    Variable* instancePrototype() override;
    String getType() override;
    Variable* clone(SymbolList& symbols) override;
};

} // namespace Nuvra::Script::Extension::Buffer
