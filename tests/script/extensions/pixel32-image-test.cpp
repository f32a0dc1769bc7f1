/*
 * Checks the in-memory picture operations on images small enough to work out by hand: creation,
 * pixel reads, blending, drawing, copying, cutting, wrapping, averaging, rescaling, noise and
 * smoothing. Tests that make an image run their body through inScriptThread, build input with
 * imageOf (pixels listed row by row) or filled, and read results back with getPixel, pixelsOf or
 * sameImage. The opaque colours a to d act as labels that show which source pixel landed where.
 * Offsets and lengths at the ends of the 32-bit range recur, because clipping has to hold for them
 * too.
 */
#include "tests/script/extensions/pixel32-test-images.hpp"
#include "tests/script/script-thread-runner.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace {

using namespace Nuvra::Script::Extension::Pixel32;
using namespace Nuvra::Script::Extension::Pixel32::Testing;
using Nuvra::Script::Testing::inScriptThread;

constexpr Pixel a = makePixel(1, 2, 3, 255);
constexpr Pixel b = makePixel(4, 5, 6, 255);
constexpr Pixel c = makePixel(7, 8, 9, 255);
constexpr Pixel d = makePixel(10, 11, 12, 255);
constexpr Pixel white = makePixel(255, 255, 255, 255);
constexpr Pixel black = makePixel(0, 0, 0, 255);
// Both limits are kept in 64 bits, so int32Max + 1 really is 2147483648 and not a signed overflow
// in the test itself.
constexpr std::int64_t int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t int32Min = std::numeric_limits<std::int32_t>::min();

// A size is refused if a side is zero, negative or past 32 bits, and also if both sides are
// acceptable but the area is not: 32768 x 32768 is 2^30 pixels. The -1 x -1 case has an area of 1,
// so a check of the product alone would let it through.
TEST(Pixel32Image, NewImageRefusesEmptyAndHugeSizes) {
    inScriptThread([] {
        const struct {
            std::int64_t width, height;
            bool made;
        } cases[] = {
            {0, 5, false}, {5, -1, false},           {-1, -1, false},      {32768, 32768, false},
            {1, 1, true},  {int32Max + 1, 1, false}, {int32Max, 2, false}, {3, 2, true},
        };
        for (const auto& size : cases) {
            if (!size.made) {
                EXPECT_FALSE(Image::newImage(size.width, size.height)) << size.width << "x" << size.height;
                continue;
            }
            const TPointer<Image> image = Image::newImage(size.width, size.height);
            // The loop dereferences the image, so a null one has to end the test here. The
            // assertion returns from the lambda, not from the TEST body.
            ASSERT_TRUE(image);
            // Later tests rely on this cleared start when they compare places that nothing has
            // drawn on with transparentBlack.
            for (const Pixel pixel : pixelsOf(*image)) {
                EXPECT_EQ(pixel, transparentBlack);
            }
        }
    });
}

TEST(Pixel32Image, FetchesGiveTransparentOutsideOrClampToTheEdge) {
    inScriptThread([] {
        const TPointer<Image> image = imageOf(2, 2, {a, b, c, d});
        EXPECT_EQ(image->getPixel(-1, 0), transparentBlack);
        EXPECT_EQ(image->getPixel(2, 0), transparentBlack);
        EXPECT_EQ(image->getPixel(1, 1), d);
        EXPECT_EQ(image->getPixelX(-1, 0), a);
        EXPECT_EQ(image->getPixelX(2, 2), d);
        // Each coordinate is clamped by itself: x becomes 0 and y becomes 1, which is c in the
        // rows a b and c d.
        EXPECT_EQ(image->getPixelX(int32Min, int32Max), c);
    });
}

// An opaque source replaces the destination, a source of alpha 0 keeps it, and two pixels of alpha
// 0 give transparentBlack whatever their colour bytes hold. In the last case red is 200 * 128 /
// 255 = 100.4, cut to 100, and blue is 255 * 127 / 255 = 127. No image is made, so this test needs
// no script thread.
TEST(Pixel32Image, BlendIsSourceOverInIntegers) {
    const struct {
        Pixel source, destination, result;
    } cases[] = {
        {makePixel(9, 8, 7, 255), makePixel(1, 2, 3, 100), makePixel(9, 8, 7, 255)},
        {makePixel(9, 8, 7, 0), makePixel(1, 2, 3, 100), makePixel(1, 2, 3, 100)},
        {makePixel(9, 8, 7, 0), makePixel(1, 2, 3, 0), transparentBlack},
        // The rounding of the result alpha would take the colour past 255.
        {makePixel(255, 255, 255, 1), makePixel(255, 255, 255, 100), makePixel(255, 255, 255, 100)},
        // Half over opaque: alpha 255, each colour about halfway.
        {makePixel(200, 100, 0, 128), makePixel(0, 0, 255, 255), makePixel(100, 50, 127, 255)},
    };
    for (const auto& blend : cases) {
        // Comparing the texts instead of the numbers makes a failure print readable RGBA hex
        // digits.
        EXPECT_EQ(pixelText(blendPixel(blend.source, blend.destination)), pixelText(blend.result));
    }
}

TEST(Pixel32Image, RectanglesMoveInsideAndClipAtTheFarEdges) {
    inScriptThread([] {
        const TPointer<Image> image = Image::newImage(20, 20);
        // A negative start moves to 0 and the size stays 10, so columns and rows 0 to 9 are
        // filled. Cutting off the part outside would have left only 0 to 4.
        image->drawFilledRectangle(-5, -5, 10, 10, white);
        for (std::int32_t y = 0; y < 20; ++y) {
            for (std::int32_t x = 0; x < 20; ++x) {
                EXPECT_EQ(image->getPixel(x, y), x < 10 && y < 10 ? white : transparentBlack)
                    << x << "," << y;
            }
        }
        const TPointer<Image> untouched = Image::newImage(20, 20);
        // None of these calls may touch a pixel: 20 is the first column or row past the edge, a
        // width of 0 is empty, and a negative size stays empty even though its start moves to 0.
        // With int32Max for both start and size, start plus size does not fit in 32 bits.
        untouched->drawFilledRectangle(20, 0, 5, 5, white);
        untouched->drawFilledRectangle(0, 20, 5, 5, white);
        untouched->drawRectangle(2, 2, 0, 5, white);
        untouched->drawRectangle(25, 2, 3, 3, white);
        untouched->drawRectangle(int32Max, int32Max, int32Max, int32Max, white);
        untouched->drawFilledRectangle(int32Min, int32Min, int32Min, int32Min, white);
        for (const Pixel pixel : pixelsOf(*untouched)) {
            EXPECT_EQ(pixel, transparentBlack);
        }
    });
}

TEST(Pixel32Image, RectangleOutlineBlendsEachVisitOnce) {
    inScriptThread([] {
        const Pixel half = makePixel(255, 255, 255, 128);
        const TPointer<Image> outline = Image::newImage(5, 4);
        outline->drawRectangle(1, 1, 3, 3, white);
        // A 3 x 3 outline at (1, 1) covers columns and rows 1 to 3 and leaves just its centre, (2,
        // 2), open.
        const char* expected[] = {".....", ".###.", ".#.#.", ".###."};
        for (std::int32_t y = 0; y < 4; ++y) {
            for (std::int32_t x = 0; x < 5; ++x) {
                EXPECT_EQ(outline->getPixel(x, y), expected[y][x] == '#' ? white : transparentBlack);
            }
        }
        // One column wide: both sides of the outline are the same column, blended twice.
        const TPointer<Image> column = Image::newImage(3, 3);
        column->drawRectangle(1, 0, 1, 3, half);
        // Row 1 is neither the top nor the bottom row, so only the two sides reach this pixel. The
        // first pass over transparent black leaves half, and the second blends half over that.
        EXPECT_EQ(column->getPixel(1, 1), blendPixel(half, half));
        EXPECT_EQ(column->getPixel(0, 1), transparentBlack);
    });
}

// The arguments are the target position, the source position and then the size. The area is cut
// down to what both images contain.
TEST(Pixel32Image, CopyClipsToBothImages) {
    inScriptThread([] {
        const TPointer<Image> source = imageOf(4, 4, {a, b, b, b, b, b, b, b, b, b, b, b, b, b, b, b});
        const TPointer<Image> small = Image::newImage(3, 3);
        // Only one pixel of the 4 x 4 area fits at (2, 2) of a 3 x 3 image: the source's top left
        // one, a.
        small->copy(*source, 2, 2, 0, 0, 4, 4);
        EXPECT_EQ(small->getPixel(2, 2), a);
        EXPECT_EQ(pixelsOf(*small), (std::vector<Pixel>{0, 0, 0, 0, 0, 0, 0, 0, a}));

        const TPointer<Image> from = filled(100, 10, c);
        const TPointer<Image> to = Image::newImage(100, 10);
        to->copy(*from, 0, 0, 0, 0, 50, 5);
        for (std::int32_t y = 0; y < 10; ++y) {
            for (std::int32_t x = 0; x < 100; ++x) {
                EXPECT_EQ(to->getPixel(x, y), x < 50 && y < 5 ? c : transparentBlack);
            }
        }
        // Negative values become 0; offsets past an edge copy nothing, and huge lengths cannot wrap.
        const TPointer<Image> clipped = Image::newImage(3, 3);
        // The four calls build up one result. The first puts source (3, 3), a b, at (0, 0); the
        // next two start past an edge and change nothing; the last is cut to 2 x 2 and puts a b
        // over b b at (1, 1).
        clipped->copy(*source, -4, -4, 3, 3, 1, 1);
        clipped->copy(*source, 3, 0, 0, 0, 1, 1);
        clipped->copy(*source, 1, 1, int32Max, 0, int32Max, int32Max);
        clipped->copy(*source, 1, 1, 0, 0, int32Max, int32Max);
        EXPECT_EQ(pixelsOf(*clipped), (std::vector<Pixel>{b, 0, 0, 0, a, b, 0, b, b}));
    });
}

TEST(Pixel32Image, CopyWithinOneImageReadsWhatItWrote) {
    inScriptThread([] {
        const TPointer<Image> image = imageOf(4, 1, {a, b, c, d});
        // The copy goes from left to right without a buffer: a lands on column 1, is read again
        // from there for column 2, and so on. A copy that allowed for the overlap would give a a b
        // c.
        image->copy(*image, 1, 0, 0, 0, 3, 1);
        EXPECT_EQ(pixelsOf(*image), (std::vector<Pixel>{a, a, a, a}));
    });
}

TEST(Pixel32Image, BlendClipsLikeCopy) {
    inScriptThread([] {
        const Pixel half = makePixel(255, 255, 255, 128);
        const TPointer<Image> source = filled(4, 4, half);
        const TPointer<Image> image = filled(3, 3, black);
        // Same cut as in the copy test: a single pixel at (2, 2) is blended, and its neighbour
        // must remain plain black.
        image->blend(*source, 2, 2, 0, 0, 4, 4);
        EXPECT_EQ(image->getPixel(2, 2), blendPixel(half, black));
        EXPECT_EQ(image->getPixel(1, 2), black);
    });
}

TEST(Pixel32Image, CutGivesTheClippedRectangle) {
    inScriptThread([] {
        const TPointer<Image> image = imageOf(3, 2, {a, b, c, d, a, b});
        EXPECT_EQ(pixelsOf(*image->cut(1, 0, 2, 2)), (std::vector<Pixel>{b, c, a, b}));
        // The start -3 becomes 0 and the size 100 x 100 is cut to the 3 x 1 that remains from row
        // 1, giving d a b. An area with nothing left in it gives no image instead of an empty one.
        EXPECT_EQ(pixelsOf(*image->cut(-3, 1, 100, 100)), (std::vector<Pixel>{d, a, b}));
        EXPECT_FALSE(image->cut(3, 0, 1, 1));
        EXPECT_FALSE(image->cut(0, 0, 0, 1));
        EXPECT_FALSE(image->cut(int32Max, int32Max, int32Max, int32Max));
    });
}

TEST(Pixel32Image, WrapShiftsPeriodically) {
    inScriptThread([] {
        const TPointer<Image> row = imageOf(3, 1, {a, b, c});
        // Pixel x of the result comes from x + dx of the source, so a shift by 1 moves the content
        // to the left and a reappears at the end.
        EXPECT_EQ(pixelsOf(*row->wrap(1, 0)), (std::vector<Pixel>{b, c, a}));
        TPointer<Image> image = Image::newImage(5, 4);
        for (std::int32_t y = 0; y < 4; ++y) {
            for (std::int32_t x = 0; x < 5; ++x) {
                // The position is written into the colour, so any misplaced pixel shows up as a
                // difference.
                image->row(y)[x] = makePixel(x, y, 0, 255);
            }
        }
        EXPECT_TRUE(sameImage(*image, *image->wrap(0, 0)));
        EXPECT_TRUE(sameImage(*image, *image->wrap(5, 4)));
        // The bounds are inclusive so that a shift by a full width or height, which must equal no
        // shift, is covered together with the partial ones.
        for (std::int32_t dy = 0; dy <= 4; ++dy) {
            for (std::int32_t dx = 0; dx <= 5; ++dx) {
                const TPointer<Image> shifted = image->wrap(dx, dy);
                for (std::int32_t y = 0; y < 4; ++y) {
                    for (std::int32_t x = 0; x < 5; ++x) {
                        ASSERT_EQ(shifted->getPixel(x, y), image->getPixel((x + dx) % 5, (y + dy) % 4));
                    }
                }
            }
        }
        // Only the existence of a result is checked: offsets at the ends of the range are
        // accepted, not refused as sizes would be.
        EXPECT_TRUE(image->wrap(int32Max, int32Min));
    });
}

TEST(Pixel32Image, WrapBoxAddsAPeriodicBorder) {
    inScriptThread([] {
        const TPointer<Image> image = imageOf(2, 2, {a, b, c, d});
        // A border of 1 on all sides makes 2 x 2 into 4 x 4. The outer corner (0, 0) lies one step
        // left of and above the source, which wraps round to its last pixel, d.
        const TPointer<Image> box = image->wrapBox(1, 1);
        EXPECT_EQ(pixelsOf(*box), (std::vector<Pixel>{d, c, d, c, b, a, b, a, d, c, d, c, b, a, b, a}));
        const TPointer<Image> wide = imageOf(3, 2, {a, b, c, d, a, b})->wrapBox(3, 2);
        ASSERT_EQ(wide->getWidth(), 9);
        ASSERT_EQ(wide->getHeight(), 6);
        const TPointer<Image> source = imageOf(3, 2, {a, b, c, d, a, b});
        for (std::int32_t y = 0; y < 6; ++y) {
            for (std::int32_t x = 0; x < 9; ++x) {
                // Adding 9 and 6, multiples of the source's width and height, keeps the operands
                // of % from going negative inside the left and top border without changing the
                // remainder.
                EXPECT_EQ(wide->getPixel(x, y), source->getPixel((x - 3 + 9) % 3, (y - 2 + 6) % 2));
            }
        }
        // A border whose size is past the 32-bit range is refused.
        EXPECT_FALSE(image->wrapBox(int32Max / 2 + 1, 1));
        EXPECT_FALSE(image->wrapBox(1, int32Max));
    });
}

// Each channel, alpha included, becomes (mine * level1 + theirs * level2) / delta, truncated and
// then limited to 0..255. In the first case red is (10 + 21) / 2 = 15; in the second it is (2 *
// 200 + 100) / 1 = 500, limited to 255.
TEST(Pixel32Image, AverageWeighsBothImagesInUnsigned32Bits) {
    inScriptThread([] {
        const struct {
            Pixel mine, theirs;
            std::uint32_t level1, level2, delta;
            Pixel result;
        } cases[] = {
            {makePixel(10, 20, 31, 255), makePixel(21, 40, 0, 0), 1, 1, 2, makePixel(15, 30, 15, 127)},
            {makePixel(200, 0, 0, 255), makePixel(100, 0, 0, 255), 2, 1, 1, makePixel(255, 0, 0, 255)},
            {makePixel(100, 50, 0, 255), makePixel(0, 0, 0, 0), 1, 3, 4, makePixel(25, 12, 0, 63)},
            // 2^31 read as a signed value is negative: clamped to 0.
            {makePixel(1, 0, 0, 0), makePixel(0, 0, 0, 0), 0x80000000u, 0, 1, makePixel(0, 0, 0, 0)},
        };
        for (const auto& average : cases) {
            const TPointer<Image> mine = filled(1, 1, average.mine);
            EXPECT_TRUE(
                mine->average(*filled(1, 1, average.theirs), average.level1, average.level2, average.delta));
            EXPECT_EQ(pixelText(mine->getPixel(0, 0)), pixelText(average.result));
        }
        const TPointer<Image> unchanged = filled(2, 1, a);
        // A delta of 0 cannot be divided by: the call reports false and leaves the image as it
        // was.
        EXPECT_FALSE(unchanged->average(*filled(2, 1, b), 1, 1, 0));
        EXPECT_EQ(pixelsOf(*unchanged), (std::vector<Pixel>{a, a}));
        // Pixels without a partner in a smaller image meet transparent black.
        const TPointer<Image> larger = filled(2, 1, makePixel(100, 100, 100, 255));
        // Pixel (1, 0) has no counterpart, so it is halved: 100 / 2 = 50 and 255 / 2 = 127.
        larger->average(*filled(1, 1, makePixel(100, 100, 100, 255)), 1, 1, 2);
        EXPECT_EQ(larger->getPixel(1, 0), makePixel(50, 50, 50, 127));
    });
}

TEST(Pixel32Image, ColorRescaleStretchesEachChannel) {
    inScriptThread([] {
        const TPointer<Image> image =
            imageOf(3, 1, {makePixel(10, 0, 7, 128), makePixel(15, 0, 7, 128), makePixel(20, 0, 7, 128)});
        // Each channel is stretched so that its smallest value becomes 0 and its largest 255: red
        // 15 lies halfway from 10 to 20 and gives 127. A channel with a single value has no range
        // to divide by and becomes 255, which here happens to green, blue and alpha.
        image->colorRescale();
        EXPECT_EQ(pixelsOf(*image),
                  (std::vector<Pixel>{makePixel(0, 255, 255, 255), makePixel(127, 255, 255, 255),
                                      makePixel(255, 255, 255, 255)}));
    });
}

// The noise takes one generator output a pixel, row by row: the same as the standard MT19937.
TEST(Pixel32Image, NoiseDrawsMersenneTwisterOutputsInRowOrder) {
    inScriptThread([] {
        for (const std::uint32_t seed : {5489u, 1u, 4294967295u}) {
            Zelo::Kor::Crypto::MersenneTwister generator;
            generator.seed(seed);
            std::mt19937 reference(seed);
            const TPointer<Image> gray = Image::newImage(3, 2);
            gray->noise(generator);
            // The second image goes on with the same generator, so the reference below has to be
            // read in the same order: six outputs for gray, then six for twoBit.
            const TPointer<Image> twoBit = Image::newImage(3, 2);
            twoBit->noise2Bit(generator);
            std::uint32_t last = 0;
            for (const Pixel pixel : pixelsOf(*gray)) {
                // The pixel uses the low byte alone, while last keeps the whole 32-bit output for
                // the check at the end.
                const std::uint32_t value = (last = reference()) & 0xFF;
                EXPECT_EQ(pixel, makePixel(value, value, value, 255));
            }
            for (const Pixel pixel : pixelsOf(*twoBit)) {
                const std::uint32_t value = (last = reference()) & 0xFF;
                EXPECT_EQ(pixel, value < 128 ? black : white);
            }
            // Equal last outputs show that the twelve pixels took twelve outputs and no more.
            EXPECT_EQ(generator.last, last);
        }
    });
}

TEST(Pixel32Image, SmoothingFilterWeighsByAlpha) {
    inScriptThread([] {
        const Pixel one = makePixel(12, 34, 56, 200);
        EXPECT_EQ(filled(1, 1, one)->filter3x3()->getPixel(0, 0), one);
        // All weights are multiplied by alpha 0 here, so there is no colour sum to divide by; the
        // result must be plain transparentBlack.
        EXPECT_EQ(Image::newImage(2, 2)->filter3x3()->getPixel(1, 1), transparentBlack);
        // Centre white between two black pixels: 255 * 255 * 10 / 4080 = 159.375.
        const TPointer<Image> line = imageOf(3, 1, {black, white, black})->filter3x3();
        EXPECT_EQ(line->getPixel(1, 0), makePixel(159, 159, 159, 255));
        // A transparent neighbour lends no colour, only weight.
        const TPointer<Image> pair =
            imageOf(2, 1, {makePixel(200, 0, 0, 255), makePixel(0, 200, 0, 0)})->filter3x3();
        // The expected alpha gives the opaque pixel 13 of 16 parts: 13 * 255 / 16 = 207.2. Red
        // stays at 200 because the colour is divided by the summed alpha, to which the neighbour
        // adds nothing.
        EXPECT_EQ(pair->getPixel(0, 0), makePixel(200, 0, 0, 207));
    });
}

} // namespace
