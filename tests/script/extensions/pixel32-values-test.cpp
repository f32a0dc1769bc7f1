#include "script/extensions/pixel32/variable-image.hpp"
#include "script/extensions/pixel32/variable-pixel.hpp"
#include "script/runtime/value/symbol-list.hpp"
#include "tests/script/script-thread-runner.hpp"

#include <gtest/gtest.h>

namespace {

using namespace Nuvra::Script;
using namespace Nuvra::Script::Extension::Pixel32;

// Pixels and images never cross to another script thread: their copy there is undefined.
TEST(Pixel32Values, CopiesForAnotherThreadAreUndefined) {
    Testing::inScriptThread([] {
        const TPointer<Variable> pixel(VariablePixel::newVariable(makePixel(1, 2, 3, 4)));
        const TPointer<Variable> image(VariableImage::newVariable(Image::newImage(2, 2)));
        for (Variable* value : {pixel.get(), image.get()}) {
            const TPointer<Variable> copy(value->clone(getSymbolList()));
            EXPECT_TRUE(copy->isUndefined()) << value->getType().view();
            EXPECT_TRUE(value->toBoolean());
        }
        EXPECT_EQ(pixel->getType().view(), "Pixel32.Pixel");
        EXPECT_EQ(image->getType().view(), "Pixel32.Image");
    });
}

} // namespace
