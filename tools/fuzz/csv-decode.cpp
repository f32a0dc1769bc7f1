// libFuzzer target: decodes the input bytes as one CSV line; the line encoded from the fields
// must decode to the same fields.

#include "script/extensions/csv/csv.hpp"
#include "tools/fuzz/script-run.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

using namespace Nuvra::Script;

namespace {

bool sameFields(VariableArray* left, VariableArray* right) {
    if (left->length() != right->length()) {
        return false;
    }
    for (std::uint32_t i = 0; i < left->length(); ++i) {
        if (!equalTexts(left->index(i)->toString(), right->index(i)->toString())) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        return 0;
    }
    const Fuzz::ScriptRun run;
    const TPointer<VariableArray> fields = Extension::CSV::decodeLine(
        String(reinterpret_cast<const char*>(data), static_cast<std::uint32_t>(size)));
    const TPointer<VariableArray> again =
        Extension::CSV::decodeLine(Extension::CSV::encodeLine(fields.get()));
    if (!sameFields(fields.get(), again.get())) {
        std::abort();
    }
    return 0;
}
