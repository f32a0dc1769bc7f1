/*
 * Follows extensions from registration through loading to the list that scripts can read. Small
 * entry functions stand for the ways an entry can behave: it succeeds, throws, compiles broken
 * code, reads its arguments or requires another extension. registerTestExtensions must run first
 * in an executive; scripts then call the require functions, and the tests compare results, error
 * texts and run counters. Shared libraries take a second path, in which extensionLibraryName turns
 * the requested name into a file name that is opened as given or along the include path.
 */
#include "script/extensions/built-in-extensions.hpp"
#include "script/extensions/extension-contract.hpp"
#include "script/library/extension-loading.hpp"
#include "tests/base/stream/temporary-folder.hpp"
#include "tests/script/library/library-fixture.hpp"

namespace ExtensionTest {
namespace {

using namespace LibraryTest;
using namespace Nuvra::Script::Extension;

// Each thread has its own counters, so they must be read on the thread that ran the entries.
// registerTestExtensions sets them to zero there.
thread_local int counterRuns = 0;
thread_local int failingRuns = 0;
thread_local int failingFinalized = 0;

// An entry names its record and then compiles set-up code, which here defines a global that
// scripts can look for.
void counterEntry(ExecutiveX_* executive, ExecutiveExtension* record) {
    ++counterRuns;
    nameExtension(record, "Counter");
    executive->compileStringX("var Counter={};");
}

// The name and the finalizer are set before the throw, so the record is already partly filled when
// loading fails and the loader has something to undo.
void failingEntry(ExecutiveX_*, ExecutiveExtension* record) {
    ++failingRuns;
    nameExtension(record, "Failing");
    record->finalizer = [] { ++failingFinalized; };
    throw Zelo::Kor::Language::Error("broken");
}

// Fails differently from failingEntry: the entry throws nothing itself, but the code it hands over
// does not parse.
void badSetupEntry(ExecutiveX_* executive, ExecutiveExtension* record) {
    nameExtension(record, "BadSetup");
    executive->compileStringX("var = ;");
}

// Set-up code runs inside the require call, which hands it the argument array.
void argumentsEntry(ExecutiveX_* executive, ExecutiveExtension* record) {
    nameExtension(record, "Arguments");
    executive->compileStringX("var ArgumentsSeen=arguments.length+':'+arguments[0];");
}

// Its set-up line requires another extension, which the list then shows as the newer one.
void dependentEntry(ExecutiveX_* executive, ExecutiveExtension* record) {
    nameExtension(record, "Dependent");
    executive->compileStringX("Script.requireExtension(\"Counter\");");
    executive->compileStringX("var Dependent={};");
}

// Registering only makes the names known. No entry runs until a script requires it, so the
// extension list is still empty afterwards.
void registerTestExtensions(ExecutiveX_* executive) {
    counterRuns = 0;
    failingRuns = 0;
    failingFinalized = 0;
    registerBuiltInExtensions(executive);
    executive->registerInternalExtension(counterEntry, String("Counter"));
    executive->registerInternalExtension(failingEntry, String("Failing"));
    executive->registerInternalExtension(badSetupEntry, String("BadSetup"));
    executive->registerInternalExtension(dependentEntry, String("Dependent"));
    executive->registerInternalExtension(argumentsEntry, String("Arguments"));
}

// Ends in a return, so other statements go in front of it. Each name is followed by a comma: an
// empty list gives "" and a single entry gives "Counter,".
const std::string listNames =
    "var l=Script.getExtensionList(), s=''; for (var i=0; i<l.length; i++) s+=l[i].name+','; return s;";

// The text of a top-level return in the source, or the error that stopped it.
std::string outcome(const std::string& source) {
    return run(source).text();
}

TEST(ExtensionLibraryName, FolderPartKeptAndBaseNameLowered) {
    // Backslashes become slashes and the folder keeps its case, while the base name gets the
    // prefix, the ending and small letters. Only ASCII letters are lowered: the two bytes of
    // "\xc3\x84" stay and the Z after them becomes z. An empty base name is not refused, so "dir/"
    // gives "dir/nvx-.so".
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"Foo", "nvx-foo.so"},
        {"lib\\Foo", "lib/nvx-foo.so"},
        {"/opt/ext/BaR", "/opt/ext/nvx-bar.so"},
        {"a/b\\C_D-9", "a/b/nvx-c_d-9.so"},
        {"\xc3\x84Z", "nvx-\xc3\x84z.so"},
        {"dir/", "dir/nvx-.so"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(str(extensionLibraryName(String(c.name))), c.file) << c.name;
    }
}

TEST(RequireExtension, LoadsOnceWithoutRegardToCase) {
    inExecutive([] {
        registerTestExtensions(&getExecutive());
        // Three spellings through two functions lead to one run of the entry, so both functions
        // must consult the same record of what is loaded.
        EXPECT_EQ(outcome("Script.requireExtension('counter'); Script.requireExtension('COUNTER');"
                          "Script.requireInternalExtension('Counter'); return Script.isObject(Counter);"),
                  "true");
        EXPECT_EQ(counterRuns, 1);
        EXPECT_TRUE(getExecutive().isExtensionLoaded(String("cOUNTEr")));
        EXPECT_EQ(outcome(listNames), "Counter,");
    });
}

TEST(RequireExtension, SetUpCodeReadsTheArgumentArray) {
    inExecutive([] {
        registerTestExtensions(&getExecutive());
        // `arguments` is the array passed as second argument, not the argument list of the require
        // call itself, which would give "2:Arguments".
        EXPECT_EQ(outcome("Script.requireExtension('Arguments', [7, 8]); return ArgumentsSeen;"), "2:7");
    });
}

TEST(RequireExtension, ListsNewestFirstAndNeverTheLibrarySetUp) {
    inExecutive([] {
        registerTestExtensions(&getExecutive());
        EXPECT_EQ(outcome(listNames), "");
        // Dependent is listed before its set-up code runs, so Counter, loaded from inside that
        // code, counts as newer. Adding the record only after set-up would swap the two.
        EXPECT_EQ(
            outcome("Script.requireExtension('Console'); Script.requireExtension('Dependent');" + listNames),
            "Counter,Dependent,Console,");
    });
}

TEST(RequireExtension, ListEntriesCarryFileNameNameAndInfo) {
    inExecutive([] {
        registerTestExtensions(&getExecutive());
        // A built-in extension comes from no file, so its file name is empty. The name is the one
        // the entry set, "Console", not the spelling "console" used in the call.
        EXPECT_EQ(outcome("Script.requireExtension('console'); var e=Script.getExtensionList()[0];"
                          "return '['+e.fileName+']['+e.name+']['+e.info+']';"),
                  "[][Console][" + str(extensionInfo("Console")) + "]");
        EXPECT_EQ(str(extensionInfo("Console")).rfind("Console\r\n\r\n", 0), 0u);
    });
}

TEST(RequireExtension, FailingEntryLeavesNothingLoaded) {
    inExecutive([] {
        registerTestExtensions(&getExecutive());
        // The message quotes the name as the caller spelled it, and the entry's own error text
        // "broken" does not reach the script.
        EXPECT_EQ(thrownBy("Script.requireExtension('Failing');"), "Unable to open \"Failing\"\n");
        EXPECT_FALSE(getExecutive().isExtensionLoaded(String("Failing")));
        EXPECT_EQ(thrownBy("Script.requireInternalExtension('failing');"), "Unable to open \"failing\"\n");
        EXPECT_EQ(failingRuns, 2) << "a failed extension is tried again";
        EXPECT_EQ(failingFinalized, 2) << "what a failed entry set up is reset with its record";
        EXPECT_EQ(thrownBy("Script.requireExtension('BadSetup');"), "Unable to open \"BadSetup\"\n");
        // Neither the throwing entry nor the one with broken set-up code may leave a record
        // behind, even though both had already named theirs.
        EXPECT_EQ(outcome(listNames), "");
        EXPECT_EQ(outcome("Script.requireExtension('Counter');" + listNames), "Counter,")
            << "the executive stays usable";
    });
}

TEST(RequireExtension, RefusesUnknownNamesAndNonStrings) {
    inExecutive([] {
        registerTestExtensions(&getExecutive());
        // An unknown name and a name that is not a string are told apart by their messages. Null
        // is refused like a number, even when an argument array follows.
        const struct {
            const char* call;
            const char* message;
        } cases[] = {
            {"Script.requireExtension('Nothing');", "Unable to open \"Nothing\"\n"},
            {"Script.requireInternalExtension('Nothing');", "Unable to open \"Nothing\"\n"},
            {"Script.requireExtension(1);", "invalid arguments"},
            {"Script.requireInternalExtension();", "invalid arguments"},
            {"Script.requireExtension(null, []);", "invalid arguments"},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(thrownBy(c.call), c.message) << c.call;
        }
    });
}

TEST(RequireExtension, LoadsLibraryAsNamedOrAlongTheIncludePath) {
    // The folder is a macro that the build must define as a string. quoted() turns it into a
    // script literal.
    const std::string folder = TAVRIN_EXTENSION_LIBRARIES;
    inExecutive([&] {
        registerTestExtensions(&getExecutive());
        // The internal function fails for a name that only a library provides. The general one
        // fails too until the include path is set, and that earlier failure must not block the
        // later success.
        EXPECT_EQ(thrownBy("Script.requireInternalExtension('Sample');"), "Unable to open \"Sample\"\n");
        EXPECT_EQ(thrownBy("Script.requireExtension('Sample');"), "Unable to open \"Sample\"\n");
        EXPECT_EQ(outcome("Script.setIncludePath(" + quoted(folder) +
                          "); Script.requireExtension('Sample');"
                          "return Sample.twice(21);"),
                  "42");
        // The file name shows where the library was found: the include folder joined with the name
        // derived from 'Sample'.
        EXPECT_EQ(outcome("var e=Script.getExtensionList()[0]; return e.fileName+' '+e.name;"),
                  folder + "/nvx-sample.so Sample");
        // Another spelling leads to the library already loaded, so its load counter stays at 1.
        EXPECT_EQ(outcome("Script.requireExtension('SAMPLE'); return SampleLoads;"), "1");
        EXPECT_EQ(outcome("var a=[]; return Sample.twice.apply(null, a)+' '+a.length;"), "NaN 0")
            << "a missing argument reads as undefined without growing the caller's array";
    });
    // A fresh executive starts with nothing loaded and no include path set by the script. The name
    // now carries its folder, so the library is found without one.
    inExecutive([&] {
        registerTestExtensions(&getExecutive());
        EXPECT_EQ(outcome("Script.requireExtension(" + quoted(folder + "/sample") +
                          ");"
                          "Script.requireExtension(" +
                          quoted(folder + "/sample") +
                          ");"
                          "return SampleLoads+' '+Sample.twice(2);"),
                  "1 4")
            << "the same library file is loaded once";
    });
}

TEST(RequireExtension, UnloadableLibraryFails) {
    const TemporaryFolder folder;
    // The file is called what extensionLibraryName makes of "Broken", so the lookup finds it and
    // the failure comes from opening it. The message still quotes the requested name with its
    // folder, not the file name.
    folder.write("nvx-broken.so", "not a library");
    const std::string name = folder.path("Broken");
    inExecutive([&] {
        registerTestExtensions(&getExecutive());
        EXPECT_EQ(thrownBy("Script.requireExtension(" + quoted(name) + ");"),
                  "Unable to open \"" + name + "\"\n");
        EXPECT_EQ(outcome(listNames), "");
    });
}

TEST(BuiltInExtensions, RegisteredInTableOrder) {
    // front() needs a table with at least one entry, so the test stops here if it is empty.
    ASSERT_FALSE(builtInExtensions().empty());
    EXPECT_STREQ(builtInExtensions().front().name, "Console");
}

} // namespace
} // namespace ExtensionTest
