#pragma once

#include "script/extensions/extension-class.hpp"

namespace Nuvra::Script::Extension::Pixel32 {

// What the extension keeps per thread: for each of its two classes, the class name's symbol and
// the prototype that its values inherit from.
class Pixel32Context : public Object {
public:
    ClassContext pixel;
    ClassContext image;
};

Pixel32Context& pixel32Context();

// Makes the global Pixel32 a new object holding the two constructors, keeps their prototypes,
// and leaves the context's reset as the record's finalizer.
void initPrototype(ExecutiveExtension* record, NativeProcedure constructPixel,
                   NativeProcedure constructImage);

} // namespace Nuvra::Script::Extension::Pixel32
