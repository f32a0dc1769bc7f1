/*
 * Carries one 32-bit pixel into scripts by value, with no shared object behind it. Members and
 * prototype come from the pixel class kept in the Pixel32 context.
 */
#include "script/extensions/pixel32/variable-pixel.hpp"

#include "script/extensions/pixel32/pixel32-context.hpp"
#include "script/runtime/value/value-pool.hpp"

#include <cstdio>

namespace Nuvra::Script::Extension::Pixel32 {

VariablePixel::VariablePixel() {
    variableType = typeKey();
}

VariablePixel* VariablePixel::newVariable(Pixel pixel) {
    VariablePixel* value = newPooled<VariablePixel>();
    // The pool reset leaves the field alone, so a reused value still holds its old pixel until
    // this write.
    value->pixel = pixel;
    return value;
}

bool VariablePixel::toBoolean() {
    return true;
}

String VariablePixel::toString() {
    // Eight digits and the closing zero; channels 255, 128, 0, 10 give FF80000A.
    char text[9];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", channelOf(pixel, 0), channelOf(pixel, 1),
                  channelOf(pixel, 2), channelOf(pixel, 3));
    return String(text);
}

Variable* VariablePixel::operatorReference(Symbol symbol) {
    return pixel32Context().pixel.member(symbol);
}

Variable* VariablePixel::instancePrototype() {
    return pixel32Context().pixel.prototypeOf();
}

String VariablePixel::getType() {
    return String("Pixel32.Pixel");
}

} // namespace Nuvra::Script::Extension::Pixel32
