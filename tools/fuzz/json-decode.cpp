// libFuzzer target: decodes the input bytes as JSON text, then writes each string or number it
// gave back as JSON text again.

#include "script/extensions/json/json-decoder.hpp"
#include "script/extensions/json/json-text.hpp"
#include "tools/fuzz/script-run.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>

using namespace Nuvra::Script;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        return 0;
    }
    const Fuzz::ScriptRun run;
    const TPointer<Variable> value = Extension::JSON::decode(
        String(reinterpret_cast<const char*>(data), static_cast<std::uint32_t>(size)));
    if (value) {
        (void)Extension::JSON::scalarText(value.get());
    }
    return 0;
}
