#pragma once

#include "script/extensions/pixel32/image.hpp"
#include "script/runtime/value/variable.hpp"

namespace Nuvra::Script::Extension::Pixel32 {

// A script value holding a counted image; two values may hold the same image.
class VariableImage final : public Variable {
public:
    static constexpr const char* guidText = "{E08EA60C-268F-4D99-B5E1-F449ACDEA6A7}";
    static TypeKey* typeKey() { return typeKeyOf<VariableImage>(); }

    TPointer<Image> image;

    VariableImage();
    static void registerMemoryDependencies();
    static VariableImage* newVariable(TPointer<Image> image);

    bool toBoolean() override;
    String toString() override;
    Variable* operatorReference(Symbol symbol) override;
    Variable* instancePrototype() override;
    String getType() override;
};

} // namespace Nuvra::Script::Extension::Pixel32
