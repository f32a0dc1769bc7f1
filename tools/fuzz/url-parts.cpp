// libFuzzer target: the input bytes as a URL text for every part getter, and as text for the
// percent escapes, whose encoding must always decode back to the input.

#include "script/extensions/url/url-parts.hpp"
#include "script/runtime/vm/script-memory.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace Nuvra::Script;
using namespace Nuvra::Script::Extension::URL;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (initScriptMemory(), true);
    (void)ready;
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        return 0;
    }
    const String text(reinterpret_cast<const char*>(data), static_cast<std::uint32_t>(size));
    schemeName(text);
    hostNameAndPort(text);
    usernameAndPassword(text);
    pathAndFileName(text);
    pathAndFileNameWithQuery(text);
    query(text);
    const String decoded = decodeComponent(text);
    if (decoded.length() > text.length()) {
        std::abort();
    }
    const String back = decodeComponent(encodeComponent(text));
    if (back.length() != text.length() || std::memcmp(back.data(), text.data(), size) != 0) {
        std::abort();
    }
    return 0;
}
