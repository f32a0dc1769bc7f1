/*
 * Starts an executive with a chosen argument vector and checks, through script expressions, what
 * `Application` reports about the command line and the running program. Both tests go through
 * withArguments, which builds the vector, starts the executive, loads the extension, runs the
 * checks and ends the executive. Expected paths are read from /proc/self/exe, so the results don't
 * depend on where the test program lies.
 */
#include "script/extensions/built-in-extensions.hpp"
#include "tests/script/library/library-fixture.hpp"

#include <filesystem>

namespace ApplicationTest {
namespace {

using namespace LibraryTest;

template <typename Body> void withArguments(std::vector<std::string> arguments, Body&& body) {
    Testing::inScriptThread([&] {
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            // The pointers borrow the strings' own storage, so `arguments` must stay unchanged
            // while the executive can read them.
            argv.push_back(argument.data());
        }
        const auto count = static_cast<std::int32_t>(argv.size());
        ASSERT_TRUE(initExecutive(count, count == 0 ? nullptr : argv.data(),
                                  Nuvra::Script::Extension::registerBuiltInExtensions));
        ASSERT_EQ(run("Script.requireExtension('Application');").error, "");
        body();
        endExecutive();
    });
}

std::string folderOfThisProgram() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

// The worker thread's form: no arguments at all.
TEST(Application, WithoutArgumentsTheExecutableIsThisProgram) {
    withArguments({}, [] {
        EXPECT_EQ(evaluate("Application.getCmdN()"), "0");
        EXPECT_EQ(evaluate("Application.arguments.length"), "0");
        EXPECT_EQ(evaluate("typeof(Application.getCmdS(0))"), "undefined");
        EXPECT_EQ(evaluate("Application.getExecutable()"),
                  std::filesystem::read_symlink("/proc/self/exe").string());
        EXPECT_EQ(evaluate("Application.getPathExecutable()"), folderOfThisProgram());
    });
}

// Argument 0 gives only its file name, whichever separator it was written with.
TEST(Application, ExecutableTakesTheFileNameOfArgumentZero) {
    const char* cases[][2] = {
        {"tool", "tool"},
        {"/usr/local/bin/tool", "tool"},
        {"relative/dir/tool", "tool"},
        {"C:\\Program Files\\Tavrin\\tool.exe", "tool.exe"},
        {"mixed\\dir/tool", "tool"},
    };
    for (const auto& c : cases) {
        withArguments({c[0], "-a", "b"}, [&] {
            // Only the file name comes from argument 0; the folder is that of the running program.
            // "/usr/local/bin/tool" therefore gives this folder plus "/tool", while getCmdS(0)
            // returns the text unchanged. The count includes argument 0 and `arguments` leaves it
            // out, hence "3 -a|b".
            EXPECT_EQ(evaluate("Application.getExecutable()"), folderOfThisProgram() + "/" + c[1]) << c[0];
            EXPECT_EQ(evaluate("Application.getCmdS(0)"), c[0]);
            EXPECT_EQ(evaluate("Application.getCmdN() + ' ' + Application.arguments.join('|')"), "3 -a|b");
        });
    }
}

} // namespace
} // namespace ApplicationTest
