/*
 * Publishes the global object Pixel32 with its two constructors and keeps, for the calling thread,
 * the symbol and prototype of each class. initPrototype fills the context that pixel32Context
 * returns, and the finalizer resetContext clears both halves of that same context.
 */
#include "script/extensions/pixel32/pixel32-context.hpp"

#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/variable-object.hpp"

namespace Nuvra::Script::Extension::Pixel32 {

namespace {

void resetContext() {
    pixel32Context().pixel.clear();
    pixel32Context().image.clear();
}

// The class's constructor as a member of the classes' object, its prototype kept by the context.
void defineConstructor(Variable* classes, ClassContext& context, const char* name,
                       NativeProcedure constructor) {
    context.symbol = getSymbol(String(name));
    VariableFunction* function = VariableFunction::newVariable(constructor);
    classes->operatorReferenceOwnProperty(context.symbol) = function;
    // The prototype is the one the new function already carries, so values made natively and the
    // constructor seen by scripts share one object.
    context.prototype = function->prototype.get();
}

} // namespace

Pixel32Context& pixel32Context() {
    return threadSingleton<Pixel32Context>();
}

void initPrototype(ExecutiveExtension* record, NativeProcedure constructPixel,
                   NativeProcedure constructImage) {
    // Registered before anything is stored, so the reset is in place by the time the context holds
    // references.
    record->finalizer = resetContext;
    const TPointer<Variable> classes(VariableObject::newVariable());
    getGlobalObject()->operatorReferenceOwnProperty(getSymbol(String("Pixel32"))) = classes.get();
    defineConstructor(classes.get(), pixel32Context().pixel, "Pixel", constructPixel);
    defineConstructor(classes.get(), pixel32Context().image, "Image", constructImage);
}

} // namespace Nuvra::Script::Extension::Pixel32
