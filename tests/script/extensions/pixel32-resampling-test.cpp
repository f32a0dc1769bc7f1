/*
 * Checks enlarging, halving and the sizes built from them. The three basic enlargers share one
 * signature and are run through the same tests by way of the enlargers table, for refused sizes,
 * fixed corners and rounding. The composite calls scaleUp, scaleDown and resize are compared pixel
 * for pixel with the chain of basic steps they should equal. Colours are weighted by alpha and
 * results truncated, so most expected values are exact integers and only one test allows a
 * difference of one.
 */
#include "tests/script/extensions/pixel32-test-images.hpp"
#include "tests/script/script-thread-runner.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace Nuvra::Script::Extension::Pixel32;
using namespace Nuvra::Script::Extension::Pixel32::Testing;
using Nuvra::Script::Testing::inScriptThread;

// Two of the four are translucent, so the tests that use them also notice a changed alpha.
constexpr Pixel a = makePixel(250, 2, 3, 255);
constexpr Pixel b = makePixel(4, 150, 6, 200);
constexpr Pixel c = makePixel(7, 8, 90, 255);
constexpr Pixel d = makePixel(100, 11, 12, 128);
constexpr std::int64_t int32Max = std::numeric_limits<std::int32_t>::max();

using Enlarger = TPointer<Image> (Image::*)(std::int64_t, std::int64_t) const;
constexpr Enlarger enlargers[] = {&Image::scaleUpNearestNeighbor, &Image::scaleUpBilinear,
                                  &Image::scaleUpBicubic};

// A 5 x 4 test card with every alpha above 0 and a transparent pixel at (2, 1).
TPointer<Image> card() {
    TPointer<Image> image = Image::newImage(5, 4);
    for (std::int32_t y = 0; y < 4; ++y) {
        for (std::int32_t x = 0; x < 5; ++x) {
            // The factors keep each channel within a byte over the whole card: red ends at 167,
            // green at 183, blue at 80 and alpha at 135.
            image->row(y)[x] = makePixel(40 * x + 7, 60 * y + 3, 200 - 30 * x, 255 - 40 * y);
        }
    }
    // The colour 90 under alpha 0 is deliberate data: it shows whether an operation drops or
    // spreads the colour of an invisible pixel.
    image->row(1)[2] = makePixel(90, 90, 90, 0);
    return image;
}

// The last argument runs from 0 at the second value to 1 at the third; the outer two values shape
// the curve between them but must not shift its ends.
TEST(Pixel32Resampling, BicubicWeightPassesThroughTheMiddlePoints) {
    EXPECT_EQ(bicubicWeight(3, 10, 20, 7, 0), 10);
    EXPECT_EQ(bicubicWeight(3, 10, 20, 7, 1), 20);
    EXPECT_EQ(bicubicWeight(0, 0, 0, 0, 0.3), 0);
}

TEST(Pixel32Resampling, EnlargersRefuseSmallerSizesAndKeepTheSourceAtItsOwnSize) {
    inScriptThread([] {
        const TPointer<Image> source = card();
        TPointer<Image> expected = card();
        // Even at the source's own size the enlargers do not copy blindly: a pixel of alpha 0
        // comes out as transparentBlack and loses its 90s.
        expected->row(1)[2] = transparentBlack;
        for (const Enlarger enlarge : enlargers) {
            // One smaller side is enough for a refusal: first the width is too small, then the
            // height. The outer brackets are needed because a call binds tighter than .* does.
            EXPECT_FALSE(((*source).*enlarge)(4, 4));
            EXPECT_FALSE(((*source).*enlarge)(5, 3));
            EXPECT_FALSE(((*source).*enlarge)(-1, int32Max));
            EXPECT_FALSE(((*source).*enlarge)(int32Max, int32Max));
            EXPECT_TRUE(sameImage(*expected, *((*source).*enlarge)(5, 4)));
        }
        EXPECT_FALSE(source->scaleUp(4, 4));
    });
}

// Every enlarger maps corner onto corner.
TEST(Pixel32Resampling, EnlargersKeepTheCorners) {
    inScriptThread([] {
        const TPointer<Image> source = card();
        // The list has the unchanged size, growth in one direction only (13 x 4) and uneven
        // ratios, where a rounded position could miss the last column or row.
        const std::int64_t sizes[][2] = {{5, 4}, {6, 5}, {9, 7}, {13, 4}, {17, 29}, {100, 61}};
        for (const Enlarger enlarge : enlargers) {
            for (const auto& size : sizes) {
                const TPointer<Image> result = ((*source).*enlarge)(size[0], size[1]);
                const std::int32_t x = result->getWidth() - 1;
                const std::int32_t y = result->getHeight() - 1;
                EXPECT_EQ(pixelText(result->getPixel(0, 0)), pixelText(source->getPixel(0, 0)));
                EXPECT_EQ(pixelText(result->getPixel(x, 0)), pixelText(source->getPixel(4, 0))) << size[0];
                EXPECT_EQ(pixelText(result->getPixel(0, y)), pixelText(source->getPixel(0, 3))) << size[1];
                EXPECT_EQ(pixelText(result->getPixel(x, y)), pixelText(source->getPixel(4, 3))) << size[0];
            }
        }
    });
}

TEST(Pixel32Resampling, NearestNeighbourTakesTheLowerIndexAtOneHalf) {
    inScriptThread([] {
        const TPointer<Image> image = imageOf(2, 2, {a, b, c, d});
        // Three columns over two pixels fall on 0, 0.5 and 1. The tie at 0.5 goes to column 0,
        // which gives a a b and c c d; the next line does the same for rows.
        EXPECT_EQ(pixelsOf(*image->scaleUpNearestNeighbor(3, 2)), (std::vector<Pixel>{a, a, b, c, c, d}));
        EXPECT_EQ(pixelsOf(*image->scaleUpNearestNeighbor(2, 3)), (std::vector<Pixel>{a, b, a, b, c, d}));
    });
}

// Midway between an opaque red and a transparent green: half the alpha, all of the red.
TEST(Pixel32Resampling, TransparentPixelsLendNoColour) {
    inScriptThread([] {
        const TPointer<Image> pair = imageOf(2, 1, {makePixel(255, 0, 0, 255), makePixel(0, 255, 0, 0)});
        // Alpha is 255 / 2 = 127.5, cut to 7F. Red is 255 * 255 / 255, since the transparent pixel
        // adds nothing to either sum; a plain average would give a dark mix of red and green.
        EXPECT_EQ(pixelText(pair->scaleUpBilinear(3, 1)->getPixel(1, 0)), "FF00007F");
        const Pixel middle = pair->scaleUpBicubic(3, 1)->getPixel(1, 0);
        // Only green and red are checked for bicubic, channels 1 and 0; its alpha is left open.
        EXPECT_EQ(channelOf(middle, 1), 0u);
        EXPECT_EQ(channelOf(middle, 0), 255u);
        EXPECT_EQ(pixelText(pair->scaleDownX2OnX()->getPixel(0, 0)), "FF00007F");
        EXPECT_EQ(pixelText(imageOf(2, 1, {makePixel(200, 100, 0, 255), makePixel(9, 9, 9, 0)})
                                ->scaleDownX2OnX()
                                ->getPixel(0, 0)),
                  "C864007F");
    });
}

TEST(Pixel32Resampling, HalvingsAverageBlocksAndDropOddEdges) {
    inScriptThread([] {
        const TPointer<Image> nine =
            imageOf(3, 3,
                    {makePixel(10, 0, 0, 255), makePixel(20, 0, 0, 255), a, makePixel(31, 0, 0, 255),
                     makePixel(40, 0, 0, 255), b, c, d, a});
        const TPointer<Image> one = nine->scaleDownX2();
        EXPECT_EQ(one->getWidth(), 1);
        EXPECT_EQ(one->getHeight(), 1);
        // The one full 2 x 2 block has red (10 + 20 + 31 + 40) / 4 = 25.25, cut to 25 or hex 19.
        // The third column and third row have no partner and are ignored.
        EXPECT_EQ(pixelText(one->getPixel(0, 0)), "190000FF");
        // Half of 1 is 0, and an image without columns or rows cannot exist, so the result is
        // null.
        EXPECT_FALSE(Image::newImage(1, 5)->scaleDownX2());
        EXPECT_FALSE(Image::newImage(1, 5)->scaleDownX2OnX());
        EXPECT_FALSE(Image::newImage(5, 1)->scaleDownX2OnY());
        const TPointer<Image> column = imageOf(1, 3, {makePixel(0, 100, 0, 100), makePixel(0, 0, 0, 50), a});
        // Green is weighted by alpha: 100 * 100 / 150 = 66.7, cut to 66 or hex 42. Alpha is the
        // plain mean, 75 or 4B. The third pixel is left over.
        EXPECT_EQ(pixelText(column->scaleDownX2OnY()->getPixel(0, 0)), "0042004B");
    });
}

TEST(Pixel32Resampling, ScaleUpAndScaleDownShareTheImageAtItsOwnSize) {
    inScriptThread([] {
        TPointer<Image> source = card();
        // Equal pointers mean that no copy is made, so drawing on the result would change the
        // source as well. resize differs: it hands out a new image even at the same size.
        EXPECT_EQ(source->scaleUp(5, 4), source);
        EXPECT_EQ(source->scaleDown(5, 4), source);
        const TPointer<Image> copy = source->resize(5, 4);
        EXPECT_NE(copy, source);
        EXPECT_TRUE(sameImage(*source, *copy));
        EXPECT_FALSE(source->resize(0, 5));
        EXPECT_FALSE(source->resize(5, 0));
        EXPECT_FALSE(source->scaleDown(0, 1));
    });
}

// The composite operations are the steps that they are made of.
TEST(Pixel32Resampling, CompositeOperationsFollowTheirSteps) {
    inScriptThread([] {
        TPointer<Image> sixteen = Image::newImage(16, 16);
        TPointer<Image> ten = Image::newImage(10, 10);
        for (std::int32_t y = 0; y < 16; ++y) {
            for (std::int32_t x = 0; x < 16; ++x) {
                // Alpha runs from 255 down to 225, so the chains compared below cannot agree
                // merely because everything is opaque.
                sixteen->row(y)[x] = makePixel(x * 16, y * 16, (x * y) % 256, 255 - x - y);
                if (x < 10 && y < 10) {
                    ten->row(y)[x] = makePixel(x * 25, 255 - y * 25, 128, 200 + x);
                }
            }
        }
        // One doubling stage of scaleUp is a bicubic enlargement followed by smoothing.
        const auto step = [](const TPointer<Image>& image, std::int64_t x, std::int64_t y) {
            return image->scaleUpBicubic(x, y)->filter3x3();
        };
        EXPECT_TRUE(sameImage(*step(step(sixteen, 32, 32), 64, 64), *sixteen->scaleUp(64, 64)));
        // Only the direction that grows is doubled; the width stays at 10 through both stages.
        EXPECT_TRUE(sameImage(*step(step(ten, 10, 20), 10, 40), *ten->scaleUp(10, 40)));
        // From 10 x 10 one doubling to 20 x 20 fits into 25 x 30 and a second would not, so the
        // rest is a single bicubic step without the filter.
        EXPECT_TRUE(sameImage(*step(ten, 20, 20)->scaleUpBicubic(25, 30), *ten->scaleUp(25, 30)));
        const TPointer<Image> sixtyFour = sixteen->scaleUpBicubic(64, 64);
        EXPECT_TRUE(sameImage(*sixtyFour->scaleDownX2()->scaleDownX2(), *sixtyFour->scaleDown(16, 16)));
        // 10 is not twice 7, so the image first grows to 14 and is then halved. The next two lines
        // do this in one direction only.
        EXPECT_TRUE(sameImage(*ten->scaleUpBicubic(14, 14)->scaleDownX2(), *ten->scaleDown(7, 7)));
        EXPECT_TRUE(sameImage(*ten->scaleUpBicubic(14, 10)->scaleDownX2OnX(), *ten->scaleDown(7, 10)));
        // The target height 12 is above the source's 10 and still accepted: the way leads up to 24
        // and back by half.
        EXPECT_TRUE(sameImage(*ten->scaleUpBicubic(10, 24)->scaleDownX2OnY(), *ten->scaleDown(10, 12)));
        // When one side grows and the other shrinks, resize does the growing first. If both go the
        // same way, it equals the single call, as the last two lines show.
        EXPECT_TRUE(sameImage(*ten->scaleUp(20, 10)->scaleDown(20, 5), *ten->resize(20, 5)));
        EXPECT_TRUE(sameImage(*ten->scaleUp(10, 30)->scaleDown(3, 30), *ten->resize(3, 30)));
        EXPECT_TRUE(sameImage(*ten->scaleDown(4, 6), *ten->resize(4, 6)));
        EXPECT_TRUE(sameImage(*ten->scaleUp(33, 12), *ten->resize(33, 12)));
    });
}

const Pixel opaqueColours[] = {makePixel(255, 128, 0, 255), makePixel(1, 2, 3, 255),
                               makePixel(77, 0, 255, 255), makePixel(255, 255, 255, 255)};

::testing::AssertionResult allPixelsAre(const TPointer<Image>& image, Pixel colour) {
    // A refused size arrives here as null and becomes a readable failure instead of a dereference.
    if (!image) {
        return ::testing::AssertionFailure() << "no image";
    }
    for (const Pixel pixel : pixelsOf(*image)) {
        if (pixel != colour) {
            return ::testing::AssertionFailure() << pixelText(pixel) << " in a " << image->getWidth() << "x"
                                                 << image->getHeight() << " image of " << pixelText(colour);
        }
    }
    return ::testing::AssertionSuccess();
}

// Where the corner mapping falls on halves and quarters, and through halvings and the smoothing
// filter, the arithmetic is exact: a constant image stays exactly constant. Only opaque ones do
// under bicubic: its overshoot at the transparent outside is clamped away at alpha 255 alone.
TEST(Pixel32Resampling, ConstantImagesStayConstantWhereTheArithmeticIsExact) {
    inScriptThread([] {
        // Used only in the second loop, which has no bicubic step.
        const Pixel translucent = makePixel(200, 100, 50, 128);
        for (const Pixel colour : opaqueColours) {
            const TPointer<Image> source = filled(5, 4, colour);
            // With corners on corners the step is (5 - 1) / (9 - 1) = 1/2 across and 3 / 6 = 1/2
            // down. For 17 x 13 it is 4 / 16 and 3 / 12, a quarter each.
            EXPECT_TRUE(allPixelsAre(source->scaleUpBicubic(9, 7), colour));
            EXPECT_TRUE(allPixelsAre(source->scaleUpBicubic(17, 13), colour));
            EXPECT_TRUE(allPixelsAre(filled(1, 3, colour)->scaleUp(1, 5), colour));
        }
        for (const Pixel colour : {opaqueColours[0], opaqueColours[1], translucent}) {
            const TPointer<Image> source = filled(5, 4, colour);
            const TPointer<Image> large = filled(48, 40, colour);
            EXPECT_TRUE(allPixelsAre(source->scaleUpBilinear(9, 7), colour));
            EXPECT_TRUE(allPixelsAre(source->scaleUpBilinear(17, 13), colour));
            // This size has no neat ratio, but nearest neighbour copies pixels without averaging
            // them.
            EXPECT_TRUE(allPixelsAre(source->scaleUpNearestNeighbor(23, 11), colour));
            EXPECT_TRUE(allPixelsAre(source->filter3x3(), colour));
            EXPECT_TRUE(allPixelsAre(large->scaleDown(24, 20), colour));
            // Two halvings take 48 to 12 and three take 40 to 5, so the directions need different
            // numbers of steps.
            EXPECT_TRUE(allPixelsAre(large->scaleDown(12, 5), colour));
            EXPECT_TRUE(allPixelsAre(large->scaleDown(6, 40), colour));
        }
    });
}

// Elsewhere the alpha-weighted quotient of one enlargement can land a rounding step below the
// colour, and the truncation then takes one off that channel, alpha included: never more, never
// upward. The composite operations repeat such steps and so can drift further.
TEST(Pixel32Resampling, ConstantImagesDriftAtMostOneBelowInOneEnlargement) {
    inScriptThread([] {
        for (const Pixel colour : opaqueColours) {
            for (std::int32_t w = 2; w < 12; ++w) {
                const TPointer<Image> source = filled(w, w + 1, colour);
                // Starting at x = w includes the source's own size; steps of 3 then pass through
                // many ratios that are not exact in binary.
                for (std::int64_t x = w; x < 40; x += 3) {
                    for (const Enlarger enlarge : enlargers) {
                        const TPointer<Image> result = ((*source).*enlarge)(x, x + 1);
                        for (const Pixel pixel : pixelsOf(*result)) {
                            for (int c = 0; c < 4; ++c) {
                                // Here c is the channel number, 3 being alpha. The subtraction is
                                // unsigned, so a channel above the original would wrap to a huge
                                // value: this one comparison rules out upward drift as well.
                                ASSERT_LE(channelOf(colour, c) - channelOf(pixel, c), 1u)
                                    << pixelText(pixel) << " from " << pixelText(colour);
                            }
                        }
                    }
                }
            }
        }
    });
}

// A single-pixel source resamples to its own colour in that direction, dividing by nothing.
TEST(Pixel32Resampling, OnePixelSourcesResampleWithoutDividingByZero) {
    inScriptThread([] {
        const Pixel one = makePixel(12, 200, 99, 255);
        const TPointer<Image> dot = filled(1, 1, one);
        const TPointer<Image> column = filled(1, 3, one);
        // Mapping corner onto corner divides by the target size less one, which is 0 for a target
        // one pixel wide or high. The list has such targets across, down and, with 1 x 1, in both
        // directions.
        const TPointer<Image> results[] = {
            dot->scaleUpBicubic(1, 4),
            dot->scaleUpBilinear(5, 1),
            dot->scaleUpNearestNeighbor(3, 3),
            dot->scaleUp(1, 9),
            dot->scaleUp(2, 2),
            dot->resize(1, 2),
            column->resize(1, 1),
            column->scaleUpBilinear(1, 5),
            column->scaleUpBicubic(4, 3),
        };
        for (const TPointer<Image>& result : results) {
            EXPECT_TRUE(allPixelsAre(result, one));
        }
    });
}

TEST(Pixel32Resampling, HugeSizesAreRefusedWithoutWrapping) {
    inScriptThread([] {
        TPointer<Image> source = card();
        EXPECT_FALSE(source->scaleUp(int32Max, int32Max));
        EXPECT_FALSE(source->scaleUp(int32Max, 4));
        // A shrink may first enlarge to twice the target, and twice int32Max does not fit in 32
        // bits, so such a target must be refused before it is doubled.
        EXPECT_FALSE(source->scaleDown(int32Max, 1));
        EXPECT_FALSE(source->resize(int32Max, 2));
        EXPECT_FALSE(source->resize(-5, 2));
        // The product of -5 and -2 is a harmless looking 10, so the signs have to be checked on
        // each side separately.
        EXPECT_FALSE(source->scaleDown(-5, -2));
    });
}

} // namespace
