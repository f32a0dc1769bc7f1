// Image operations against peers measured in the same run, as megapixels per second of
// processor time:
// - bicubic enlargement, the 3x3 smoothing filter and blending against ImageMagick's convert on
//   the same sizes, single-threaded; convert's own start-up, reading and writing are measured
//   by a run that only reads and discards the input, and taken off;
// - saving a PNG at zlib level 9 against libpng driven directly with the same settings.
// Each repetition runs ours, then the peer. The counter vs_PEER is our time over the peer's
// (below 1 is faster); the time shown is ours.

#include "bench/benchmark-main.hpp"
#include "bench/child-process.hpp"
#include "script/extensions/pixel32/image.hpp"
#include "script/runtime/vm/script-memory.hpp"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Nuvra::Script::Extension::Pixel32;
using Nuvra::Script::TPointer;

namespace {

// Times image operations against outside peers on generated pictures. For convert, a benchmark
// builds its pictures, writes them out with rawFile and hands compareWithConvert a Comparison and
// a callable; ours is timed on the calling thread, convert by its child's processor time. PNG
// saving has a loop of its own, since libpng runs in this process and the same thread clock serves
// both sides. main sets up script memory before the first picture is made, and afterwards removes
// the folder that holds the raw pictures and PNG files.
constexpr std::int32_t side = 1024;

// Counts processor time of the calling thread alone: waiting adds nothing, and work done on other
// threads would not show.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Created on first use and the same path afterwards; mkdtemp writes the unique name into the
// pattern in place.
const std::filesystem::path& folder() {
    static const std::filesystem::path path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-images-XXXXXX").string();
        return std::filesystem::path(mkdtemp(pattern.data()));
    }();
    return path;
}

// A smooth picture with some noise and varied alpha, as photographs and drawings mix them.
TPointer<Image> picture(std::int32_t width, std::int32_t height, std::uint32_t seed) {
    TPointer<Image> image = Image::newImage(width, height);
    // A fixed seed gives the same noise in separate runs, so their results can be compared.
    std::mt19937 random(seed);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t noise = random() & 15;
            // For x 300, y 10 and noise 5 the values are 49, 35, 43 and 182. The last one stays
            // within 128 to 255, so no pixel is fully transparent.
            image->row(y)[x] = makePixel((x + noise) & 255, (y * 3 + noise) & 255, ((x ^ y) + noise) & 255,
                                         128 + ((x + y) & 127));
        }
    }
    return image;
}

// The picture as raw RGBA bytes, the form convert reads fastest.
std::string rawFile(const Image& image, const std::string& name) {
    const std::filesystem::path path = folder() / name;
    std::ofstream out(path, std::ios::binary);
    // Written row by row, which needs no assumption that rows adjoin in memory; a pixel takes 4
    // bytes.
    for (std::int32_t y = 0; y < image.getHeight(); ++y) {
        out.write(reinterpret_cast<const char*>(image.row(y)), std::streamsize{image.getWidth()} * 4);
    }
    return path.string();
}

double convertSeconds(const std::vector<std::string>& arguments) {
    // Debian's ImageMagick itself, not whatever else PATH may name convert.
    std::vector<std::string> command{"/usr/bin/convert", "-limit", "thread", "1"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const BenchChild::ChildRun run = BenchChild::runChild(command);
    if (!run.succeeded) {
        throw std::runtime_error("convert failed");
    }
    return run.cpuSeconds;
}

std::vector<std::string> rawInput(std::int32_t width, std::int32_t height, const std::string& file) {
    // Raw data has no header, so size and depth have to be stated, ahead of the file name they
    // apply to.
    return {"-size", std::to_string(width) + "x" + std::to_string(height), "-depth", "8", "rgba:" + file};
}

std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct Comparison {
    double megapixels;               // of the result
    std::vector<std::string> inputs; // convert's inputs with their options, read by the baseline too
    std::vector<std::string> operation;
};

// Runs ours and then convert twice in each iteration, once with the operation and once with the
// inputs alone, and adds up the difference. An exception from convertSeconds ends the benchmark
// before the counters are set.
template <typename Ours>
void compareWithConvert(benchmark::State& state, const Comparison& comparison, Ours ours) {
    double oursTotal = 0;
    double peerTotal = 0;
    try {
        for (auto _ : state) {
            const double start = threadSeconds();
            ours();
            const double elapsed = threadSeconds() - start;
            oursTotal += elapsed;
            std::vector<std::string> baseline = comparison.inputs;
            baseline.push_back("null:");
            std::vector<std::string> full = comparison.inputs;
            full.insert(full.end(), comparison.operation.begin(), comparison.operation.end());
            full.push_back("null:");
            // With 0.90 s for the full run and 0.15 s for the baseline, 0.75 s counts as the
            // operation. The null: output discards the picture in both, so no output format is
            // timed.
            peerTotal += convertSeconds(full) - convertSeconds(baseline);
            state.SetIterationTime(elapsed);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    const double runs = static_cast<double>(state.iterations());
    // The totals cover all iterations, so the size is multiplied by their number: 4.194304
    // megapixels over 10 iterations in 0.5 s make about 83.9.
    state.counters["ours_MPps"] = comparison.megapixels * runs / oursTotal;
    state.counters["convert_MPps"] = comparison.megapixels * runs / peerTotal;
    state.counters["vs_convert"] = oursTotal / peerTotal;
}

void bicubicUpscale(benchmark::State& state) {
    const TPointer<Image> source = picture(side, side, 1);
    const std::string file = rawFile(*source, "bicubic.rgba");
    // The exclamation mark makes convert produce exactly 2048x2048 without fitting to the aspect
    // ratio.
    const std::string size = std::to_string(2 * side) + "x" + std::to_string(2 * side) + "!";
    compareWithConvert(
        state, {4.0 * side * side / 1e6, rawInput(side, side, file), {"-filter", "Catrom", "-resize", size}},
        [&] { benchmark::DoNotOptimize(source->scaleUpBicubic(2 * side, 2 * side)); });
}

void filter3x3(benchmark::State& state) {
    const TPointer<Image> source = picture(2 * side, 2 * side, 2);
    const std::string file = rawFile(*source, "filter.rgba");
    // The kernel's weights sum to 16, and scale=! normalises that sum to 1: the centre counts 8/16
    // and the eight neighbours 1/16 each.
    compareWithConvert(state,
                       {4.0 * side * side / 1e6,
                        rawInput(2 * side, 2 * side, file),
                        {"-define", "convolve:scale=!", "-morphology", "Convolve", "3x3:1,1,1,1,8,1,1,1,1"}},
                       [&] { benchmark::DoNotOptimize(source->filter3x3()); });
}

void blend(benchmark::State& state) {
    const TPointer<Image> over = picture(2 * side, 2 * side, 3);
    const TPointer<Image> under = picture(2 * side, 2 * side, 4);
    const std::string overFile = rawFile(*over, "over.rgba");
    const std::string underFile = rawFile(*under, "under.rgba");
    // convert takes the first input as the background and lays the second on it, hence underFile
    // before overFile.
    compareWithConvert(
        state,
        {4.0 * side * side / 1e6,
         joined(rawInput(2 * side, 2 * side, underFile), rawInput(2 * side, 2 * side, overFile)),
         {"-compose", "Over", "-composite"}},
        [&] { under->blend(*over, 0, 0, 0, 0, 2 * side, 2 * side); });
}

// libpng with the settings that pngSave uses, writing the same rows to a file.
bool libpngSave(const Image& image, const char* fileName) {
    std::FILE* file = std::fopen(fileName, "wbe");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool written = false;
    // A libpng error jumps back here with a nonzero value, so the block is skipped and the
    // clean-up below still runs. written is set as the last step and is still false after such a
    // jump.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_compression_level(png, 9);
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.getWidth()),
                     static_cast<png_uint_32>(image.getHeight()), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_color_8 significant{8, 8, 8, 8, 8};
        png_set_sBIT(png, info, &significant);
        // The header and significant bits have to be set before this call, which writes them ahead
        // of the pixels.
        png_write_info(png, info);
        png_write_image(png, reinterpret_cast<png_bytepp>(image.rowTable()));
        png_write_end(png, info);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    // fclose stands first so that it runs even when writing failed; its result also catches data
    // that could not be flushed.
    return std::fclose(file) == 0 && written;
}

// Both sides save on this thread and each time covers a whole save to a file, so no start-up has
// to be taken off.
void pngSaveLevel9(benchmark::State& state) {
    const TPointer<Image> image = picture(side, side, 5);
    const std::string ours = (folder() / "ours.png").string();
    const std::string peer = (folder() / "libpng.png").string();
    double oursTotal = 0;
    double peerTotal = 0;
    for (auto _ : state) {
        double start = threadSeconds();
        if (!image->pngSave(ours.c_str())) {
            state.SkipWithError("pngSave failed");
            return;
        }
        const double elapsed = threadSeconds() - start;
        oursTotal += elapsed;
        start = threadSeconds();
        if (!libpngSave(*image, peer.c_str())) {
            state.SkipWithError("libpng failed");
            return;
        }
        peerTotal += threadSeconds() - start;
        state.SetIterationTime(elapsed);
    }
    const double megapixels =
        static_cast<double>(side) * side / 1e6 * static_cast<double>(state.iterations());
    state.counters["ours_MPps"] = megapixels / oursTotal;
    state.counters["libpng_MPps"] = megapixels / peerTotal;
    state.counters["vs_libpng"] = oursTotal / peerTotal;
}

} // namespace

BENCHMARK(bicubicUpscale)->Name("BicubicUpscale1024To2048")->Apply(BenchMain::repeatForMedians);
BENCHMARK(filter3x3)->Name("Filter3x3At2048")->Apply(BenchMain::repeatForMedians);
BENCHMARK(blend)->Name("BlendAt2048")->Apply(BenchMain::repeatForMedians);
BENCHMARK(pngSaveLevel9)->Name("PngSaveLevel9At1024")->Apply(BenchMain::repeatForMedians);

int main(int argc, char** argv) {
    Nuvra::Script::initScriptMemory();
    const int result = BenchMain::runBenchmarks(argc, argv);
    // folder creates the directory here if no benchmark has used it, and it is removed either way.
    std::filesystem::remove_all(folder());
    return result;
}
