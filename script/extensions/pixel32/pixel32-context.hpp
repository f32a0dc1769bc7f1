#pragma once

#include "script/runtime/executive/executive-extension.hpp"
#include "script/runtime/value/prototype.hpp"
#include "script/runtime/value/variable-function.hpp"

namespace Nuvra::Script::Extension::Pixel32 {

// What the extension keeps per thread: the class names and the prototypes that pixel and image
// values inherit from.
class Pixel32Context : public Object {
public:
    Symbol symbolPixel = 0;
    Symbol symbolImage = 0;
    TPointerX<Prototype> prototypePixel;
    TPointerX<Prototype> prototypeImage;

    Pixel32Context();
    ~Pixel32Context();
    Pixel32Context(const Pixel32Context&) = delete;
    Pixel32Context& operator=(const Pixel32Context&) = delete;
};

Pixel32Context& pixel32Context();

// Makes the global Pixel32 a new object holding the two constructors, keeps their prototypes,
// and leaves the context's reset as the record's finalizer.
void initPrototype(ExecutiveExtension* record, NativeProcedure constructPixel,
                   NativeProcedure constructImage);

} // namespace Nuvra::Script::Extension::Pixel32
