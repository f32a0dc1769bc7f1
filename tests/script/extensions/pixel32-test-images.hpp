/*
 * Builds small images for tests and compares them pixel by pixel. The builders return managed
 * images, while the readers take them by const reference, so a test passes an image it still
 * holds. Pixels travel in row order from top left, both when an image is filled from a list and
 * when it is flattened back to a vector, so the two can be compared directly.
 */
#pragma once

#include "script/extensions/pixel32/image.hpp"
#include "script/runtime/value/managed.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace Nuvra::Script::Extension::Pixel32::Testing {

using Nuvra::Script::TPointer;

// An image of the given size filled row by row from the list.
inline TPointer<Image> imageOf(std::int32_t width, std::int32_t height, std::initializer_list<Pixel> pixels) {
    TPointer<Image> image = Image::newImage(width, height);
    std::size_t n = 0;
    for (const Pixel pixel : pixels) {
        // The running index gives row and column: at width 3, index 4 lands in row 1, column 1.
        // The width must not be zero and the list must not hold more than width times height
        // pixels, as nothing here checks either.
        image->row(static_cast<std::int32_t>(n / width))[n % width] = pixel;
        ++n;
    }
    return image;
}

inline TPointer<Image> filled(std::int32_t width, std::int32_t height, Pixel pixel) {
    TPointer<Image> image = Image::newImage(width, height);
    image->clear(pixel);
    return image;
}

inline std::vector<Pixel> pixelsOf(const Image& image) {
    std::vector<Pixel> pixels;
    for (std::int32_t y = 0; y < image.getHeight(); ++y) {
        // Copying row by row keeps the result contiguous however the rows lie in memory.
        pixels.insert(pixels.end(), image.row(y), image.row(y) + image.getWidth());
    }
    return pixels;
}

inline std::string pixelText(Pixel pixel) {
    char text[16];
    // Two digits for each channel keep leading zeros, so a channel of 10 reads 0A.
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", channelOf(pixel, 0), channelOf(pixel, 1),
                  channelOf(pixel, 2), channelOf(pixel, 3));
    return text;
}

// Equal size and pixels, naming the first pixel that differs.
inline ::testing::AssertionResult sameImage(const Image& expected, const Image& actual) {
    // Sizes come first because the loops below index both images by the expected size.
    if (expected.getWidth() != actual.getWidth() || expected.getHeight() != actual.getHeight()) {
        return ::testing::AssertionFailure()
               << "size " << actual.getWidth() << "x" << actual.getHeight() << " instead of "
               << expected.getWidth() << "x" << expected.getHeight();
    }
    for (std::int32_t y = 0; y < expected.getHeight(); ++y) {
        for (std::int32_t x = 0; x < expected.getWidth(); ++x) {
            if (expected.row(y)[x] != actual.row(y)[x]) {
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << pixelText(actual.row(y)[x])
                       << " instead of " << pixelText(expected.row(y)[x]);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace Nuvra::Script::Extension::Pixel32::Testing
