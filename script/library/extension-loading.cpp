/*
 * Loads script extensions on request, from shared libraries or from the executive's built-in list,
 * and reports those loaded. A require call takes its name from the call, returns at once if that
 * extension is loaded, then tries a library file where allowed and the built-in list last. Both
 * routes push a record onto the executive's extension list and run the entry with it; that list is
 * the shared state that the loaded checks and the script-visible listing read. A failed entry
 * takes its record off again.
 */
#include "script/library/extension-loading.hpp"

#include "base/datastructures/string-functions.hpp"
#include "base/language/error.hpp"
#include "base/system/shell-path.hpp"
#include "script/library/vm-native-call.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/symbol-list.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-object.hpp"
#include "script/runtime/value/variable-string.hpp"
#include "script/runtime/vm/call-procedures.hpp"

#include <dlfcn.h>
#include <memory>

namespace Nuvra::Script {

using Zelo::Kor::Language::Error;
namespace Shell = Zelo::Kor::System::Shell;

namespace {

// Every library exports its entry under this name, with C linkage.
constexpr const char* libraryEntryName = "nuvraScriptExtension";

// Guards the natives here against a context that has no executive attached.
ExecutiveX_& executiveOf(InstructionContext& context) {
    if (context.executive == nullptr) {
        throw Error("virtual machine not started");
    }
    return *context.executive;
}

// Runs the entry into the running program. An entry that fails leaves no record behind, so
// the extension does not count as loaded and a later require tries it again.
void runEntry(InstructionContext& context, ExecutiveX_& executive, ExtensionEntry entry,
              ExecutiveExtension* record, const String& name) {
    if (executive.includeExtensionInit(context, entry, record) == 0) {
        return;
    }
    for (auto* node = executive.extensionList.getHead(); node != nullptr; node = node->next) {
        // Compared by address, since the record lives inside its list node and removal needs the
        // node itself.
        if (&node->value == record) {
            // The finalizer runs while the record still exists; after removeNode the record
            // pointer must not be used.
            if (ExtensionFinalizer finalizer = node->value.finalizer) {
                finalizer();
            }
            executive.extensionList.removeNode(node);
            break;
        }
    }
    throwUnableToOpen(name);
}

// The record is pushed before the entry runs, because the entry receives it to fill in. Setting
// listed makes it visible to getExtensionList.
ExecutiveExtension* newRecord(ExecutiveX_& executive, const String& fileName, const String& name) {
    ExecutiveExtension* record = executive.pushExtension();
    record->fileName = fileName;
    record->name = name;
    record->listed = 1;
    return record;
}

bool requireInternal(InstructionContext& context, ExecutiveX_& executive, const String& name) {
    for (auto* node = executive.internalExtensionList.getHead(); node != nullptr; node = node->next) {
        if (isSameExtensionName(node->value.name, name)) {
            // An empty file name marks an extension that came from no library.
            runEntry(context, executive, node->value.initExtension, newRecord(executive, String(), name),
                     name);
            return true;
        }
    }
    return false;
}

// Compares files rather than names, so a library already loaded under another name is not
// initialised a second time.
bool isLibraryLoaded(const ExecutiveX_& executive, const String& path) {
    for (auto* node = executive.extensionList.getHead(); node != nullptr; node = node->next) {
        if (node->value.fileName == path) {
            return true;
        }
    }
    return false;
}

// unique_ptr does not call its deleter for a null handle, so a failed dlopen never reaches
// dlclose.
struct LibraryClose {
    void operator()(void* library) const noexcept { dlclose(library); }
};

// Owns a library handle from dlopen; it is closed when the owner goes.
using LoadedLibrary = std::unique_ptr<void, LibraryClose>;

// The library's entry, or null when the file does not load or lacks it.
ExtensionEntry loadLibraryEntry(const String& path) {
    // A name without "/" would make the loader search its own directories instead.
    String loadPath = path;
    if (std::string_view(path.data(), path.length()).find('/') == std::string_view::npos) {
        loadPath = "./";
        loadPath += path;
    }
    return reinterpret_cast<ExtensionEntry>(loadLibrarySymbol(loadPath.data(), libraryEntryName));
}

// False means that no such file was found, and the caller may go on to the built-in list. A file
// that is found but does not load, or lacks the entry, throws instead of falling back.
bool requireLibrary(InstructionContext& context, ExecutiveX_& executive, const String& name) {
    String path;
    if (!findOnIncludePath(executive, extensionLibraryName(name), path)) {
        return false;
    }
    if (isLibraryLoaded(executive, path)) {
        return true;
    }
    const ExtensionEntry entry = loadLibraryEntry(path);
    // Checked before newRecord is called, so a library without an entry leaves nothing in the
    // list.
    if (entry == nullptr) {
        throwUnableToOpen(name);
    }
    runEntry(context, executive, entry, newRecord(executive, path, name), name);
    return true;
}

// With searchLibraries false the library search is skipped and only the built-in list is
// consulted. Requiring a loaded extension again does nothing.
template <bool searchLibraries> void require(InstructionContext& context) {
    ExecutiveX_& executive = executiveOf(context);
    const String name = takeNamedCall(context).name;
    if (executive.isExtensionLoaded(name)) {
        return;
    }
    if (searchLibraries && requireLibrary(context, executive, name)) {
        return;
    }
    if (!requireInternal(context, executive, name)) {
        throwUnableToOpen(name);
    }
}

void setText(Variable* object, const char* property, const String& text) {
    object->operatorReferenceOwnProperty(getSymbol(String(property))) = VariableString::newVariable(text);
}

} // namespace

void* loadLibrarySymbol(const char* path, const char* symbol) {
    // RTLD_NOW resolves the library's undefined symbols here, so a missing one fails the load
    // rather than a later call. RTLD_LOCAL keeps its symbols from serving libraries loaded
    // afterwards.
    LoadedLibrary library(dlopen(path, RTLD_NOW | RTLD_LOCAL));
    if (library == nullptr) {
        return nullptr;
    }
    void* found = dlsym(library.get(), symbol);
    if (found != nullptr) {
        // Gives up ownership without closing, which keeps the returned address valid; otherwise
        // the handle is closed on return.
        library.release();
    }
    return found;
}

String extensionLibraryName(const String& name) {
    const String path = Shell::normalizePath(name.data());
    String result = Shell::getFilePathX(path.data());
    result += "nvx-";
    // Only the base name is lowered, the folder keeps its case: "Lib/Foo" gives "Lib/nvx-foo.so".
    result += Zelo::Kor::DataStructures::toLowerCaseAscii(Shell::getFileName(path.data()));
    result += ".so";
    return result;
}

void requireExtension(InstructionContext& context, Variable*) {
    require<true>(context);
}

void requireInternalExtension(InstructionContext& context, Variable*) {
    require<false>(context);
}

void getExtensionList(InstructionContext& context, Variable*) {
    const ExecutiveX_& executive = executiveOf(context);
    const TPointer<VariableArray> list(VariableArray::newVariable());
    for (auto* node = executive.extensionList.getHead(); node != nullptr; node = node->next) {
        const ExecutiveExtension& record = node->value;
        // Skips records that are internal to the executive, such as those pushed for the standard
        // library steps.
        if (record.listed == 0) {
            continue;
        }
        const TPointer<VariableObject> entry(VariableObject::newVariable());
        setText(entry.get(), "fileName", record.fileName);
        setText(entry.get(), "name", record.name);
        setText(entry.get(), "info", record.info);
        // Indexing at the current length creates the next slot, so this appends.
        list->index(list->length()) = entry.get();
    }
    // The list is pushed first because the return instruction hands the pushed value to the
    // caller.
    context.push(list.get());
    instructionReturn(&context, nullptr);
}

void registerExtensionNatives(ExecutiveX_* executive) {
    executive->setNativeVmFunction("Script.requireExtension", requireExtension, nullptr);
    executive->setNativeVmFunction("Script.requireInternalExtension", requireInternalExtension, nullptr);
    executive->setNativeVmFunction("Script.getExtensionList", getExtensionList, nullptr);
}

} // namespace Nuvra::Script
