/*
 * Loads PNG files into images and saves images as 8-bit RGBA PNG files. Loading checks the
 * signature, has libpng convert each colour type to 8-bit RGB or RGBA, and decodes straight into
 * the image's own rows; RGB rows are then widened in place. Saving streams the rows to a
 * replacement file that is committed only after libpng has finished without an error. Pixels pass
 * to and from libpng without byte swapping, so their memory order is red, green, blue, alpha.
 */
#include "base/system/replacement-file.hpp"
#include "script/extensions/pixel32/image.hpp"

#include <png.h>

#include <csetjmp>
#include <memory>

// libpng reports errors by longjmp: every function below that calls setjmp owns no object with a
// destructor, so the jump never skips one. The png and info structures, the image and the FILE
// each have one owner outside those functions.

namespace Nuvra::Script::Extension::Pixel32 {

namespace {

// Larger files are refused before any pixel memory is taken.
constexpr std::uint32_t pngSideLimit = 1u << 16;
// The limit itself is refused: 8192 x 8192 is exactly 2^26 pixels and does not load.
constexpr std::uint64_t pngPixelLimit = std::uint64_t{1} << 26;

// Errors jump back to the caller's setjmp; neither errors nor warnings are printed.
void pngError(png_structp png, png_const_charp) {
    // An error handler must not return to libpng; the value 1 makes the setjmp return non-zero.
    png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Owns the read structures. If either creation fails, info stays null and isReady is false; the
// destroy call accepts null structures, so a half-built reader is released as well.
class PngReader {
public:
    PngReader() {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
        if (png != nullptr) {
            info = png_create_info_struct(png);
        }
    }
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    bool isReady() const { return info != nullptr; }

    png_structp png = nullptr;
    png_infop info = nullptr;
};

class PngWriter {
public:
    PngWriter() {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
        if (png != nullptr) {
            info = png_create_info_struct(png);
        }
    }
    ~PngWriter() { png_destroy_write_struct(&png, &info); }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;
    bool isReady() const { return info != nullptr; }

    png_structp png = nullptr;
    png_infop info = nullptr;
};

// The size from the header, and the channels a row has after the conversions rather than in the
// file.
struct PngLayout {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int channels = 0;
};

// Reads the header and asks for 8-bit RGB or RGBA rows; the layout says what the rows will hold.
bool readHeader(png_structp png, png_infop info, std::FILE* file, PngLayout* layout) {
    // The jump is valid only while the function that called setjmp is still running, so each
    // function that calls libpng sets its own return point.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    // Set before the header is read, so that png_read_info itself fails on a side above 65536.
    png_set_user_limits(png, pngSideLimit, pngSideLimit);
    png_init_io(png, file);
    // The caller has already consumed the eight signature bytes.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    const bool gray = colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA;
    // Expansion turns palette entries into RGB, gray of 1, 2 or 4 bits into 8 bits, and tRNS
    // transparency into an alpha channel.
    if (colourType == PNG_COLOR_TYPE_PALETTE || (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) ||
        png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
        png_set_expand(png);
    }
    if (gray) {
        png_set_gray_to_rgb(png);
    }
    if (bitDepth == 16) {
        png_set_strip_16(png);
    }
    png_set_interlace_handling(png);
    // Applies the conversions requested above; until then the channel count and row size queried
    // below would still describe the file's own format.
    png_read_update_info(png, info);
    layout->width = width;
    layout->height = height;
    layout->channels = png_get_channels(png, info);
    // Rows must be exactly what the image's rows can take.
    const std::uint64_t expectedBytes = std::uint64_t{width} * static_cast<std::uint64_t>(layout->channels);
    return png_get_bit_depth(png, info) == 8 && (layout->channels == 3 || layout->channels == 4) &&
           png_get_rowbytes(png, info) == expectedBytes;
}

bool readRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_image(png, rows);
    // Reads on to the end of the file, so one that is cut off after its pixels is refused too.
    png_read_end(png, info);
    return true;
}

bool writeRows(png_structp png, png_infop info, std::FILE* file, const Image* image) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image->getWidth()),
                 static_cast<png_uint_32>(image->getHeight()), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color_8 significant{};
    significant.red = 8;
    significant.green = 8;
    significant.blue = 8;
    significant.alpha = 8;
    png_set_sBIT(png, info, &significant);
    png_write_info(png, info);
    png_write_image(png, reinterpret_cast<png_bytepp>(image->rowTable()));
    png_write_end(png, info);
    return true;
}

// Rows of three bytes a pixel become four, from the last pixel back, with alpha 255.
void widenRows(const Image& image) {
    for (std::int32_t y = 0; y < image.getHeight(); ++y) {
        auto* bytes = reinterpret_cast<unsigned char*>(image.row(y));
        for (std::int64_t i = image.getWidth() - 1; i >= 0; --i) {
            const unsigned char red = bytes[3 * i];
            const unsigned char green = bytes[3 * i + 1];
            const unsigned char blue = bytes[3 * i + 2];
            image.row(y)[i] = makePixel(red, green, blue, 255);
        }
    }
}

} // namespace

// Reads from the stream's current position and leaves closing it to the caller.
TPointer<Image> Image::pngRead(std::FILE* file) {
    png_byte signature[8];
    if (std::fread(signature, 1, sizeof signature, file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        return {};
    }
    PngReader reader;
    PngLayout layout;
    // The product is taken in 64 bits, since 65536 x 65536 would wrap to 0 in 32.
    if (!reader.isReady() || !readHeader(reader.png, reader.info, file, &layout) ||
        std::uint64_t{layout.width} * layout.height >= pngPixelLimit) {
        return {};
    }
    TPointer<Image> image = newImage(layout.width, layout.height);
    if (!image || !readRows(reader.png, reader.info, reinterpret_cast<png_bytepp>(image->rowTable()))) {
        return {};
    }
    if (layout.channels == 3) {
        widenRows(*image);
    }
    return image;
}

TPointer<Image> Image::pngLoad(const char* fileName) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName, "rbe"));
    if (!file) {
        return {};
    }
    return pngRead(file.get());
}

bool Image::pngSave(const char* fileName) const {
    Zelo::Kor::System::ReplacementFile file{std::string(fileName)};
    if (!file.isOpen()) {
        return false;
    }
    PngWriter writer;
    // The order matters: commit runs only when the rows and the closing chunk were written without
    // an error.
    return writer.isReady() && writeRows(writer.png, writer.info, file.getStream(), this) && file.commit();
}

} // namespace Nuvra::Script::Extension::Pixel32
