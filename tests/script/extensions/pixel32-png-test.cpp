/*
 * Checks loading and saving of PNG files against independent witnesses. Loading is compared with
 * pixels that SngReference works out from text dumps, with interlaced copies of the same pictures,
 * and with damaged files that must give no image. Saving is checked with the external pngcheck
 * program, by looking at header bytes and by loading the file back. The last tests make saves fail
 * and look at what remains on disk. Files written by a test go into its own TemporaryFolder, while
 * the suite's images are only read.
 */
#include "tests/script/extensions/pixel32-test-images.hpp"
#include "tests/script/script-thread-runner.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/resource.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Nuvra::Script::Extension::Pixel32;
using namespace Nuvra::Script::Extension::Pixel32::Testing;
using Nuvra::Script::Testing::inScriptThread;

const std::filesystem::path suite = std::filesystem::path(TAVRIN_FIXTURES) / "pngsuite";

// A file that cannot be opened yields an empty string, not an error.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // can be read straight afterwards.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A folder of its own for each test, removed at the end.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pixel32-png-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's, so it needs the string's own writable
        // buffer.
        path = mkdtemp(pattern.data());
    }
    // This also runs when a failed ASSERT leaves the test's lambda early, so files do not pile up
    // in the system's temporary folder.
    ~TemporaryFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// The pixels that an sng dump (the reference dumps beside the suite's images) describes, as
// 8-bit RGBA: 16-bit samples keep their high byte, tRNS gives alpha 0 to the matching colour or
// the palette entries their alpha.
class SngReference {
public:
    // The order matters: readPalette looks at the palette flag, and readImage needs the size, the
    // depth, the flags and the finished palette entries.
    explicit SngReference(const std::string& text) {
        number(text, "width:", width);
        number(text, "height:", height);
        number(text, "bitdepth:", depth);
        const std::string using_ = block(text, "using", ";");
        palette = using_.find("palette") != std::string::npos;
        alpha = using_.find("alpha") != std::string::npos;
        gray = using_.find("grayscale") != std::string::npos;
        readPalette(block(text, "PLTE {", "}"), block(text, "tRNS {", "}"));
        readImage(block(text, "pixels hex", "}"));
    }

    std::vector<Pixel> pixels;
    int width = 0;
    int height = 0;

private:
    static void number(const std::string& text, const std::string& key, int& out) {
        // The key has to be present, since its position is used directly. stoi skips blanks and
        // stops at the first character that is not a digit, so "width: 32;" gives 32.
        out = std::stoi(text.substr(text.find(key) + key.size()));
    }
    // Returns the text between open and the first close after it. A missing open gives an empty
    // string, which is how an image without PLTE or tRNS is handled; a missing close takes the
    // rest of the text.
    static std::string block(const std::string& text, const std::string& open, const std::string& close) {
        const std::size_t start = text.find(open);
        if (start == std::string::npos) {
            return {};
        }
        const std::size_t from = start + open.size();
        return text.substr(from, text.find(close, from) - from);
    }
    static std::vector<int> numbersOf(const std::string& text) {
        std::vector<int> numbers;
        std::string digits;
        // The added blank ends a number that stands at the very end of the text, which would
        // otherwise stay in digits and be lost.
        for (const char c : text + " ") {
            if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
                digits += c;
            } else if (!digits.empty()) {
                numbers.push_back(std::stoi(digits));
                digits.clear();
            }
        }
        return numbers;
    }

    void readPalette(const std::string& plte, const std::string& trns) {
        std::istringstream lines(plte);
        for (std::string line; std::getline(lines, line);) {
            // Only lines with a bracketed colour are entries; others, such as blank ones, are
            // passed over.
            if (line.find('(') == std::string::npos) {
                continue;
            }
            // Everything from '#' on is a remark whose digits must not be counted: "(34,0,255) #
            // ..." gives 34, 0, 255. Without a '#' the whole line is used.
            const std::vector<int> rgb = numbersOf(line.substr(0, line.find('#')));
            entries.push_back(makePixel(rgb[0], rgb[1], rgb[2], 255));
        }
        transparency = numbersOf(trns);
        // For a palette image the numbers are alphas in entry order, and entries beyond the list
        // stay at 255. For other images they are the samples of one transparent colour, kept for
        // pixelFrom.
        if (palette) {
            for (std::size_t n = 0; n < transparency.size() && n < entries.size(); ++n) {
                // Alpha is the top byte of a pixel, so the mask clears the old 255 before the new
                // value goes in.
                entries[n] = (entries[n] & 0xFFFFFFu) | (static_cast<Pixel>(transparency[n]) << 24);
            }
        }
    }

    void readImage(const std::string& hex) {
        std::vector<unsigned char> bytes;
        std::string pair;
        // Line breaks and other separators are dropped, and two hex digits at a time make a byte,
        // wherever the dump breaks its lines.
        for (const char c : hex) {
            if (std::isxdigit(static_cast<unsigned char>(c)) != 0) {
                pair += c;
                if (pair.size() == 2) {
                    bytes.push_back(static_cast<unsigned char>(std::stoi(pair, nullptr, 16)));
                    pair.clear();
                }
            }
        }
        // The alpha sample belongs to the second branch only: a palette pixel is one index, gray
        // with alpha has 2 samples and RGBA has 4.
        const int samples = palette ? 1 : (gray ? 1 : 3) + (alpha ? 1 : 0);
        const int bits = samples * depth;
        // Rows start on a whole byte. 29 pixels of 2 bits take 58 bits and so 8 bytes, with the
        // last 6 bits unused.
        const std::size_t stride = (static_cast<std::size_t>(width) * bits + 7) / 8;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::vector<int> values;
                for (int s = 0; s < samples; ++s) {
                    values.push_back(sample(bytes, y * stride, (x * samples + s) * depth));
                }
                pixels.push_back(pixelFrom(values));
            }
        }
    }

    // Takes the row's first byte and a bit offset within that row. Two-byte samples have the high
    // byte first.
    int sample(const std::vector<unsigned char>& bytes, std::size_t row, int bit) const {
        if (depth >= 8) {
            const std::size_t at = row + bit / 8;
            return depth == 8 ? bytes[at] : bytes[at] * 256 + bytes[at + 1];
        }
        // The leftmost pixel sits in the highest bits. With depth 2 and bit 2 the shift is 8 - 2 -
        // 2 = 4, so the byte 0x1B, binary 00 01 10 11, gives 1.
        const int shift = 8 - depth - bit % 8;
        return (bytes[row + bit / 8] >> shift) & ((1 << depth) - 1);
    }

    Pixel pixelFrom(const std::vector<int>& values) const {
        if (palette) {
            return entries[values[0]];
        }
        // Only 16-bit samples are shifted, and they are cut, not rounded: 0x12FF becomes 0x12.
        // Gray samples narrower than 8 bits are used as they stand, without stretching to 255.
        const int high = depth == 16 ? 8 : 0;
        const std::vector<int> colour = gray ? std::vector<int>{values[0], values[0], values[0]}
                                             : std::vector<int>{values[0], values[1], values[2]};
        int a = 255;
        if (alpha) {
            a = values.back() >> high;
        } else if (!transparency.empty()) {
            // The match is made on the full samples, before the shift; otherwise 16-bit colours
            // that merely share their high bytes with the transparent one would vanish too.
            const bool match = gray ? values[0] == transparency[0]
                                    : values[0] == transparency[0] && values[1] == transparency[1] &&
                                          values[2] == transparency[2];
            a = match ? 0 : 255;
        }
        return makePixel(colour[0] >> high, colour[1] >> high, colour[2] >> high, a);
    }

    int depth = 8;
    bool palette = false;
    bool alpha = false;
    bool gray = false;
    std::vector<Pixel> entries;
    // Holds one alpha for each leading palette entry, or else the single transparent colour as one
    // gray or three RGB samples.
    std::vector<int> transparency;
};

TEST(Pixel32Png, SuiteImagesLoadToTheirReferencePixels) {
    inScriptThread([] {
        const char* names[] = {
            "basn0g01", "basn0g02", "basn0g04",  "basn0g08",  "basn0g16",      "basn2c08",     "basn2c16",
            "basn3p01", "basn3p02", "basn3p04",  "basn3p08",  "basn3p08-trns", "basn4a08",     "basn4a16",
            "basn6a08", "basn6a16", "ftbbn0g04", "ftbrn2c08", "ftbbn2c16",     "basn3p04-31i", "basn0g02-29"};
        for (const char* name : names) {
            const SngReference reference(readFile(suite / (std::string(name) + ".sng")));
            const TPointer<Image> image = Image::pngLoad((suite / (std::string(name) + ".png")).c_str());
            ASSERT_TRUE(image) << name;
            ASSERT_EQ(image->getWidth(), reference.width) << name;
            ASSERT_EQ(image->getHeight(), reference.height) << name;
            const std::vector<Pixel> pixels = pixelsOf(*image);
            // Equal counts are required first, because the loop indexes both lists with the same
            // n.
            ASSERT_EQ(pixels.size(), reference.pixels.size()) << name;
            for (std::size_t n = 0; n < pixels.size(); ++n) {
                ASSERT_EQ(pixelText(pixels[n]), pixelText(reference.pixels[n])) << name << " pixel " << n;
            }
        }
    });
}

// No dump is needed here: the non-interlaced file, whose loading the test above covers, serves as
// the reference for its Adam7 copy.
TEST(Pixel32Png, InterlacedFilesEqualTheirTwins) {
    inScriptThread([] {
        for (const char* name : {"basn6a08", "basn2c08", "basn3p08", "basn0g04"}) {
            const TPointer<Image> plain = Image::pngLoad((suite / (std::string(name) + ".png")).c_str());
            const TPointer<Image> interlaced =
                Image::pngLoad((suite / (std::string(name) + "-adam7.png")).c_str());
            ASSERT_TRUE(plain && interlaced) << name;
            EXPECT_TRUE(sameImage(*plain, *interlaced)) << name;
        }
    });
}

// A chunk's CRC covers its type and data.
void setChunkCrc(std::string& bytes, std::size_t chunk, std::size_t length) {
    // chunk is the offset of the length field. The type follows after 4 bytes, the data after 8,
    // and the CRC, high byte first, right behind the data. For IHDR at offset 8 with 13 data bytes
    // the CRC is at bytes 29 to 32.
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data() + chunk + 4);
    const uLong crc = crc32(0, data, static_cast<uInt>(length + 4));
    for (int i = 0; i < 4; ++i) {
        bytes[chunk + 8 + length + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
    }
}

TEST(Pixel32Png, InvalidFilesGiveNoImage) {
    inScriptThread([] {
        const TemporaryFolder folder;
        const std::string valid = readFile(suite / "basn6a08.png");
        std::string badCrc = valid;
        // This lies inside the compressed data, 16 bytes past the type. The stored CRC is left
        // alone, so it no longer fits.
        badCrc[valid.find("IDAT") + 20] ^= 0x55;
        // IHDR's width is bytes 16..19; the CRC is kept right so that only the size is wrong.
        std::string tooWide = valid;
        // These four bytes, high byte first, make the width 0x00010001 = 65537.
        tooWide[16] = 0;
        tooWide[17] = 1;
        tooWide[18] = 0;
        tooWide[19] = 1;
        setChunkCrc(tooWide, 8, 13);
        // Starts from the wide header and lowers the width to 0x2001 = 8193, then sets the low
        // bytes of the height to the same value. Neither side is as long as in tooWide, so here it
        // is the area that counts. The CRC has to be computed again after the change.
        std::string tooLarge = tooWide;
        tooLarge[17] = 0;
        tooLarge[18] = 0x20;
        tooLarge[22] = 0x20;
        tooLarge[23] = 0x01;
        setChunkCrc(tooLarge, 8, 13);
        // The shortened files stop at different stages: before the signature is complete, right
        // after it, halfway through the file and inside the image data. The GIF case keeps its
        // length but has the wrong first bytes.
        const std::string cases[] = {
            "",
            valid.substr(0, 7),
            "GIF89a" + valid.substr(6),
            valid.substr(0, 8),
            valid.substr(0, valid.size() / 2),
            valid.substr(0, valid.find("IDAT") + 30),
            badCrc,
            tooWide,
            tooLarge,
        };
        int n = 0;
        for (const std::string& bytes : cases) {
            const std::filesystem::path path = folder.path / ("case" + std::to_string(n++) + ".png");
            writeFile(path, bytes);
            EXPECT_FALSE(Image::pngLoad(path.c_str())) << "case " << n - 1;
        }
        EXPECT_FALSE(Image::pngLoad((folder.path / "missing.png").c_str()));
        // A folder can exist under the given path and still must not load.
        EXPECT_FALSE(Image::pngLoad(folder.path.c_str()));
    });
}

bool pngcheckAccepts(const std::filesystem::path& path) {
    // The quotes keep blanks in the path together; the path itself must not contain a single
    // quote.
    const std::string command = "pngcheck -q '" + path.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST(Pixel32Png, SavedFilesAreValidRgbaAndLoadBackUnchanged) {
    // The skip has to happen out here, since inside the lambda it would leave only the lambda.
    if (std::system("command -v pngcheck >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "pngcheck is not installed";
    }
    inScriptThread([] {
        const TemporaryFolder folder;
        // A fixed seed gives the same pictures in each run, so a failure can be repeated.
        std::mt19937 random(7);
        for (const auto& size : {std::pair{1, 1}, std::pair{37, 5}, std::pair{64, 64}}) {
            const TPointer<Image> image = Image::newImage(size.first, size.second);
            for (std::int32_t y = 0; y < size.second; ++y) {
                for (std::int32_t x = 0; x < size.first; ++x) {
                    // Every fourth pixel transparent, its colour bytes kept all the same.
                    const Pixel pixel = random();
                    // The mask clears alpha and keeps the colour, so the comparison after loading
                    // also shows that colour under alpha 0 is not thrown away.
                    image->row(y)[x] = (x + y) % 4 == 0 ? pixel & 0xFFFFFFu : pixel;
                }
            }
            const std::filesystem::path path = folder.path / "saved.png";
            ASSERT_TRUE(image->pngSave(path.c_str()));
            EXPECT_TRUE(pngcheckAccepts(path));
            const std::string bytes = readFile(path);
            // Fixed offsets work because IHDR comes first: 8 signature bytes, 8 for length and
            // type, then 4 each for width and height put the depth at byte 24.
            EXPECT_EQ(bytes[24], 8) << "bit depth";
            EXPECT_EQ(bytes[25], 6) << "colour type RGBA";
            EXPECT_EQ(bytes[28], 0) << "not interlaced";
            EXPECT_NE(bytes.find(std::string("sBIT\x08\x08\x08\x08", 8)), std::string::npos);
            const TPointer<Image> loaded = Image::pngLoad(path.c_str());
            ASSERT_TRUE(loaded);
            EXPECT_TRUE(sameImage(*image, *loaded));
        }
    });
}

TEST(Pixel32Png, FailedSavesReportFalseAndSavesReplaceWholeFiles) {
    inScriptThread([] {
        const TemporaryFolder folder;
        const TPointer<Image> image = filled(3, 2, makePixel(1, 2, 3, 4));
        EXPECT_FALSE(image->pngSave((folder.path / "no-such-folder" / "a.png").c_str()));
        EXPECT_FALSE(image->pngSave(folder.path.c_str()));
        // Opening this device succeeds but writing to it fails for lack of space, so the error
        // appears only once data is written.
        EXPECT_FALSE(image->pngSave("/dev/full"));
        const std::filesystem::path target = folder.path / "target.png";
        // The old file is far longer than a 3 x 2 image needs, so this save has to replace content
        // and not just fill a new file.
        writeFile(target, std::string(100000, 'x'));
        ASSERT_TRUE(image->pngSave(target.c_str()));
        EXPECT_TRUE(sameImage(*image, *Image::pngLoad(target.c_str())));
        // Nothing but the target is left in the folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1);
    });
}

// A file size limit makes the write fail part way, as a full disk would.
TEST(Pixel32Png, SaveFailingPartWayLeavesTheOldFile) {
    inScriptThread([] {
        const TemporaryFolder folder;
        const std::filesystem::path target = folder.path / "kept.png";
        const std::string old(5000, 'x');
        // Has to be written before the limit is set, as its 5000 bytes are themselves over the
        // 4096 allowed later.
        writeFile(target, old);
        const TPointer<Image> image = Image::newImage(256, 256);
        std::mt19937 random(3);
        for (std::int32_t y = 0; y < 256; ++y) {
            for (std::int32_t x = 0; x < 256; ++x) {
                // Random pixels hardly compress, so the 262144 bytes of pixel data stay far above
                // the limit.
                image->row(y)[x] = random();
            }
        }
        rlimit usual{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &usual), 0);
        // Going over the limit raises SIGXFSZ, which would end the process by default. Once it is
        // ignored, the write returns an error that pngSave can report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = usual;
        // Only the soft limit is lowered; the hard one stays, so the process may raise the soft
        // limit again without privileges.
        small.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        // The result is kept and checked later, because the limit applies to the whole process and
        // should be lifted before anything else writes a file.
        const bool written = image->pngSave(target.c_str());
        setrlimit(RLIMIT_FSIZE, &usual);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(written);
        EXPECT_EQ(readFile(target), old);
        // One entry means that the broken save left no partial file beside the old one.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1);
    });
}

} // namespace
