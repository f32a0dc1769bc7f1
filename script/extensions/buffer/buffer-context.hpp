#pragma once

#include "script/runtime/executive/executive-extension.hpp"
#include "script/runtime/value/prototype.hpp"

namespace Nuvra::Script::Extension::Buffer {

// What the extension keeps per thread: the id of the name "Buffer" and the holder of the
// prototype that every buffer inherits from. Filled by each executive that loads the
// extension, emptied when that executive ends.
class BufferContext : public Object {
public:
    Symbol symbolBuffer = 0;
    TPointerX<Prototype> prototypeBuffer;

    BufferContext() { prototypeBuffer.setOwner(this); }
    BufferContext(const BufferContext&) = delete;
    BufferContext& operator=(const BufferContext&) = delete;
};

BufferContext& getBufferContext();

// Defines the global constructor `Buffer`, whose prototype every buffer inherits from; the
// end of the executive empties the context again.
void initPrototype(ExecutiveExtension* record);

} // namespace Nuvra::Script::Extension::Buffer
