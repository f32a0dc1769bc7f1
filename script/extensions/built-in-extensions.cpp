/*
 * Keeps one table that pairs the name of each built-in extension with its entry function, and
 * serves it in two ways: as a read-only span, or by handing the rows to an executive one after
 * another. Both follow the order of the rows. Where the entries of Pixel32, Crypt and OpenSSL come
 * from is settled by a macro when the program is built, so the table itself reads the same in
 * either build.
 */
#include "script/extensions/built-in-extensions.hpp"
#include "script/extensions/application/application.hpp"
#include "script/extensions/base64/base64.hpp"
#include "script/extensions/buffer/buffer.hpp"
#include "script/extensions/console/console.hpp"
#include "script/extensions/csv/csv.hpp"
#include "script/extensions/date-time/date-time.hpp"
#include "script/extensions/file/file.hpp"
#include "script/extensions/http/http.hpp"
#include "script/extensions/json/json.hpp"
#include "script/extensions/math/math.hpp"
#include "script/extensions/md5/md5.hpp"
#include "script/extensions/random/random.hpp"
#include "script/extensions/sha256/sha256.hpp"
#include "script/extensions/sha512/sha512.hpp"
#include "script/extensions/shell-find/shell-find.hpp"
#include "script/extensions/shell/shell.hpp"
#include "script/extensions/socket/socket.hpp"
#include "script/extensions/thread/thread.hpp"
#include "script/extensions/url/url.hpp"
#include "script/runtime/executive/executive.hpp"

// The extensions that need OpenSSL or libpng: the test host takes them from a module that it
// loads when a script first requires one of them.
#ifdef NUVRA_OUTSIDE_EXTENSIONS_MODULE
#include "tools/outside-extensions.hpp"
// The row for Crypt becomes Outside::Crypt here, so this build names no function of the three
// extensions directly. Whatever stands behind that name must convert to ExtensionEntry.
#define NUVRA_OUTSIDE_ENTRY(name) Outside::name
#else
#include "script/extensions/crypt/crypt.hpp"
#include "script/extensions/openssl/openssl.hpp"
#include "script/extensions/pixel32/pixel32.hpp"
// Here the same row becomes Crypt::initExtension, the function itself, which ties the program to
// the libraries those extensions need.
#define NUVRA_OUTSIDE_ENTRY(name) name::initExtension
#endif

namespace Nuvra::Script::Extension {

namespace {

// One row per extension, in the order hosts register them.
// clang-format off
const BuiltInExtension extensions[] = {
    {"Console", Console::initExtension},
    {"Application", Application::initExtension},
    {"Thread", Thread::initExtension},
    {"Buffer", Buffer::initExtension},
    {"DateTime", DateTime::initExtension},
    {"Math", Math::initExtension},
    {"File", File::initExtension},
    {"ShellFind", ShellFind::initExtension},
    {"Shell", Shell::initExtension},
    {"Base64", Base64::initExtension},
    {"CSV", CSV::initExtension},
    {"JSON", JSON::initExtension},
    {"MD5", MD5::initExtension},
    {"Random", Random::initExtension},
    {"SHA256", SHA256::initExtension},
    {"SHA512", SHA512::initExtension},
    {"Socket", Socket::initExtension},
    {"URL", URL::initExtension},
    {"HTTP", HTTP::initExtension},
    {"Pixel32", NUVRA_OUTSIDE_ENTRY(Pixel32)},
    {"Crypt", NUVRA_OUTSIDE_ENTRY(Crypt)},
    {"OpenSSL", NUVRA_OUTSIDE_ENTRY(OpenSSL)},
};
// clang-format on

} // namespace

std::span<const BuiltInExtension> builtInExtensions() {
    // The span takes its length from the array, so a new row needs no count changed. The array
    // lives as long as the program, so callers may keep the span.
    return extensions;
}

void registerBuiltInExtensions(ExecutiveX_* executive) {
    for (const BuiltInExtension& extension : extensions) {
        // This passes the entry on without calling it.
        executive->registerInternalExtension(extension.entry, String(extension.name));
    }
}

} // namespace Nuvra::Script::Extension
