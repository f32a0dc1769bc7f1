#pragma once

#include "base/crypto/mersenne-twister.hpp"
#include "script/runtime/value/managed.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace Nuvra::Script::Extension::Pixel32 {

// Red in the low byte, then green, blue and alpha: in memory the bytes of an 8-bit RGBA PNG row.
// Colours are stored straight, never multiplied by alpha.
using Pixel = std::uint32_t;

constexpr Pixel makePixel(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha) {
    return red | (green << 8) | (blue << 16) | (alpha << 24);
}
// Channel 0 is red, 3 alpha.
constexpr std::uint32_t channelOf(Pixel pixel, int channel) {
    return (pixel >> (8 * channel)) & 0xFFu;
}
constexpr std::uint32_t alphaOf(Pixel pixel) {
    return pixel >> 24;
}
constexpr Pixel transparentBlack = 0;

// Source over destination, in integer arithmetic rounding down.
Pixel blendPixel(Pixel source, Pixel destination);
// Cubic through p1 (t = 0) and p2 (t = 1), shaped by p0 and p3.
double bicubicWeight(double p0, double p1, double p2, double p3, double t);

// A counted RGBA image of at least 1 x 1 pixels whose size never changes. Coordinates and lengths
// are taken as 64-bit values so that clipping sums cannot wrap; results past the 32-bit range
// are refused. Operations that make an image give an empty handle when they cannot.
class Image : public Object {
public:
    // Images at or past this many pixels are never made.
    static constexpr std::int64_t pixelLimit = std::int64_t{1} << 30;

    static TPointer<Image> newImage(std::int64_t width, std::int64_t height);
    // Whether an image of that size may be made.
    static bool isPossibleSize(std::int64_t width, std::int64_t height);
    // Registers the calling thread's pool of image records.
    static void registerPool();

    Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    std::int32_t getWidth() const { return width; }
    std::int32_t getHeight() const { return height; }
    Pixel* row(std::int32_t y) const { return rows.get()[y]; }
    // The row table, as an image library reads and writes it.
    Pixel** rowTable() const { return rows.get(); }

    // Transparent black outside the image.
    Pixel getPixel(std::int64_t x, std::int64_t y) const;
    // Each coordinate clamped into the image.
    Pixel getPixelX(std::int64_t x, std::int64_t y) const;

    void clear(Pixel pixel);
    void drawFilledRectangle(std::int64_t sx, std::int64_t sy, std::int64_t lx, std::int64_t ly, Pixel pixel);
    void drawRectangle(std::int64_t sx, std::int64_t sy, std::int64_t lx, std::int64_t ly, Pixel pixel);
    // The source may be this image; pixels are then read in row order, written ones included.
    void copy(const Image& source, std::int64_t dx, std::int64_t dy, std::int64_t sx, std::int64_t sy,
              std::int64_t lx, std::int64_t ly);
    void blend(const Image& source, std::int64_t dx, std::int64_t dy, std::int64_t sx, std::int64_t sy,
               std::int64_t lx, std::int64_t ly);
    TPointer<Image> cut(std::int64_t sx, std::int64_t sy, std::int64_t lx, std::int64_t ly) const;
    TPointer<Image> wrap(std::int64_t dx, std::int64_t dy) const;
    TPointer<Image> wrapBox(std::int64_t dx, std::int64_t dy) const;
    // False, with nothing changed, for a delta of 0.
    bool average(const Image& other, std::uint32_t level1, std::uint32_t level2, std::uint32_t delta);
    void colorRescale();
    void noise(Zelo::Kor::Crypto::MersenneTwister& generator);
    void noise2Bit(Zelo::Kor::Crypto::MersenneTwister& generator);
    TPointer<Image> filter3x3() const;

    // Enlargers mapping corner to corner; empty unless x >= width and y >= height.
    TPointer<Image> scaleUpNearestNeighbor(std::int64_t x, std::int64_t y) const;
    TPointer<Image> scaleUpBilinear(std::int64_t x, std::int64_t y) const;
    TPointer<Image> scaleUpBicubic(std::int64_t x, std::int64_t y) const;
    // Halvings; an odd last row or column is dropped.
    TPointer<Image> scaleDownX2() const;
    TPointer<Image> scaleDownX2OnX() const;
    TPointer<Image> scaleDownX2OnY() const;
    // At the image's own size these give this image itself, shared.
    TPointer<Image> scaleUp(std::int64_t x, std::int64_t y);
    TPointer<Image> scaleDown(std::int64_t x, std::int64_t y);
    // Always a separate image.
    TPointer<Image> resize(std::int64_t x, std::int64_t y);

    // Any PNG colour type and depth, as 8-bit RGBA; empty for anything unreadable.
    static TPointer<Image> pngLoad(const char* fileName);
    static TPointer<Image> pngRead(std::FILE* file);
    // An 8-bit RGBA PNG at zlib level 9; a failure leaves an existing file as it was.
    bool pngSave(const char* fileName) const;

private:
    struct FreeMemory {
        void operator()(void* memory) const { std::free(memory); }
    };

    template <typename Combine>
    void copyWith(const Image& source, std::int64_t dx, std::int64_t dy, std::int64_t sx, std::int64_t sy,
                  std::int64_t lx, std::int64_t ly, Combine combine);
    struct Area {
        std::int64_t x0, y0, x1, y1;
    };
    Area clipDrawing(std::int64_t sx, std::int64_t sy, std::int64_t lx, std::int64_t ly) const;
    void blendAt(std::int64_t x, std::int64_t y, Pixel pixel) {
        rows.get()[y][x] = blendPixel(pixel, rows.get()[y][x]);
    }
    template <typename Sample> TPointer<Image> enlarge(std::int64_t x, std::int64_t y, Sample sample) const;
    template <int ColumnStep, int RowStep> TPointer<Image> halve() const;

    std::int32_t width = 0;
    std::int32_t height = 0;
    std::unique_ptr<Pixel, FreeMemory> pixels;
    std::unique_ptr<Pixel*, FreeMemory> rows;
};

} // namespace Nuvra::Script::Extension::Pixel32
