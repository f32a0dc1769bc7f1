/*
 * Creates images of 32-bit pixels and draws on, copies and filters them. newImage takes one
 * contiguous block for the pixels and a table of pointers to its rows; whole-image operations walk
 * the block, while drawing and copying go through the rows. Rectangles are clipped before any
 * pixel is touched, so the inner loops of copies need no bounds checks. cut, wrap and wrapBox are
 * built from copy, and copy and blend share one loop that differs only in how two pixels combine.
 */
#include "script/extensions/pixel32/image.hpp"

#include "base/memory/memory-pool-unified.hpp"
#include "script/extensions/pixel32/channel-clamp.hpp"

#include <algorithm>
#include <array>
#include <limits>

namespace Nuvra::Script::Extension::Pixel32 {

namespace {

using ImagePool = Zelo::Kor::ManagedMemory::TMemoryPoolUnifiedThreadImplement<sizeof(Image)>;

constexpr std::int64_t int32Max = std::numeric_limits<std::int32_t>::max();

// The smoothing filter: the centre counts eight times as much as each neighbour.
constexpr std::array<std::uint32_t, 9> smoothingKernel{1, 1, 1, 1, 8, 1, 1, 1, 1};
constexpr double smoothingFactor = 1;
// Equals the sum of the kernel, 8 + 8 x 1, so evenly coloured areas keep their value.
constexpr double smoothingDivisor = 16;

std::int64_t atLeastZero(std::int64_t value) {
    return std::max<std::int64_t>(value, 0);
}

} // namespace

// Places source over destination with unmultiplied colours. Channel 200 at alpha 128 over an
// opaque 100 gives k = 127, ra = 255 and (25600 + 12700) / 255 = 150. An opaque source replaces
// the destination. The largest product, 255 x 255 x 255, fits in 32 bits.
Pixel blendPixel(Pixel source, Pixel destination) {
    const std::uint32_t sa = alphaOf(source);
    const std::uint32_t k = 255 - sa;
    const std::uint32_t da = alphaOf(destination);
    const std::uint32_t ra = sa + (k * da) / 255;
    if (ra == 0) {
        return transparentBlack;
    }
    Pixel result = ra << 24;
    for (int c = 0; c < 3; ++c) {
        const std::uint32_t v = (channelOf(source, c) * sa + (channelOf(destination, c) * k * da) / 255) / ra;
        // The cap matters because ra is rounded down: two pixels of channel 255 at alpha 1 give ra
        // = 1 and v = 255 + 254 = 509.
        result |= std::min<std::uint32_t>(v, 255) << (8 * c);
    }
    return result;
}

bool Image::isPossibleSize(std::int64_t width, std::int64_t height) {
    // Both sides are bounded by int32Max before they are multiplied, so the 64-bit product cannot
    // overflow. An area equal to pixelLimit is refused.
    return width > 0 && height > 0 && width <= int32Max && height <= int32Max && width * height < pixelLimit;
}

void Image::registerPool() {
    ImagePool::registerThread();
}

TPointer<Image> Image::newImage(std::int64_t width, std::int64_t height) {
    if (!isPossibleSize(width, height)) {
        return {};
    }
    TPointer<Image> image(ImagePool::newObject<Image>());
    const auto count = static_cast<std::size_t>(width * height);
    // calloc starts the image with every pixel 0, hence fully transparent.
    image->pixels.reset(static_cast<Pixel*>(std::calloc(count, sizeof(Pixel))));
    image->rows.reset(static_cast<Pixel**>(std::malloc(static_cast<std::size_t>(height) * sizeof(Pixel*))));
    if (!image->pixels || !image->rows) {
        return {};
    }
    image->width = static_cast<std::int32_t>(width);
    image->height = static_cast<std::int32_t>(height);
    for (std::int64_t y = 0; y < height; ++y) {
        // Rows point into the one pixel block and own nothing themselves.
        image->rows.get()[y] = image->pixels.get() + y * width;
    }
    return image;
}

// Positions outside the image are allowed, which the resampling code and average rely on at the
// edges.
Pixel Image::getPixel(std::int64_t x, std::int64_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return transparentBlack;
    }
    return rows.get()[y][x];
}

// Repeats the edge pixels outward. The image must have at least one row and one column, as
// newImage guarantees, or the clamp bounds would be reversed.
Pixel Image::getPixelX(std::int64_t x, std::int64_t y) const {
    return rows.get()[std::clamp<std::int64_t>(y, 0, height - 1)][std::clamp<std::int64_t>(x, 0, width - 1)];
}

void Image::clear(Pixel pixel) {
    std::fill(pixels.get(), pixels.get() + std::int64_t{width} * height, pixel);
}

// A negative start moves to 0 with its length kept, so the rectangle moves rather than shrinks.
Image::Area Image::clipDrawing(std::int64_t sx, std::int64_t sy, std::int64_t lx, std::int64_t ly) const {
    const std::int64_t x0 = atLeastZero(sx);
    const std::int64_t y0 = atLeastZero(sy);
    if (x0 + lx >= width) {
        lx = width - x0;
    }
    if (y0 + ly >= height) {
        ly = height - y0;
    }
    // The ends are exclusive. In an image 100 wide, start -10 with length 30 covers columns 0 to
    // 29, and start 90 with length 30 covers 90 to 99. A start of 120 leaves a negative length,
    // which becomes 0 and makes the area empty.
    return {x0, y0, x0 + atLeastZero(lx), y0 + atLeastZero(ly)};
}

void Image::drawFilledRectangle(std::int64_t sx, std::int64_t sy, std::int64_t lx, std::int64_t ly,
                                Pixel pixel) {
    const Area area = clipDrawing(sx, sy, lx, ly);
    for (std::int64_t y = area.y0; y < area.y1; ++y) {
        for (std::int64_t x = area.x0; x < area.x1; ++x) {
            blendAt(x, y, pixel);
        }
    }
}

// Every visit blends once: a one-column rectangle blends its column twice.
void Image::drawRectangle(std::int64_t sx, std::int64_t sy, std::int64_t lx, std::int64_t ly, Pixel pixel) {
    const Area area = clipDrawing(sx, sy, lx, ly);
    // An empty area has no last column or row, so xl and y1 - 1 would point outside it.
    if (area.x1 == area.x0 || area.y1 == area.y0) {
        return;
    }
    const std::int64_t xl = area.x1 - 1;
    for (std::int64_t y = area.y0; y < area.y1; ++y) {
        blendAt(area.x0, y, pixel);
        blendAt(xl, y, pixel);
    }
    // The corners belong to the side columns drawn above, so this loop leaves them out; otherwise
    // they would be blended twice.
    for (std::int64_t x = area.x0 + 1; x < xl; ++x) {
        blendAt(x, area.y0, pixel);
        blendAt(x, area.y1 - 1, pixel);
    }
}

template <typename Combine>
void Image::copyWith(const Image& source, std::int64_t dx, std::int64_t dy, std::int64_t sx, std::int64_t sy,
                     std::int64_t lx, std::int64_t ly, Combine combine) {
    // Negative starts move to 0 with the length unchanged, so the copied rectangle shifts instead
    // of losing its cut-off part.
    dx = atLeastZero(dx);
    dy = atLeastZero(dy);
    sx = atLeastZero(sx);
    sy = atLeastZero(sy);
    lx = atLeastZero(lx);
    ly = atLeastZero(ly);
    // Each start must lie inside its image; the trimming below then cannot make a positive length
    // negative.
    if (dx >= width || dy >= height || sx >= source.width || sy >= source.height) {
        return;
    }
    // Limiting the lengths to the source's size first also keeps the sums below from overflowing
    // on huge arguments.
    lx = std::min<std::int64_t>(lx, source.width);
    ly = std::min<std::int64_t>(ly, source.height);
    // In a target 10 wide, dx 7 with length 5 is cut to 3. The source's edge is applied afterwards
    // and can shorten it further.
    if (dx + lx >= width) {
        lx = width - dx;
    }
    if (dy + ly >= height) {
        ly = height - dy;
    }
    if (sx + lx >= source.width) {
        lx = source.width - sx;
    }
    if (sy + ly >= source.height) {
        ly = source.height - sy;
    }
    // Pixel by pixel, so a copy within one image reads what it has already written.
    for (std::int64_t j = 0; j < ly; ++j) {
        Pixel* to = rows.get()[dy + j] + dx;
        const Pixel* from = source.rows.get()[sy + j] + sx;
        for (std::int64_t i = 0; i < lx; ++i) {
            to[i] = combine(from[i], to[i]);
        }
    }
}

void Image::copy(const Image& source, std::int64_t dx, std::int64_t dy, std::int64_t sx, std::int64_t sy,
                 std::int64_t lx, std::int64_t ly) {
    copyWith(source, dx, dy, sx, sy, lx, ly, [](Pixel from, Pixel) { return from; });
}

void Image::blend(const Image& source, std::int64_t dx, std::int64_t dy, std::int64_t sx, std::int64_t sy,
                  std::int64_t lx, std::int64_t ly) {
    copyWith(source, dx, dy, sx, sy, lx, ly, blendPixel);
}

// A start beyond the edge or a zero length leaves nothing to copy; newImage refuses that size and
// the result is null.
TPointer<Image> Image::cut(std::int64_t sx, std::int64_t sy, std::int64_t lx, std::int64_t ly) const {
    sx = atLeastZero(sx);
    sy = atLeastZero(sy);
    lx = atLeastZero(lx);
    ly = atLeastZero(ly);
    if (sx + lx >= width) {
        lx = width - sx;
    }
    if (sy + ly >= height) {
        ly = height - sy;
    }
    TPointer<Image> result = newImage(lx, ly);
    if (result) {
        result->copy(*this, 0, 0, sx, sy, lx, ly);
    }
    return result;
}

// Shifts the picture left by dx and up by dy, with what leaves one edge entering at the opposite
// one. At width 10 and dx 3, columns 3 to 9 go to 0 to 6 and columns 0 to 2 go to 7 to 9. The four
// copies are the four quadrants of that split, which holds for dx from 0 to the width and dy from
// 0 to the height.
TPointer<Image> Image::wrap(std::int64_t dx, std::int64_t dy) const {
    const std::int64_t w = width;
    const std::int64_t h = height;
    TPointer<Image> result = newImage(w, h);
    if (result) {
        result->copy(*this, 0, 0, dx, dy, w - dx, h - dy);
        result->copy(*this, w - dx, 0, 0, dy, dx, h - dy);
        result->copy(*this, 0, h - dy, dx, 0, w - dx, dy);
        result->copy(*this, w - dx, h - dy, 0, 0, dx, dy);
    }
    return result;
}

// Surrounds the picture with a margin taken from its opposite edges, as if it were tiled. At width
// 10 and dx 2 the box is 14 wide: columns 0 and 1 repeat source columns 8 and 9, and columns 12
// and 13 repeat 0 and 1. Each margin piece is a single copy, so the margins must not exceed the
// picture's own size.
TPointer<Image> Image::wrapBox(std::int64_t dx, std::int64_t dy) const {
    const std::int64_t w = width;
    const std::int64_t h = height;
    TPointer<Image> result = newImage(w + 2 * dx, h + 2 * dy);
    if (!result) {
        return result;
    }
    Image& box = *result;
    box.copy(*this, dx, dy, 0, 0, w, h);
    box.copy(*this, 0, 0, w - dx, h - dy, dx, dy);
    box.copy(*this, dx, 0, 0, h - dy, w, dy);
    box.copy(*this, w + dx, 0, 0, h - dy, dx, dy);
    box.copy(*this, 0, h + dy, w - dx, 0, dx, dy);
    box.copy(*this, dx, h + dy, 0, 0, w, dy);
    box.copy(*this, w + dx, h + dy, 0, 0, dx, dy);
    box.copy(*this, w + dx, dy, 0, 0, dx, h);
    box.copy(*this, 0, dy, w - dx, 0, dx, h);
    return result;
}

// Unsigned 32-bit arithmetic as given; the quotient is read as signed before clamping.
bool Image::average(const Image& other, std::uint32_t level1, std::uint32_t level2, std::uint32_t delta) {
    // Refused before any pixel changes, as delta is the divisor.
    if (delta == 0) {
        return false;
    }
    for (std::int32_t y = 0; y < height; ++y) {
        Pixel* line = rows.get()[y];
        for (std::int32_t x = 0; x < width; ++x) {
            const Pixel mine = line[x];
            const Pixel theirs = other.getPixel(x, y);
            Pixel result = 0;
            for (int c = 0; c < 4; ++c) {
                const std::uint32_t v = (channelOf(mine, c) * level1 + channelOf(theirs, c) * level2) / delta;
                // Lets a level act as negative: with level1 1, level2 4294967295 and delta 1,
                // channels 50 and 80 wrap to a value that reads as -30 and clamps to 0.
                const auto value = static_cast<std::int32_t>(v);
                result |= static_cast<std::uint32_t>(std::clamp<std::int32_t>(value, 0, 255)) << (8 * c);
            }
            line[x] = result;
        }
    }
    return true;
}

// Stretches each channel, alpha included, over 0 to 255. The first pass must finish before the
// second starts, since the limits come from the whole image.
void Image::colorRescale() {
    const std::int64_t count = std::int64_t{width} * height;
    std::array<std::uint32_t, 4> low{255, 255, 255, 255};
    std::array<std::uint32_t, 4> high{0, 0, 0, 0};
    for (std::int64_t n = 0; n < count; ++n) {
        for (int c = 0; c < 4; ++c) {
            low[c] = std::min(low[c], channelOf(pixels.get()[n], c));
            high[c] = std::max(high[c], channelOf(pixels.get()[n], c));
        }
    }
    for (std::int64_t n = 0; n < count; ++n) {
        Pixel result = 0;
        for (int c = 0; c < 4; ++c) {
            const std::int32_t range = static_cast<std::int32_t>(high[c]) - static_cast<std::int32_t>(low[c]);
            // With limits 50 and 150, a value of 100 becomes 50 x 255 / 100 = 127. A channel with
            // the same value everywhere has no range to divide by and becomes 255.
            const std::uint32_t value = range < 1 ? 255
                                                  : ((channelOf(pixels.get()[n], c) - low[c]) * 255) /
                                                        static_cast<std::uint32_t>(range);
            result |= value << (8 * c);
        }
        pixels.get()[n] = result;
    }
}

void Image::noise(Zelo::Kor::Crypto::MersenneTwister& generator) {
    const std::int64_t count = std::int64_t{width} * height;
    for (std::int64_t n = 0; n < count; ++n) {
        // One draw per pixel in row order, so the same generator state reproduces the same
        // picture.
        const std::uint32_t c = generator.next() & 0xFFu;
        pixels.get()[n] = makePixel(c, c, c, 255);
    }
}

void Image::noise2Bit(Zelo::Kor::Crypto::MersenneTwister& generator) {
    const std::int64_t count = std::int64_t{width} * height;
    for (std::int64_t n = 0; n < count; ++n) {
        const std::uint32_t c = (generator.next() & 0xFFu) < 128 ? 0 : 255;
        pixels.get()[n] = makePixel(c, c, c, 255);
    }
}

// An alpha-weighted average of the 3 x 3 neighbourhood, the edge pixels repeated outward. The
// sums are whole numbers far below 2^53, so summing them as integers gives the same doubles.
TPointer<Image> Image::filter3x3() const {
    // Written to a separate image because later pixels still need their neighbours' unfiltered
    // values.
    TPointer<Image> result = newImage(width, height);
    if (!result) {
        return result;
    }
    for (std::int32_t y = 0; y < height; ++y) {
        const std::array<const Pixel*, 3> around{rows.get()[std::max(y - 1, 0)], rows.get()[y],
                                                 rows.get()[std::min(y + 1, height - 1)]};
        Pixel* line = result->rows.get()[y];
        for (std::int32_t x = 0; x < width; ++x) {
            const std::array<std::int32_t, 3> columns{std::max(x - 1, 0), x, std::min(x + 1, width - 1)};
            std::uint64_t weight = 0;
            std::array<std::uint64_t, 3> sums{0, 0, 0};
            for (std::size_t j = 0; j < 3; ++j) {
                for (std::size_t i = 0; i < 3; ++i) {
                    const Pixel s = around[j][columns[i]];
                    const std::uint64_t k = smoothingKernel[j * 3 + i];
                    const std::uint64_t alpha = alphaOf(s);
                    weight += alpha * k;
                    for (int c = 0; c < 3; ++c) {
                        sums[c] += channelOf(s, c) * alpha * k;
                    }
                }
            }
            // The mean alpha of the neighbourhood. With alpha 255 and channel 100 throughout,
            // weight is 4080 and alpha 255; the colour sum 408000 / 255 / 16 gives 100 back.
            const double alpha = static_cast<double>(weight) * smoothingFactor / smoothingDivisor;
            Pixel pixel = clampChannel(alpha) << 24;
            // Skips the division when the whole neighbourhood is transparent, which leaves the
            // pixel 0.
            if (alpha > 0) {
                for (int c = 0; c < 3; ++c) {
                    pixel |= clampChannel((static_cast<double>(sums[c]) / alpha) * smoothingFactor /
                                          smoothingDivisor)
                             << (8 * c);
                }
            }
            line[x] = pixel;
        }
    }
    return result;
}

} // namespace Nuvra::Script::Extension::Pixel32
