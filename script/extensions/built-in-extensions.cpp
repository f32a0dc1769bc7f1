#include "script/extensions/built-in-extensions.hpp"

#include "script/extensions/buffer/buffer.hpp"
#include "script/extensions/console/console.hpp"
#include "script/extensions/file/file.hpp"
#include "script/extensions/shell-find/shell-find.hpp"
#include "script/extensions/shell/shell.hpp"
#include "script/runtime/executive/executive.hpp"

namespace Nuvra::Script::Extension {

namespace {

const BuiltInExtension extensions[] = {
    {"Console", Console::initExtension},
    {"Buffer", Buffer::initExtension},
    {"File", File::initExtension},
    {"ShellFind", ShellFind::initExtension},
    {"Shell", Shell::initExtension},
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
