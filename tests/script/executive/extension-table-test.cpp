/*
 * Checks two helpers for naming extensions and functions: the executive's tables of registered and
 * loaded extensions, and parseDottedName, which splits a declaration such as "A.f(a,b)" into
 * segments and parameters. The table tests need an executive but no started machine, so they do
 * not call initExecutive. The parser tests need neither and run without a script thread.
 */
#include "executive-fixture.hpp"

#include "script/runtime/executive/dotted-name.hpp"

namespace ExecutiveTest {
namespace {

// Two empty functions whose addresses tell the registrations apart; neither is called.
void entryOne(ExecutiveX_*, ExecutiveExtension*) {}
void entryTwo(ExecutiveX_*, ExecutiveExtension*) {}

TEST(ExtensionTable, RegisteringAgainUnderAnyCaseReplacesTheEntry) {
    inScriptThread([] {
        ExecutiveX_& executive = getExecutive();
        executive.registerInternalExtension(entryOne, String("Console"));
        executive.registerInternalExtension(entryOne, String("File"));
        // Matches "Console" without regard to case. The entry keeps its spelling and its place at
        // the end of the list, and just its function changes, hence "File", "Console" below and
        // not the reverse.
        executive.registerInternalExtension(entryTwo, String("cONSOLE"));
        std::vector<std::string> names;
        for (auto* node = executive.internalExtensionList.getHead(); node != nullptr; node = node->next) {
            names.push_back(textOf(node->value.name));
            EXPECT_EQ(node->value.initExtension, names.back() == "Console" ? entryTwo : entryOne);
        }
        EXPECT_EQ(names, (std::vector<std::string>{"File", "Console"})) << "newest registration first";
    });
}

TEST(ExtensionTable, LoadedNamesCompareWithoutAsciiCaseOnly) {
    inScriptThread([] {
        ExecutiveX_& executive = getExecutive();
        ExecutiveExtension::setExtensionName(executive.pushExtension(), String("Sha256[x]"));
        const struct {
            const char* name;
            bool loaded;
        } cases[] = {
            {"Sha256[x]", true},  {"SHA256[X]", true}, {"sha256[x]", true},
            {"sha256{x}", false}, // "[" and "{" differ by the case bit but are no letters
            {"sha256[x", false},  {"", false},
        };
        // The name has to match in full: "sha256[x" lacks one character, and the empty name
        // matches no loaded extension.
        for (const auto& c : cases) {
            EXPECT_EQ(executive.isExtensionLoaded(String(c.name)), c.loaded) << c.name;
        }
    });
}

TEST(DottedName, SplitsSegmentsAndParameters) {
    // Dots separate segments before the parenthesis but not after it, so "a.b" stays one
    // parameter. Blanks around parameters are dropped, "()" gives no parameter, and a missing
    // closing parenthesis is accepted.
    const struct {
        const char* text;
        std::vector<std::string> segments;
        std::vector<std::string> parameters;
    } cases[] = {
        {"print", {"print"}, {}},
        {"print(x)", {"print"}, {"x"}},
        {"Shell.fileGetContents(file)", {"Shell", "fileGetContents"}, {"file"}},
        {"Pixel32.Pixel.prototype.getR()", {"Pixel32", "Pixel", "prototype", "getR"}, {}},
        {"A.f( a , b,c)", {"A", "f"}, {"a", "b", "c"}},
        {"A.f(a.b", {"A", "f"}, {"a.b"}},
    };
    for (const auto& c : cases) {
        DottedName name;
        ASSERT_TRUE(parseDottedName(c.text, name)) << c.text;
        std::vector<std::string> segments, parameters;
        for (const String& s : name.segments) {
            segments.push_back(textOf(s));
        }
        for (const String& s : name.parameters) {
            parameters.push_back(textOf(s));
        }
        EXPECT_EQ(segments, c.segments) << c.text;
        EXPECT_EQ(parameters, c.parameters) << c.text;
    }
}

TEST(DottedName, RefusesEmptySegments) {
    // The parenthesis ends the name, so "(x)" has an empty first segment and "a.(x)" an empty last
    // one.
    for (const char* text : {"", ".a", "a..b", "a.", "(x)", "a.(x)"}) {
        DottedName name;
        EXPECT_FALSE(parseDottedName(text, name)) << text;
    }
    DottedName name;
    EXPECT_FALSE(parseDottedName(nullptr, name));
}

} // namespace
} // namespace ExecutiveTest
