/*
 * Carries a counted image into scripts. A value comes from the pool, takes over one image
 * reference, and answers member and prototype lookups from the image class kept in the Pixel32
 * context, so all image values share that one set of members.
 */
#include "script/extensions/pixel32/variable-image.hpp"

#include "script/extensions/pixel32/pixel32-context.hpp"
#include "script/runtime/value/value-pool.hpp"

#include <utility>

namespace Nuvra::Script::Extension::Pixel32 {

VariableImage::VariableImage() {
    variableType = typeKey();
}

// A value may hold the last reference to its image, whose pool must outlive this one.
void VariableImage::registerMemoryDependencies() {
    Image::registerPool();
}

VariableImage* VariableImage::newVariable(TPointer<Image> image) {
    VariableImage* value = newPooled<VariableImage>();
    // Moving passes on the reference the parameter already holds instead of counting a second one.
    value->image = std::move(image);
    return value;
}

bool VariableImage::toBoolean() {
    return true;
}

String VariableImage::toString() {
    return String("Pixel32.Image");
}

Variable* VariableImage::operatorReference(Symbol symbol) {
    return pixel32Context().image.member(symbol);
}

Variable* VariableImage::instancePrototype() {
    return pixel32Context().image.prototypeOf();
}

String VariableImage::getType() {
    return String("Pixel32.Image");
}

} // namespace Nuvra::Script::Extension::Pixel32
