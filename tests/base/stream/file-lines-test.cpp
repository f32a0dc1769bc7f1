// Line reading on real files: the reader stops right after each line end, so a caller can go
// on with block reads and seeks from where the lines ended.

#include "base/stream/file.hpp"
#include "base/stream/stream.hpp"
#include "tests/base/datastructures/string-text.hpp"
#include "tests/base/stream/temporary-folder.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Zelo::Kor;
using DataStructures::TString;
using System::File;

namespace {

TEST(FileLines, HeadersByLinesThenBodyByBlock) {
    TemporaryFolder folder;
    const std::string body("\r\nbinary\0body\n", 14);
    std::string name = folder.write("message", "Name: a\r\nSize: 14\n\r\n" + body);
    File file;
    ASSERT_TRUE(file.openReadOnly(name.c_str()));
    std::vector<std::string> headers;
    TString<char> line;
    while (Stream::readLn(file, line, 256) && textOf(line) != "\r\n") {
        headers.push_back(textOf(line));
    }
    EXPECT_EQ(headers, (std::vector<std::string>{"Name: a\r\n", "Size: 14\n"}));
    EXPECT_EQ(file.seekTell(), 20);
    TString<char> rest;
    ASSERT_TRUE(Stream::read(file, rest, 100));
    EXPECT_EQ(textOf(rest), body);
    EXPECT_FALSE(Stream::readLn(file, line, 256));

    // A seek back puts the reader at any line again.
    ASSERT_TRUE(file.seekFromBegin(9));
    ASSERT_TRUE(Stream::readLn(file, line, 256));
    EXPECT_EQ(textOf(line), "Size: 14\n");
}

TEST(FileLines, WrittenLinesReadBack) {
    TemporaryFolder folder;
    std::string name = folder.path("lines");
    {
        File file;
        ASSERT_TRUE(file.openWrite(name.c_str()));
        for (const char* text : {"first", "", "third with\rinner cr"}) {
            EXPECT_EQ(Stream::writeLn(file, TString<char>(text)), std::strlen(text) + 2);
        }
    }
    EXPECT_EQ(TemporaryFolder::read(name), "first\r\n\r\nthird with\rinner cr\r\n");
    File file;
    ASSERT_TRUE(file.openReadOnly(name.c_str()));
    std::vector<std::string> lines;
    TString<char> line;
    while (Stream::readLn(file, line, 8)) {
        lines.push_back(textOf(line));
    }
    // At most 8 units per call; the lone carriage return is dropped but counted.
    EXPECT_EQ(lines, (std::vector<std::string>{"first\r\n", "\r\n", "third wi", "thinner", " cr\r\n"}));
}

} // namespace
