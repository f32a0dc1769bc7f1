/*
 * Checks how a command line text becomes words and how the process's own arguments are read back.
 * One table of texts runs through both the two-pass splitter with its separate unescaping step and
 * the one-call splitArguments, so the two must agree. Element zero is counted but belongs to the
 * executable path, which is why parsed words start at index 1.
 */
#include "base/system/command-line.hpp"

#include <gtest/gtest.h>

#include <limits.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Zelo::Kor::Application;

namespace {

// The stored words exactly as the splitter copies them, through the two-pass interface.
std::vector<std::string> storedWords(const char* text) {
    std::uint32_t count = 0;
    // The first pass only counts, so no array is needed yet; the second fills one of exactly that
    // size.
    splitCommandLine(false, text, count, nullptr);
    std::vector<char*> argv(count, nullptr);
    std::uint32_t stored = 0;
    splitCommandLine(true, text, stored, argv.data());
    EXPECT_EQ(stored, count);
    std::vector<std::string> words;
    for (std::uint32_t i = 1; i < count; ++i) {
        unescapeArgument(argv[i]);
        words.emplace_back(argv[i]);
        delete[] argv[i];
    }
    return words;
}

} // namespace

// A word that begins with a quote ends at the closing one, so "ab"cd is two words, while x"y z"w
// stays one. Backslashes matter only before a quote: two become one and the quote still opens,
// while a single one makes the quote literal.
TEST(CommandLine, QuotingRules) {
    using Words = std::vector<std::string>;
    struct Case {
        const char* text;
        Words words;
    } cases[] = {
        {"prog a \"b c\" d", Words{"prog", "a", "b c", "d"}},
        {"\"/x y/prog\" -v", Words{"/x y/prog", "-v"}},
        {"a\\\"b", Words{"a\"b"}},
        {"a\\\\\"b c\"", Words{"a\\b c"}},
        {"a\\\\\\\\\"b\"", Words{"a\\\\b"}},
        {"\"ab\"cd", Words{"ab", "cd"}},
        {"a\\b", Words{"a\\b"}},
        {"p x\\", Words{"p", "x\\"}},
        {"p x\\y", Words{"p", "x\\y"}},
        {"  \t lead\ttrail \t ", Words{"lead", "trail"}},
        {"\"open quote runs on", Words{"open quote runs on"}},
        {"a\\ b", Words{"a\\ b"}},
        {"\"a\\\"b\"", Words{"a\"b"}},
        {"x\"y z\"w v", Words{"xy zw", "v"}},
        {"", Words{}},
        {"   ", Words{}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(storedWords(c.text), c.words) << c.text;
        EXPECT_EQ(splitArguments(c.text), c.words) << c.text;
    }
}

TEST(CommandLine, StoredWordsKeepTheirQuoting) {
    std::uint32_t count = 0;
    char* argv[5] = {};
    splitCommandLine(true, "a \"b c\"d e\\\"", count, argv);
    // Four words plus element zero.
    ASSERT_EQ(count, 5u);
    EXPECT_STREQ(argv[1], "a");
    EXPECT_STREQ(argv[2], "\"b c\"");
    EXPECT_STREQ(argv[3], "d");
    EXPECT_STREQ(argv[4], "e\\\"");
    for (char* word : argv)
        delete[] word;
    splitCommandLine(false, "one two three", count, nullptr);
    EXPECT_EQ(count, 4u);
}

TEST(CommandLine, ElementZeroIsTheExecutablePath) {
    int argc = 0;
    char** argv = nullptr;
    getArgcArgv(argc, argv);
    char exe[PATH_MAX] = {};
    // readlink adds no terminator; the zeroed buffer and the byte held back supply it.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof(exe) - 1), 0);
    std::vector<std::string> expected = testing::internal::GetArgvs();
    ASSERT_EQ(argc, static_cast<int>(expected.size()));
    EXPECT_STREQ(argv[0], exe);
    for (int i = 1; i < argc; ++i)
        EXPECT_EQ(argv[i], expected[i]);
    EXPECT_EQ(argv[argc], nullptr);
    freeArgcArgv(argc, argv);
}
