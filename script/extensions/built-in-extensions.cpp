#include "script/extensions/built-in-extensions.hpp"

#include "script/extensions/buffer/buffer.hpp"
#include "script/extensions/console/console.hpp"
#include "script/extensions/thread/thread.hpp"
#include "script/runtime/executive/executive.hpp"

namespace Nuvra::Script::Extension {

namespace {

const BuiltInExtension extensions[] = {
    {"Console", Console::initExtension},
    {"Thread", Thread::initExtension},
    {"Buffer", Buffer::initExtension},
};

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
