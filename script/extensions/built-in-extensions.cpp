#include "script/extensions/built-in-extensions.hpp"

#include "script/extensions/buffer/buffer.hpp"
#include "script/extensions/console/console.hpp"
#include "script/extensions/http/http.hpp"
#include "script/extensions/socket/socket.hpp"
#include "script/extensions/url/url.hpp"
#include "script/runtime/executive/executive.hpp"

namespace Nuvra::Script::Extension {

namespace {

const BuiltInExtension extensions[] = {
    {"Console", Console::initExtension},
    {"Buffer", Buffer::initExtension},
    {"Socket", Socket::initExtension},
    {"URL", URL::initExtension},
    {"HTTP", HTTP::initExtension},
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
