/*
 * Implements the script value that wraps a byte array with a fixed capacity and a used length.
 * Instances come from a pool through the newVariable functions, and conversions to text, number or
 * boolean look at the used bytes only. Properties other than length and size are found through the
 * prototype in the thread's buffer context.
 */
#include "script/extensions/buffer/variable-buffer.hpp"

#include "base/memory/memory-pool-active.hpp"
#include "script/extensions/buffer/buffer-context.hpp"
#include "script/runtime/value/number-conversion.hpp"
#include "script/runtime/value/number-text.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/value-pool.hpp"
#include "script/runtime/value/variable-number.hpp"

namespace Nuvra::Script::Extension::Buffer {

VariableBuffer::VariableBuffer() {
    variableType = typeKey();
}

// The cached numbers go back to the number pool, which must outlive this one.
void VariableBuffer::registerMemoryDependencies() {
    Zelo::Kor::ManagedMemory::TMemoryPoolActiveThreadImplement<VariableNumber>::registerThread();
}

// Sets only the capacity: the bytes count as unused until something raises the length.
VariableBuffer* VariableBuffer::newVariable(std::uint32_t capacity) {
    VariableBuffer* buffer = newPooled<VariableBuffer>();
    buffer->bytes.setSize(capacity);
    return buffer;
}

VariableBuffer* VariableBuffer::newVariableFromMemory(const void* bytes, std::uint32_t n) {
    VariableBuffer* buffer = newPooled<VariableBuffer>();
    buffer->bytes.set(bytes, n);
    return buffer;
}

VariableBuffer* VariableBuffer::newVariableFromString(const String& text) {
    VariableBuffer* buffer = newPooled<VariableBuffer>();
    buffer->bytes.fromString(text);
    return buffer;
}

std::uint8_t VariableBuffer::byteOfOther(double value) {
    // Infinity is tested before the sign, so negative infinity also gives 255 while other negative
    // values give 0. Finite values keep their low eight bits: 300 becomes 44.
    if (std::isinf(value)) {
        return 255;
    }
    if (std::isnan(value) || std::signbit(value)) {
        return 0;
    }
    return static_cast<std::uint8_t>(truncateSaturated(value) & 0xFF);
}

bool VariableBuffer::toBoolean() {
    // Depends on the used length, not the capacity, so a fresh buffer of 1024 bytes is false.
    return bytes.length != 0;
}

// The text ends with the used bytes: a copy of them carries its own terminator.
double VariableBuffer::toNumber() {
    // The temporary string lives until the end of this full expression, long enough for the scan.
    return scanNumber(bytes.toString().data());
}

String VariableBuffer::toString() {
    return bytes.toString();
}

// True although the object is no VariableString, so this answer alone does not justify a cast to
// that class.
bool VariableBuffer::isString() {
    return true;
}

Variable* VariableBuffer::operatorReference(Symbol symbol) {
    const XContext& context = getContext();
    // Tested ahead of the prototype chain, so a prototype property called length or size is never
    // reached.
    if (symbol == context.symbolLength) {
        return cachedLength(lengthValue, bytes.length);
    }
    if (symbol == context.symbolSize) {
        return cachedLength(sizeValue, bytes.size);
    }
    return findPropertyInPrototypeChain(symbol, instancePrototype());
}

Variable* VariableBuffer::instancePrototype() {
    return prototypeObject(getBufferContext().prototypeBuffer);
}

String VariableBuffer::getType() {
    return String("Buffer");
}

// The cached length and size numbers are not carried over to the copy.
Variable* VariableBuffer::clone(SymbolList&) {
    VariableBuffer* copy = newPooled<VariableBuffer>();
    copy->bytes.copy(bytes);
    return copy;
}

} // namespace Nuvra::Script::Extension::Buffer
