/*
 * Checks how the Pixel32 classes live with their script thread and executive. Values are created
 * and used inside a script thread, since cloning and the context both work on that thread's state.
 * The context is followed through two executives in a row: filled by a script that requires the
 * extension, then emptied when the executive ends.
 */
#include "script/extensions/built-in-extensions.hpp"
#include "script/extensions/pixel32/pixel32-context.hpp"
#include "script/extensions/pixel32/variable-image.hpp"
#include "script/extensions/pixel32/variable-pixel.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/symbol-list.hpp"
#include "tests/script/library/library-fixture.hpp"

#include <gtest/gtest.h>

namespace {

using namespace LibraryTest;
using namespace Nuvra::Script::Extension::Pixel32;

// Pixels and images never cross to another script thread: their copy there is undefined.
TEST(Pixel32Values, CopiesForAnotherThreadAreUndefined) {
    Testing::inScriptThread([] {
        const TPointer<Variable> pixel(VariablePixel::newVariable(makePixel(1, 2, 3, 4)));
        const TPointer<Variable> image(VariableImage::newVariable(Image::newImage(2, 2)));
        // Both values are held by the pointers above, so the raw pointers in this list stay valid
        // for the loop.
        for (Variable* value : {pixel.get(), image.get()}) {
            const TPointer<Variable> copy(value->clone(getSymbolList()));
            EXPECT_TRUE(copy->isUndefined()) << value->getType().view();
            // The original must still be a true value after its clone came out undefined.
            EXPECT_TRUE(value->toBoolean());
        }
        EXPECT_EQ(pixel->getType().view(), "Pixel32.Pixel");
        EXPECT_EQ(image->getType().view(), "Pixel32.Image");
    });
}

// Each executive defines both classes anew under a new Pixel32; its end empties the context.
TEST(Pixel32Values, ContextFilledPerExecutiveAndEmptiedAtItsEnd) {
    Testing::inScriptThread([] {
        // Only compared, never dereferenced: by the second pass the executive that owned this
        // prototype has ended.
        Variable* previous = nullptr;
        for (int executive = 0; executive < 2; ++executive) {
            if (executive > 0) {
                // The first pass uses the thread's context as it was given; only a later executive
                // needs the reset before its init.
                resetScriptContext();
            }
            ASSERT_TRUE(initExecutive(0, nullptr, Nuvra::Script::Extension::registerBuiltInExtensions));
            // Requiring the extension must come before the class is used. The third argument is B,
            // hence 3.
            EXPECT_EQ(run("Script.requireExtension('Pixel32'); return new Pixel32.Pixel(1, 2, 3, 4).getB();")
                          .text(),
                      "3");
            const Pixel32Context& context = pixel32Context();
            EXPECT_EQ(str(getSymbolMirror(context.pixel.symbol)), "Pixel");
            EXPECT_EQ(str(getSymbolMirror(context.image.symbol)), "Image");
            ASSERT_NE(context.image.prototypeOf(), nullptr);
            EXPECT_NE(context.image.prototypeOf(), previous);
            previous = context.image.prototypeOf();
            endExecutive();
            // The context is fetched again after the end, and must now hold no prototypes and a
            // symbol of 0.
            EXPECT_TRUE(pixel32Context().pixel.prototype.isNull());
            EXPECT_TRUE(pixel32Context().image.prototype.isNull());
            EXPECT_EQ(pixel32Context().image.symbol, 0u);
        }
    });
}

} // namespace
