/*
 * Changes the size of images. resize chooses the route: a plain copy for an equal size, scaleUp or
 * scaleDown when both sides go the same way, and an enlargement followed by a reduction when they
 * differ. scaleUp repeats bicubic doubling and smoothing, and scaleDown repeats block halving;
 * each closes with a bicubic step to reach the exact size. Colours are averaged multiplied by
 * alpha and divided by the resulting alpha afterwards. Each step makes a new image, and a step
 * that fails returns a null pointer which the callers pass on.
 */
#include "script/extensions/pixel32/channel-clamp.hpp"
#include "script/extensions/pixel32/image.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace Nuvra::Script::Extension::Pixel32 {

namespace {

// A colour weighed by its pixel's alpha, so that transparent pixels lend no colour.
double weighted(Pixel pixel, int channel) {
    return static_cast<double>(channelOf(pixel, channel) * alphaOf(pixel));
}

// Source step per result step when corners map onto corners; a result one pixel wide (only
// from a source one pixel wide) takes the source's first column.
double cornerStep(std::int64_t source, std::int64_t result) {
    // The early return also avoids a division by zero. From 3 columns to 5 the step is 2 / 4 =
    // 0.5, so the result reads source positions 0, 0.5, 1, 1.5 and 2.
    if (result <= 1) {
        return 0;
    }
    return static_cast<double>(source - 1) / static_cast<double>(result - 1);
}

// Undoes the alpha weighting: alpha 128 with a weighted colour of 25600 gives 200. Bicubic input
// may be negative or exceed 255, which clampChannel absorbs; with alpha at or below 0 the division
// is skipped and the pixel is 0.
Pixel resultPixel(double alpha, const std::array<double, 3>& colours) {
    Pixel pixel = clampChannel(alpha) << 24;
    if (alpha > 0) {
        for (int c = 0; c < 3; ++c) {
            pixel |= clampChannel(colours[c] / alpha) << (8 * c);
        }
    }
    return pixel;
}

// The alpha-weighted mean of n pixels in integer arithmetic rounding down.
template <std::size_t N> Pixel mergePixels(const std::array<Pixel, N>& group) {
    std::uint32_t alphaSum = 0;
    for (const Pixel pixel : group) {
        alphaSum += alphaOf(pixel);
    }
    // Rounds down, so a group whose alphas sum to less than N becomes transparentBlack.
    const std::uint32_t alpha = alphaSum / N;
    if (alpha == 0) {
        return transparentBlack;
    }
    Pixel result = alpha << 24;
    for (int c = 0; c < 3; ++c) {
        std::uint32_t sum = 0;
        for (const Pixel pixel : group) {
            sum += channelOf(pixel, c) * alphaOf(pixel);
        }
        // Two pixels, one of channel 100 at alpha 255 and one fully transparent, give alpha 127
        // and 25500 / 127 / 2 = 100. The cap is needed because alpha was rounded down: alphas 1
        // and 2 with channel 255 give 765 / 1 / 2 = 382.
        result |= std::min<std::uint32_t>((sum / alpha) / N, 255) << (8 * c);
    }
    return result;
}

} // namespace

// A cubic through p1 at t = 0 and p2 at t = 1, with p0 and p3 shaping the curve. It can overshoot
// its inputs: 0, 100, 100, 0 at t = 0.5 gives 125, so callers must clamp.
double bicubicWeight(double p0, double p1, double p2, double p3, double t) {
    const double a = ((p3 - p2) - p0) + p1;
    const double b = (p0 - p1) - a;
    const double c = p2 - p0;
    const double t2 = t * t;
    return ((b * t2 + a * t * t2) + c * t) + p1;
}

// Walks the result and hands `sample` the source cell left of and above each position, with the
// fractions into that cell. Neither side may be smaller than the source's.
template <typename Sample>
TPointer<Image> Image::enlarge(std::int64_t x, std::int64_t y, Sample sample) const {
    if (x < width || y < height) {
        return {};
    }
    TPointer<Image> result = newImage(x, y);
    if (!result) {
        return result;
    }
    const double mx = cornerStep(width, x);
    const double my = cornerStep(height, y);
    for (std::int64_t i = 0; i < y; ++i) {
        const double fy = static_cast<double>(i) * my;
        // Truncation is a floor here because fy is not negative. On the last row or column the
        // neighbour at index + 1 can lie outside the source, so samplers read through getPixel,
        // which answers transparentBlack there.
        const auto iy = static_cast<std::int64_t>(fy);
        const double ty = fy - static_cast<double>(iy);
        Pixel* line = result->rows.get()[i];
        for (std::int64_t j = 0; j < x; ++j) {
            const double fx = static_cast<double>(j) * mx;
            const auto ix = static_cast<std::int64_t>(fx);
            const double tx = fx - static_cast<double>(ix);
            line[j] = sample(ix, iy, tx, ty);
        }
    }
    return result;
}

// A fraction of exactly 0.5 takes the lower index.
TPointer<Image> Image::scaleUpNearestNeighbor(std::int64_t x, std::int64_t y) const {
    return enlarge(x, y, [this](std::int64_t ix, std::int64_t iy, double tx, double ty) {
        const Pixel pixel = getPixel(tx <= 0.5 ? ix : ix + 1, ty <= 0.5 ? iy : iy + 1);
        // Drops any colour left in a fully transparent pixel.
        return alphaOf(pixel) > 0 ? pixel : transparentBlack;
    });
}

TPointer<Image> Image::scaleUpBilinear(std::int64_t x, std::int64_t y) const {
    return enlarge(x, y, [this](std::int64_t ix, std::int64_t iy, double tx, double ty) {
        const Pixel p00 = getPixel(ix, iy);
        const Pixel p10 = getPixel(ix + 1, iy);
        const Pixel p01 = getPixel(ix, iy + 1);
        const Pixel p11 = getPixel(ix + 1, iy + 1);
        const double topAlpha = alphaOf(p00) * (1 - tx) + alphaOf(p10) * tx;
        const double bottomAlpha = alphaOf(p01) * (1 - tx) + alphaOf(p11) * tx;
        // Alpha is interpolated unweighted and later divides the weighted colours. Halfway between
        // channel 200 at alpha 255 and a transparent pixel, alpha is 127.5 and the weighted colour
        // 25500, which gives 200 again rather than a darkened 100.
        const double alpha = bottomAlpha * ty + (1 - ty) * topAlpha;
        std::array<double, 3> colours{};
        for (int c = 0; c < 3; ++c) {
            const double top = weighted(p00, c) * (1 - tx) + weighted(p10, c) * tx;
            const double bottom = weighted(p01, c) * (1 - tx) + weighted(p11, c) * tx;
            colours[c] = bottom * ty + (1 - ty) * top;
        }
        return resultPixel(alpha, colours);
    });
}

// Each source row's horizontal interpolation (the three weighted colours and alpha) for a span of
// result columns, kept for the four rows the current result row reads. Result rows go down the
// source, so each source row is interpolated once per span instead of once per result row.
class BicubicRows {
public:
    using Values = std::array<double, 4>;

    // Keeps a reference to the source, which must outlive this object. `first` and `count` are
    // result columns, not source columns.
    BicubicRows(const Image& source, double mx, std::int64_t first, std::int64_t count)
        : source(source), mx(mx), first(first), count(count) {
        for (std::vector<Values>& slot : values) {
            slot.resize(static_cast<std::size_t>(count));
        }
    }

    const std::vector<Values>& row(std::int64_t r) {
        // Adding 4 keeps the slot non-negative for row -1, which lands in slot 3. Four consecutive
        // rows take four different slots, so references to them can be held together; asking for a
        // row four further on overwrites the older one.
        const auto slot = static_cast<std::size_t>(((r % 4) + 4) % 4);
        if (rowOf[slot] != r) {
            fill(values[slot], r);
            rowOf[slot] = r;
        }
        return values[slot];
    }

private:
    void fill(std::vector<Values>& out, std::int64_t r) const {
        for (std::int64_t k = 0; k < count; ++k) {
            const double fx = static_cast<double>(first + k) * mx;
            const auto ix = static_cast<std::int64_t>(fx);
            const double tx = fx - static_cast<double>(ix);
            std::array<Pixel, 4> p{};
            for (int n = 0; n < 4; ++n) {
                // Columns and rows beyond the source come back as transparentBlack, so they add
                // nothing to the weighted colours.
                p[n] = source.getPixel(ix - 1 + n, r);
            }
            Values& v = out[static_cast<std::size_t>(k)];
            for (int c = 0; c < 3; ++c) {
                v[c] = bicubicWeight(weighted(p[0], c), weighted(p[1], c), weighted(p[2], c),
                                     weighted(p[3], c), tx);
            }
            v[3] = bicubicWeight(alphaOf(p[0]), alphaOf(p[1]), alphaOf(p[2]), alphaOf(p[3]), tx);
        }
    }

    const Image& source;
    double mx;
    std::int64_t first;
    std::int64_t count;
    // -2 marks an empty slot; the lowest row requested is -1, so no request matches it by
    // accident.
    std::array<std::int64_t, 4> rowOf{-2, -2, -2, -2};
    std::array<std::vector<Values>, 4> values;
};

// Rows of the four source rows around each result row are interpolated along the row first, then
// down the column; result columns go in spans so that the kept rows stay small.
TPointer<Image> Image::scaleUpBicubic(std::int64_t x, std::int64_t y) const {
    if (x < width || y < height) {
        return {};
    }
    TPointer<Image> result = newImage(x, y);
    if (!result) {
        return result;
    }
    // Bounds the kept rows to 4 x 1024 entries of four doubles, 128 KiB.
    constexpr std::int64_t span = 1024;
    const double mx = cornerStep(width, x);
    const double my = cornerStep(height, y);
    for (std::int64_t first = 0; first < x; first += span) {
        const std::int64_t count = std::min(span, x - first);
        // Made anew for each span, because the kept values belong to that span's columns.
        BicubicRows rows(*this, mx, first, count);
        for (std::int64_t i = 0; i < y; ++i) {
            const double fy = static_cast<double>(i) * my;
            const auto iy = static_cast<std::int64_t>(fy);
            const double ty = fy - static_cast<double>(iy);
            const auto& r0 = rows.row(iy - 1);
            const auto& r1 = rows.row(iy);
            const auto& r2 = rows.row(iy + 1);
            const auto& r3 = rows.row(iy + 2);
            Pixel* line = result->rows.get()[i] + first;
            for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) {
                const auto down = [&](int n) {
                    return bicubicWeight(r0[k][n], r1[k][n], r2[k][n], r3[k][n], ty);
                };
                const double alpha = down(3);
                std::array<double, 3> colours{};
                // Colours stay 0 when alpha is not positive, as resultPixel would ignore them
                // anyway.
                if (alpha > 0) {
                    for (int c = 0; c < 3; ++c) {
                        colours[c] = down(c);
                    }
                }
                line[k] = resultPixel(alpha, colours);
            }
        }
    }
    return result;
}

// Blocks of ColumnStep x RowStep pixels merge into one.
template <int ColumnStep, int RowStep> TPointer<Image> Image::halve() const {
    // Integer division drops an odd last column or row: width 5 gives 2 and the fifth column is
    // not read. A side of one pixel that is to be halved gives 0, which newImage refuses.
    TPointer<Image> result = newImage(width / ColumnStep, height / RowStep);
    if (!result) {
        return result;
    }
    for (std::int32_t y = 0; y < result->height; ++y) {
        Pixel* line = result->rows.get()[y];
        for (std::int32_t x = 0; x < result->width; ++x) {
            std::array<Pixel, ColumnStep * RowStep> group{};
            for (int j = 0; j < RowStep; ++j) {
                for (int i = 0; i < ColumnStep; ++i) {
                    group[j * ColumnStep + i] = rows.get()[y * RowStep + j][x * ColumnStep + i];
                }
            }
            line[x] = mergePixels(group);
        }
    }
    return result;
}

TPointer<Image> Image::scaleDownX2() const {
    return halve<2, 2>();
}
TPointer<Image> Image::scaleDownX2OnX() const {
    return halve<2, 1>();
}
TPointer<Image> Image::scaleDownX2OnY() const {
    return halve<1, 2>();
}

// Doubling steps, each smoothed, then one bicubic step to the exact size.
TPointer<Image> Image::scaleUp(std::int64_t x, std::int64_t y) {
    // A result that cannot exist is refused before any step is made.
    if (!isPossibleSize(x, y)) {
        return {};
    }
    // Starts as this image, so when no step is needed the caller gets this same object back and
    // not a copy.
    TPointer<Image> current(this);
    for (;;) {
        const std::int64_t w = current->width;
        const std::int64_t h = current->height;
        // From width 100 to 450 the quotients are 4, 2 and 1: the width doubles to 200 and 400,
        // and the final bicubic step goes from 400 to 450. Each side is doubled only while it
        // still fits, so that step never has to shrink.
        const bool doubleX = x / w >= 2;
        const bool doubleY = y / h >= 2;
        if (!doubleX && !doubleY) {
            break;
        }
        const TPointer<Image> step = current->scaleUpBicubic(doubleX ? 2 * w : w, doubleY ? 2 * h : h);
        if (!step) {
            return step;
        }
        current = step->filter3x3();
        if (!current) {
            return current;
        }
    }
    if (current->width == x && current->height == y) {
        return current;
    }
    return current->scaleUpBicubic(x, y);
}

// Halvings, then a bicubic enlargement to twice the target and one more halving.
TPointer<Image> Image::scaleDown(std::int64_t x, std::int64_t y) {
    // A result that cannot exist is refused before any step is made.
    if (!isPossibleSize(x, y)) {
        return {};
    }
    TPointer<Image> current(this);
    for (;;) {
        // From 1000 to 300 the width is halved once to 500, as 500 / 300 is 1; it is then enlarged
        // to 600 and halved to 300. The loop ends with each side at least the target and less than
        // twice the target, which is what the bicubic step to double size requires.
        const bool halveX = current->width / x >= 2;
        const bool halveY = current->height / y >= 2;
        if (!halveX && !halveY) {
            break;
        }
        current = halveX && halveY ? current->scaleDownX2()
                  : halveX         ? current->scaleDownX2OnX()
                                   : current->scaleDownX2OnY();
        if (!current) {
            return current;
        }
    }
    const bool sameWidth = current->width == x;
    const bool sameHeight = current->height == y;
    if (sameWidth && sameHeight) {
        return current;
    }
    // A side that already fits is left out of both steps, so it is not resampled needlessly.
    if (sameHeight) {
        const TPointer<Image> wide = current->scaleUpBicubic(2 * x, y);
        return wide ? wide->scaleDownX2OnX() : wide;
    }
    if (sameWidth) {
        const TPointer<Image> tall = current->scaleUpBicubic(x, 2 * y);
        return tall ? tall->scaleDownX2OnY() : tall;
    }
    const TPointer<Image> large = current->scaleUpBicubic(2 * x, 2 * y);
    return large ? large->scaleDownX2() : large;
}

TPointer<Image> Image::resize(std::int64_t x, std::int64_t y) {
    if (x == width && y == height) {
        // A copy, so changes to the result leave this image alone.
        return cut(0, 0, width, height);
    }
    // Must precede scaleUp and scaleDown, whose size tests assume positive targets; scaleDown
    // divides by them.
    if (x <= 0 || y <= 0) {
        return {};
    }
    if (x >= width && y >= height) {
        return scaleUp(x, y);
    }
    if (x < width && y < height) {
        return scaleDown(x, y);
    }
    // Only the growing side changes first. 100 x 100 to 200 x 50 goes through 200 x 100, and
    // scaleDown then has just the height to halve.
    const TPointer<Image> enlarged = x >= width ? scaleUp(x, height) : scaleUp(width, y);
    return enlarged ? enlarged->scaleDown(x, y) : enlarged;
}

} // namespace Nuvra::Script::Extension::Pixel32
