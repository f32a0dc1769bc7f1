// UTF-8 to UTF-16 conversion, ours against glibc's iconv, on the same mixed-script text.
#include "base/encoding/utf-conversion.hpp"

#include <benchmark/benchmark.h>

#include <iconv.h>

#include <string>
#include <vector>

namespace {

// About 1 MB of text: ASCII with Latin, Greek, CJK and astral characters mixed in.
std::string sampleText() {
    const std::string piece =
        "Status report: Grüße, Καλημέρα, こんにちは, 안녕하세요 👩‍💻 — ok. ";
    std::string text;
    // Whole pieces are added until the size reaches 1,048,576 bytes, so the text ends a little
    // above that and never inside a multi-byte character.
    while (text.size() < (1u << 20)) {
        text += piece;
    }
    return text;
}

const std::string& sample() {
    static const std::string text = sampleText();
    return text;
}

void convertWithTString(benchmark::State& state) {
    // The source string is made before the loop, which leaves its copying out of the time.
    const Zelo::Kor::Encoding::Utf8String source(sample().data(),
                                                 static_cast<std::uint32_t>(sample().size()));
    for (auto _ : state) {
        const auto converted = Zelo::Kor::Encoding::utf8ToUtf16(source);
        benchmark::DoNotOptimize(converted.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sample().size()));
}

void convertWithIconv(benchmark::State& state) {
    // Naming the byte order keeps iconv from writing a byte order mark.
    iconv_t converter = iconv_open("UTF-16LE", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv_open failed");
        return;
    }
    // Twice the input is enough: one UTF-8 byte becomes two bytes, two or three bytes also become
    // two, and four become a surrogate pair of four.
    std::vector<char> output(sample().size() * 2 + 16);
    for (auto _ : state) {
        // Puts the converter back in its initial state before each pass.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        // iconv moves both pointers and lowers both counts, so all four are set again for each
        // pass.
        char* in = const_cast<char*>(sample().data());
        std::size_t inLeft = sample().size();
        char* out = output.data();
        std::size_t outLeft = output.size();
        iconv(converter, &in, &inLeft, &out, &outLeft);
        benchmark::DoNotOptimize(output.data());
    }
    iconv_close(converter);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sample().size()));
}

} // namespace

BENCHMARK(convertWithTString)->Unit(benchmark::kMicrosecond);
BENCHMARK(convertWithIconv)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
