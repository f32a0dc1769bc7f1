#pragma once

#include "script/extensions/pixel32/image.hpp"
#include "script/runtime/value/variable.hpp"

namespace Nuvra::Script::Extension::Pixel32 {

// A 32-bit RGBA pixel value; its text is the four channels as upper-case hexadecimal, RGBA.
class VariablePixel final : public Variable {
public:
    static constexpr const char* guidText = "{AF0B4B0F-4D52-4340-A99B-4DA3D7EB76DD}";
    static TypeKey* typeKey() { return typeKeyOf<VariablePixel>(); }

    Pixel pixel = 0;

    VariablePixel();
    // Holds nothing that needs dropping: its factory writes the one field.
    void memoryPoolReset() {}
    static VariablePixel* newVariable(Pixel pixel);

    bool toBoolean() override;
    String toString() override;
    Variable* operatorReference(Symbol symbol) override;
    Variable* instancePrototype() override;
    String getType() override;
};

} // namespace Nuvra::Script::Extension::Pixel32
