#include "script/extensions/pixel32/pixel32-context.hpp"

#include "script/runtime/executive/executive-extension.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/thread-singleton.hpp"
#include "script/runtime/value/variable-object.hpp"

namespace Nuvra::Script::Extension::Pixel32 {

namespace {

void resetContext() {
    Pixel32Context& context = pixel32Context();
    context.prototypePixel.reset();
    context.prototypeImage.reset();
    context.symbolPixel = 0;
    context.symbolImage = 0;
}

// A native constructor as a member of owner; gives the holder of its instances' prototype.
Prototype* defineConstructor(Variable* owner, Symbol name, NativeProcedure constructor) {
    VariableFunction* function = VariableFunction::newVariable(constructor);
    owner->operatorReferenceOwnProperty(name) = function;
    return function->prototype.get();
}

} // namespace

Pixel32Context::Pixel32Context() {
    prototypePixel.setOwner(this);
    prototypeImage.setOwner(this);
}

Pixel32Context::~Pixel32Context() {
    prototypePixel.reset();
    prototypeImage.reset();
}

Pixel32Context& pixel32Context() {
    return threadSingleton<Pixel32Context>();
}

void initPrototype(ExecutiveExtension* record, NativeProcedure constructPixel,
                   NativeProcedure constructImage) {
    record->finalizer = resetContext;
    Pixel32Context& context = pixel32Context();
    context.symbolPixel = getSymbol(String("Pixel"));
    context.symbolImage = getSymbol(String("Image"));
    const TPointer<Variable> classes(VariableObject::newVariable());
    getGlobalObject()->operatorReferenceOwnProperty(getSymbol(String("Pixel32"))) = classes.get();
    context.prototypePixel = defineConstructor(classes.get(), context.symbolPixel, constructPixel);
    context.prototypeImage = defineConstructor(classes.get(), context.symbolImage, constructImage);
}

} // namespace Nuvra::Script::Extension::Pixel32
