// libFuzzer target: decodes the input bytes as Base64 text. What decodes must encode and
// decode again to the same bytes; and the input read as bytes must come back from its own
// encoding unchanged.

#include "base/encoding/base64.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

using Zelo::Kor::Encoding::Base64;
using Text = Zelo::Kor::DataStructures::TString<char>;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void decodeInput(const Text& text) {
    Text bytes;
    if (!Base64::decode(text, bytes)) {
        return;
    }
    require(std::uint64_t{bytes.length()} * 4 <= std::uint64_t{text.length()} * 3);
    Text again;
    require(Base64::decode(Base64::encode(bytes), again));
    require(again == bytes);
}

void encodeInput(const Text& bytes) {
    const Text text = Base64::encode(bytes);
    require(text.length() % 4 == 0);
    Text back;
    require(Base64::decode(text, back));
    require(back == bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        return 0;
    }
    const Text input(reinterpret_cast<const char*>(data), static_cast<std::uint32_t>(size));
    decodeInput(input);
    encodeInput(input);
    return 0;
}
