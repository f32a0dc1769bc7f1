/*
 * Holds the Buffer class's name id and prototype in one context per thread, and registers the
 * script constructor that fills it.
 */
#include "script/extensions/buffer/buffer-context.hpp"

#include "script/extensions/buffer/variable-buffer.hpp"
#include "script/extensions/extension-contract.hpp"
#include "script/runtime/value/thread-singleton.hpp"

namespace Nuvra::Script::Extension::Buffer {

namespace {

// Handed to defineClass() as the clean-up step. It returns both fields to their initial state, so
// a later executive on this thread does not meet the prototype of an ended one.
void resetContext() {
    BufferContext& context = getBufferContext();
    context.prototypeBuffer.reset();
    context.symbolBuffer = 0;
}

// new Buffer(size): size zero bytes, none in use; a refused or missing size gives 1024.
TPointer<Variable> construct(VariableFunction*, Variable*, VariableArray* arguments) {
    constexpr std::uint32_t defaultCapacity = 1024;
    const std::uint32_t capacity = acceptedCount(argument(arguments, 0)).value_or(defaultCapacity);
    return TPointer<Variable>(VariableBuffer::newVariable(capacity));
}

} // namespace

BufferContext& getBufferContext() {
    return threadSingleton<BufferContext>();
}

void initPrototype(ExecutiveExtension* record) {
    BufferContext& context = getBufferContext();
    defineClass(record, resetContext, "Buffer", construct, context.symbolBuffer, context.prototypeBuffer);
}

} // namespace Nuvra::Script::Extension::Buffer
