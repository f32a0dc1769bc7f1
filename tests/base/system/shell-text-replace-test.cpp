/*
 * Checks replacing text from one file into another, for char, 16-bit and 32-bit units. Each test
 * writes its input into a temporary folder, builds the pairs, runs the service and compares files
 * byte by byte. The helpers widen the same plain text for pairs and for file contents, so one
 * wording serves every width. Refused calls are judged by their answer and by what they leave on
 * disk.
 */
#include "base/system/shell-text-replace.hpp"
#include "tests/base/stream/temporary-folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Zelo::Kor::System;
using Zelo::Kor::DataStructures::TString;

namespace {

// Turns each char into one unit of T. Empty text takes the default string, because data() of an
// empty vector may be null.
template <typename T> TString<T> unitsOf(const std::string& text) {
    std::vector<T> units(text.begin(), text.end());
    return units.empty() ? TString<T>() : TString<T>(units.data(), std::uint32_t(units.size()));
}

// Indexing at the current length is what appends the new pair, and its elements grow the same way.
// A list with one text therefore leaves a pair of one element.
template <typename T> void addPair(Shell::ReplacementPairs<T>& pairs, std::vector<std::string> texts) {
    auto& pair = pairs.index(pairs.getLength());
    for (std::uint32_t i = 0; i < texts.size(); ++i) {
        pair.index(i) = unitsOf<T>(texts[i]);
    }
}

// Gives the units as they lie in memory, in the machine's byte order: the 11 characters of "a
// cat\r\ncats" become 22 bytes as unsigned short.
template <typename T> std::string bytesOf(const std::string& text) {
    std::vector<T> units(text.begin(), text.end());
    return std::string(reinterpret_cast<const char*>(units.data()), units.size() * sizeof(T));
}

TEST(ShellFileReplaceText, CopyTable) {
    struct Case {
        std::string input;
        std::vector<std::vector<std::string>> pairs;
        // Limit on the length of a piece. In "xxcat" the word cat fills places 3 to 5, so a limit
        // of 3 cuts through it.
        std::uint32_t maximum;
        std::string output;
    } cases[] = {
        {"a cat\r\ncats", {{"cat", "dog"}}, 1024, "a dog\r\ndogs"},
        // Pairs apply in order; a pair with one element deletes its text.
        {"abxab\nba\n", {{"a", "b"}, {"b", "c"}, {"x"}}, 1024, "cccc\ncc\n"},
        {"abcdefgh\n", {}, 3, "abcdefgh\n"},
        // A text split over two pieces of an overlong line is not found.
        {"xxcat\n", {{"cat", "dog"}}, 3, "xxcat\n"},
    };
    // The second case runs "abxab" to "bbxbb", then "ccxcc", then "cccc": later pairs see what
    // earlier ones wrote.
    for (const Case& c : cases) {
        TemporaryFolder folder;
        std::string input = folder.write("in.txt", c.input);
        std::string output = folder.path("out/sub/result.txt");
        Shell::ReplacementPairs<char> pairs;
        for (const auto& pair : c.pairs) {
            addPair<char>(pairs, pair);
        }
        ASSERT_TRUE(Shell::fileReplaceText(input.c_str(), output.c_str(), pairs, c.maximum)) << c.input;
        EXPECT_EQ(TemporaryFolder::read(output), c.output) << c.input;
    }
}

TEST(ShellFileReplaceText, WideFormsWriteTheSameUnits) {
    TemporaryFolder folder;
    std::string input16 = folder.write("in16", bytesOf<unsigned short>("a cat\r\ncats"));
    std::string input32 = folder.write("in32", bytesOf<unsigned int>("a cat\r\ncats"));
    Shell::ReplacementPairs<unsigned short> pairs16;
    addPair<unsigned short>(pairs16, {"cat", "dog"});
    Shell::ReplacementPairs<unsigned int> pairs32;
    addPair<unsigned int>(pairs32, {"cat", "dog"});
    ASSERT_TRUE(Shell::fileReplaceTextUtf16(input16.c_str(), folder.path("out16").c_str(), pairs16, 1024));
    ASSERT_TRUE(Shell::fileReplaceTextUtf32(input32.c_str(), folder.path("out32").c_str(), pairs32, 1024));
    EXPECT_EQ(TemporaryFolder::read(folder.path("out16")), bytesOf<unsigned short>("a dog\r\ndogs"));
    EXPECT_EQ(TemporaryFolder::read(folder.path("out32")), bytesOf<unsigned int>("a dog\r\ndogs"));
}

TEST(ShellFileReplaceText, RefusesWhatWouldNeverEndOrDestroyItsInput) {
    TemporaryFolder folder;
    std::string input = folder.write("in.txt", "abc\n");
    // The output has content beforehand, so a call that opened it before refusing would show as
    // lost text.
    std::string output = folder.write("out.txt", "untouched");
    Shell::ReplacementPairs<char> good;
    addPair<char>(good, {"a", "b"});
    // With a limit of 0 no piece could ever take in a unit.
    EXPECT_FALSE(Shell::fileReplaceText(input.c_str(), output.c_str(), good, 0));

    Shell::ReplacementPairs<char> emptyFind;
    // An empty text is found at every place, so replacing it would make no headway.
    addPair<char>(emptyFind, {"", "x"});
    EXPECT_FALSE(Shell::fileReplaceText(input.c_str(), output.c_str(), emptyFind, 1024));

    Shell::ReplacementPairs<char> noElements;
    // Indexing alone creates the pair, here without a text to find.
    noElements.index(0);
    EXPECT_FALSE(Shell::fileReplaceText(input.c_str(), output.c_str(), noElements, 1024));

    EXPECT_FALSE(Shell::fileReplaceText(input.c_str(), input.c_str(), good, 1024));
    std::string link = folder.path("link");
    // The link has another path but leads to the input, so comparing path texts would not be
    // enough to notice the clash.
    ASSERT_EQ(symlink(input.c_str(), link.c_str()), 0);
    EXPECT_FALSE(Shell::fileReplaceText(input.c_str(), link.c_str(), good, 1024));

    EXPECT_EQ(TemporaryFolder::read(output), "untouched");
    EXPECT_EQ(TemporaryFolder::read(input), "abc\n");
}

TEST(ShellFileReplaceText, MissingInputCreatesNothing) {
    TemporaryFolder folder;
    Shell::ReplacementPairs<char> pairs;
    std::string output = folder.path("new/out.txt");
    // The input has to be found missing before the output's folder is made.
    EXPECT_FALSE(Shell::fileReplaceText(folder.path("missing").c_str(), output.c_str(), pairs, 10));
    EXPECT_FALSE(std::filesystem::exists(folder.path("new")));
}

} // namespace
