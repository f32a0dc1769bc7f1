/*
 * Forwards three extension entries to a module loaded at run time. Each public function hands its
 * own name to one shared helper, which asks the module for the entry under that name and calls it
 * with the same arguments.
 */
#include "tools/outside-extensions.hpp"

#include "base/language/error.hpp"
#include "base/system/shell-path.hpp"
#include "script/library/extension-loading.hpp"
#include "tools/outside-extensions-module.hpp"

namespace Nuvra::Script::Extension::Outside {

namespace {

// The module's look-up of entries, or null when the module does not load.
OutsideEntryLookup loadLookup() {
    String path = Zelo::Kor::System::Shell::getPathExecutable();
    path += "/";
    path += outsideModuleFileName;
    return reinterpret_cast<OutsideEntryLookup>(loadLibrarySymbol(path.data(), outsideLookupName));
}

void runEntry(const char* name, ExecutiveX_* executive, ExecutiveExtension* record) {
    // The static runs the load once, on the first call for whichever extension, and keeps a null
    // result too, so a failed load is not tried again in this process.
    static const OutsideEntryLookup lookup = loadLookup();
    const ExtensionEntry entry = lookup != nullptr ? lookup(name) : nullptr;
    if (entry == nullptr) {
        throw Zelo::Kor::Language::Error("extension module not loaded");
    }
    entry(executive, record);
}

} // namespace

void Pixel32(ExecutiveX_* executive, ExecutiveExtension* record) {
    runEntry("Pixel32", executive, record);
}

void Crypt(ExecutiveX_* executive, ExecutiveExtension* record) {
    runEntry("Crypt", executive, record);
}

void OpenSSL(ExecutiveX_* executive, ExecutiveExtension* record) {
    runEntry("OpenSSL", executive, record);
}

} // namespace Nuvra::Script::Extension::Outside
