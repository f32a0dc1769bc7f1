#include "script/extensions/buffer/buffer.hpp"

#include "script/extensions/buffer/buffer-context.hpp"
#include "script/extensions/buffer/variable-buffer.hpp"
#include "script/extensions/extension-contract.hpp"
#include "script/runtime/value/number-conversion.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-string.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Nuvra::Script::Extension::Buffer {

namespace {

using Bytes = Zelo::Kor::DataStructures::Buffer;

Bytes& bytesOf(Variable* thisValue) {
    return requireClass<VariableBuffer>(thisValue)->bytes;
}

TPointer<Variable> newNumber(double value) {
    return TPointer<Variable>(VariableNumber::newVariable(value));
}

// A position by the number test, kept only below `limit`; the limit is 64-bit so that "at
// most the capacity" never wraps.
std::optional<std::uint32_t> positionBelow(Variable* value, std::uint64_t limit) {
    const std::optional<double> number = acceptedNumber(value);
    return number ? VariableBuffer::positionBelow(*number, limit) : std::nullopt;
}

TPointer<Variable> getU8(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    const VariableBuffer* buffer = requireClass<VariableBuffer>(thisValue);
    return newNumber(buffer->byteAt(numberOf(argument(arguments, 0))));
}

TPointer<Variable> setU8(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    VariableBuffer* buffer = requireClass<VariableBuffer>(thisValue);
    const double position = numberOf(argument(arguments, 0));
    if (VariableBuffer::positionBelow(position, buffer->bytes.size)) {
        // The value is converted only where the position names a byte.
        buffer->storeByte(position, numberOf(argument(arguments, 1)));
    }
    return undefinedResult();
}

// The key is applied once from `start`, never repeated; the range is bounded by the
// capacity and the used length stays.
TPointer<Variable> xorWith(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    Bytes& bytes = bytesOf(thisValue);
    const Bytes& key = requireClass<VariableBuffer>(argument(arguments, 0))->bytes;
    const std::uint32_t start = argument(arguments, 1)->toIndex();
    if (start <= bytes.size) {
        const std::uint32_t count = std::min(argument(arguments, 2)->toIndex(), bytes.size - start);
        Zelo::Kor::DataStructures::memoryXor(bytes.data + start, count, key.data, key.length);
    }
    return TPointer<Variable>(thisValue);
}

TPointer<Variable> toHex(VariableFunction*, Variable* thisValue, VariableArray*) {
    return TPointer<Variable>(VariableString::newVariable(bytesOf(thisValue).toHex()));
}

TPointer<Variable> setLength(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    Bytes& bytes = bytesOf(thisValue);
    const std::optional<std::uint32_t> length =
        positionBelow(argument(arguments, 0), std::uint64_t{bytes.size} + 1);
    if (!length) {
        return newNumber(0);
    }
    bytes.length = *length;
    return newNumber(*length);
}

TPointer<Variable> toString(VariableFunction*, Variable* thisValue, VariableArray*) {
    return TPointer<Variable>(VariableString::newVariable(bytesOf(thisValue).toString()));
}

// Each byte becomes the XOR of every byte up to it.
TPointer<Variable> xorAvalancheEncode(VariableFunction*, Variable* thisValue, VariableArray*) {
    Bytes& bytes = bytesOf(thisValue);
    for (std::uint32_t i = 1; i < bytes.length; ++i) {
        bytes.data[i] ^= bytes.data[i - 1];
    }
    return TPointer<Variable>(thisValue);
}

TPointer<Variable> xorAvalancheDecode(VariableFunction*, Variable* thisValue, VariableArray*) {
    Bytes& bytes = bytesOf(thisValue);
    for (std::uint32_t i = bytes.length; i > 1; --i) {
        bytes.data[i - 1] ^= bytes.data[i - 2];
    }
    return TPointer<Variable>(thisValue);
}

// The bytes that `set` copies from: a String's or a buffer's used bytes.
struct Source {
    const unsigned char* data = nullptr;
    std::uint64_t length = 0;
};

std::optional<Source> sourceOf(Variable* value) {
    if (isVariable<VariableString>(value)) {
        const String& text = static_cast<VariableString*>(value)->value;
        return Source{reinterpret_cast<const unsigned char*>(text.data()), text.length()};
    }
    if (isVariable<VariableBuffer>(value)) {
        const Bytes& bytes = static_cast<VariableBuffer*>(value)->bytes;
        return Source{bytes.data, bytes.length};
    }
    return std::nullopt;
}

// Zeroes from the used length up to `end` (below the capacity) and makes that the used length.
void zeroUpTo(Bytes& bytes, std::uint32_t end) {
    if (end > bytes.length) {
        std::memset(bytes.data + bytes.length, 0, end - bytes.length);
    }
    bytes.length = end;
}

// Pads with zero bytes up to start + the count asked for (the capacity at most); a used length
// already past that point stays.
void fillAfterSet(Bytes& bytes, std::uint64_t end) {
    if (end >= bytes.size) {
        zeroUpTo(bytes, bytes.size);
    } else if (bytes.length <= end) {
        zeroUpTo(bytes, static_cast<std::uint32_t>(end));
    }
}

// set(start, str, strStart, ln, fill): copies up to ln bytes, cut to the capacity and to the
// source; all sums in 64 bits so that none wraps.
TPointer<Variable> set(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    Bytes& bytes = bytesOf(thisValue);
    const std::optional<Source> source = sourceOf(argument(arguments, 1));
    const std::uint64_t start = argument(arguments, 0)->toIndex();
    const std::uint64_t sourceStart = argument(arguments, 2)->toIndex();
    const std::uint64_t asked = argument(arguments, 3)->toIndex();
    const bool fill = argument(arguments, 4)->toBoolean();
    if (!source || (start + asked > bytes.size && start >= bytes.size) ||
        (sourceStart + asked > source->length && sourceStart >= source->length)) {
        return newNumber(0);
    }
    const std::uint64_t count = std::min({asked, bytes.size - start, source->length - sourceStart});
    if (count != 0) {
        std::memmove(bytes.data + start, source->data + sourceStart, count);
    }
    bytes.length = static_cast<std::uint32_t>(std::max<std::uint64_t>(bytes.length, start + count));
    if (fill) {
        fillAfterSet(bytes, start + asked);
    }
    return newNumber(static_cast<double>(count));
}

TPointer<Variable> resize(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    bytesOf(thisValue).setSize(argument(arguments, 0)->toIndex());
    return TPointer<Variable>(thisValue);
}

// Pairs of hexadecimal digits; any other character counts 0, an odd last one is ignored.
TPointer<Variable> fromHex(VariableFunction*, Variable*, VariableArray* arguments) {
    VariableBuffer* buffer = VariableBuffer::newVariable(0);
    const TPointer<Variable> result(buffer);
    buffer->bytes.fromHex(argument(arguments, 0)->toString());
    return result;
}

TPointer<Variable> fromString(VariableFunction*, Variable*, VariableArray* arguments) {
    return TPointer<Variable>(VariableBuffer::newVariableFromString(argument(arguments, 0)->toString()));
}

constexpr NativeBinding natives[] = {
    {"Buffer.prototype.getU8(pos)", getU8},
    {"Buffer.prototype.setU8(pos,value)", setU8},
    {"Buffer.prototype.xor(buffer,start,ln)", xorWith},
    {"Buffer.prototype.toHex()", toHex},
    {"Buffer.prototype.setLength(ln)", setLength},
    {"Buffer.prototype.toString()", toString},
    {"Buffer.prototype.xorAvalancheEncode()", xorAvalancheEncode},
    {"Buffer.prototype.xorAvalancheDecode()", xorAvalancheDecode},
    {"Buffer.prototype.set(start,str,strStart,ln,fill)", set},
    {"Buffer.prototype.resize(size)", resize},
    {"Buffer.fromHex(str)", fromHex},
    {"Buffer.fromString()", fromString},
};

} // namespace

void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    nameExtension(record, "Buffer");
    initPrototype(record);
    bindNatives(executive, natives);
}

} // namespace Nuvra::Script::Extension::Buffer
