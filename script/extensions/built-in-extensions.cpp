#include "script/extensions/built-in-extensions.hpp"

#include "script/extensions/console/console.hpp"
#include "script/extensions/csv/csv.hpp"
#include "script/extensions/date-time/date-time.hpp"
#include "script/extensions/json/json.hpp"
#include "script/extensions/math/math.hpp"
#include "script/extensions/random/random.hpp"
#include "script/runtime/executive/executive.hpp"

namespace Nuvra::Script::Extension {

namespace {

// One row per extension, in the order hosts register them.
// clang-format off
const BuiltInExtension extensions[] = {
    {"Console", Console::initExtension},
    {"DateTime", DateTime::initExtension},
    {"Math", Math::initExtension},
    {"CSV", CSV::initExtension},
    {"JSON", JSON::initExtension},
    {"Random", Random::initExtension},
};
// clang-format on

} // namespace

std::span<const BuiltInExtension> builtInExtensions() {
    return extensions;
}

void registerBuiltInExtensions(ExecutiveX_* executive) {
    for (const BuiltInExtension& extension : extensions) {
        executive->registerInternalExtension(extension.entry, String(extension.name));
    }
}

} // namespace Nuvra::Script::Extension
