// The test host's module of the extensions that need OpenSSL or libpng. It binds to the runtime
// inside the host, which exports it, and to the system's shared OpenSSL and libpng.

#include "tools/outside-extensions-module.hpp"

#include "script/extensions/crypt/crypt.hpp"
#include "script/extensions/openssl/openssl.hpp"
#include "script/extensions/pixel32/pixel32.hpp"

#include <cstring>
#include <type_traits>

namespace {

using namespace Nuvra::Script;

struct NamedEntry {
    const char* name;
    ExtensionEntry entry;
};

const NamedEntry entries[] = {
    {"Pixel32", Extension::Pixel32::initExtension},
    {"Crypt", Extension::Crypt::initExtension},
    {"OpenSSL", Extension::OpenSSL::initExtension},
};

} // namespace

extern "C" ExtensionEntry nuvraOutsideExtensionEntry(const char* name) {
    for (const NamedEntry& named : entries) {
        if (std::strcmp(named.name, name) == 0) {
            return named.entry;
        }
    }
    return nullptr;
}

static_assert(std::is_same_v<decltype(&nuvraOutsideExtensionEntry),
                             Nuvra::Script::Extension::Outside::OutsideEntryLookup>);
