#pragma once

#include "base/datastructures/buffer.hpp"
#include "script/runtime/value/variable.hpp"

#include <cmath>
#include <cstdint>
#include <optional>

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

    // Byte access by a position held as a plain number, so that callers with unboxed numbers
    // need no value. A position is whole (a fraction is cut off) and names a byte below
    // `limit`; NaN, the infinities and a set sign bit (-0 included) name none.
    static std::optional<std::uint32_t> positionBelow(double position, std::uint64_t limit) {
        // NaN and the infinities fail one of the two tests; below a whole limit, cutting the
        // fraction first would answer the same.
        if (std::signbit(position) || !(position < static_cast<double>(limit))) {
            return std::nullopt;
        }
        return static_cast<std::uint32_t>(position);
    }
    // The byte that a value stores: the infinities 255, NaN and negative numbers 0, others
    // their low eight bits.
    static std::uint8_t byteOf(double value) {
        constexpr double exactLimit = 9007199254740992.0; // 2^53: every double below is exact
        if (value >= 0.0 && value < exactLimit) {
            return static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) & 0xFF);
        }
        return byteOfOther(value);
    }
    // The byte at a position below the used length; 0 for any other position.
    std::uint8_t byteAt(double position) const {
        const std::optional<std::uint32_t> at = positionBelow(position, bytes.length);
        return at ? bytes.data[*at] : 0;
    }
    // Stores at a position below the capacity; storing past the used length extends it, and the
    // bytes skipped keep what they held. Any other position stores nothing.
    void storeByte(double position, double value) {
        const std::optional<std::uint32_t> at = positionBelow(position, bytes.size);
        if (!at) {
            return;
        }
        bytes.data[*at] = byteOf(value);
        if (*at >= bytes.length) {
            bytes.length = *at + 1;
        }
    }

    bool toBoolean() override;
    double toNumber() override;
    String toString() override;
    bool isString() override;
    Variable* operatorReference(Symbol symbol) override;
    Variable* instancePrototype() override;
    String getType() override;
    Variable* clone(SymbolList& symbols) override;

private:
    static std::uint8_t byteOfOther(double value);
};

} // namespace Nuvra::Script::Extension::Buffer
