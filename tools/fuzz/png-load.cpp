// libFuzzer target: reads the input bytes as a PNG file into an image.

#include "script/extensions/pixel32/image.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

using Nuvra::Script::Extension::Pixel32::Image;

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::unique_ptr<std::FILE, FileCloser> file(fmemopen(const_cast<std::uint8_t*>(data), size, "rb"));
    if (!file) {
        return 0;
    }
    // Sizes, rows and errors are the reader's to check; the sanitizers watch its writes.
    (void)Image::pngRead(file.get());
    return 0;
}
