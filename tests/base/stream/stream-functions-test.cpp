/*
 * Tests the line and block functions against in-memory streams that log each request or write. The
 * logs show how the bytes were asked for or delivered, besides what came out. Lines end after a
 * line feed, at the maximum length or where the data ends, and a result of false with an empty
 * output tells the caller that nothing was left.
 */
#include "base/stream/memory-read.hpp"
#include "base/stream/stream.hpp"
#include "tests/base/datastructures/string-text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Zelo::Kor::DataStructures::TString;
using namespace Zelo::Kor;

namespace {

// Records every request, to show how the functions ask for their bytes.
class RecordingReader : public virtual Stream::IRead {
public:
    // The piece size caps what one call returns, which imitates a stream that delivers less than
    // it was asked for.
    RecordingReader(std::string data, std::uint32_t piece = UINT32_MAX)
        : data(std::move(data)), piece(piece) {}
    std::uint32_t read(void* output, std::uint32_t size) override {
        // Logged before the cut below, so the list holds the sizes asked for, not those delivered.
        requests.push_back(size);
        // The smallest of the request, the remaining data and the piece size; at the end of the
        // data this is 0.
        std::uint32_t count = std::min<std::uint64_t>({size, data.size() - position, piece});
        data.copy(static_cast<char*>(output), count, position);
        position += count;
        return count;
    }
    std::string data;
    std::uint32_t piece;
    size_t position = 0;
    std::vector<std::uint32_t> requests;
};

class RecordingWriter : public virtual Stream::IWrite {
public:
    std::uint32_t write(const void* input, std::uint32_t size) override {
        writes.emplace_back(static_cast<const char*>(input), size);
        return size;
    }
    std::vector<std::string> writes;
};

// Collects lines until the reader reports the end, which must also leave the line empty.
std::vector<std::string> linesOf(const std::string& data, std::uint32_t maximum,
                                 std::uint32_t piece = UINT32_MAX) {
    RecordingReader reader(data, piece);
    std::vector<std::string> lines;
    TString<char> line;
    while (Stream::readLn(reader, line, maximum)) {
        lines.push_back(textOf(line));
        // A line takes at least one byte, so n bytes cannot give more than n lines. The limit
        // turns a reader that makes no progress into a failed comparison, not an endless loop.
        if (lines.size() > data.size() + 1) {
            break;
        }
    }
    EXPECT_EQ(line.length(), 0u);
    return lines;
}

// A carriage return in front of another character is dropped, so "ab\rcd\n" gives "abcd\n", but it
// stays when the data or the maximum ends right after it. With a maximum of 4, "abc\r\n" therefore
// splits into "abc\r" and "\n".
TEST(StreamReadLn, LineTable) {
    struct Case {
        std::string data;
        std::uint32_t maximum;
        std::vector<std::string> lines;
    } cases[] = {
        {"ab\r\ncd", 100, {"ab\r\n", "cd"}}, {"ab\rcd\n", 100, {"abcd\n"}},
        {"abcdef", 4, {"abcd", "ef"}},       {"abc\r\n", 4, {"abc\r", "\n"}},
        {"abc\nd", 2, {"ab", "c\n", "d"}},   {"a\r", 100, {"a\r"}},
        {"\n\n", 100, {"\n", "\n"}},         {"", 100, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linesOf(c.data, c.maximum), c.lines) << c.data;
    }
}

// Asking for nothing counts as success and not as the end of the stream, and the source is not
// touched.
TEST(StreamReadLn, MaximumZeroReadsNothing) {
    RecordingReader reader("abc");
    TString<char> line("old");
    EXPECT_TRUE(Stream::readLn(reader, line, 0));
    EXPECT_EQ(line.length(), 0u);
    EXPECT_TRUE(reader.requests.empty());
}

TEST(StreamReadLn, OutputGetsAFreshBuffer) {
    RecordingReader reader("new\n");
    TString<char> line("old");
    // The copy must keep its text even if both strings share one buffer, so the reader may not
    // write into the old one.
    TString<char> copy = line;
    ASSERT_TRUE(Stream::readLn(reader, line, 10));
    EXPECT_EQ(textOf(line), "new\n");
    EXPECT_EQ(textOf(copy), "old");
}

TEST(StreamReadLn, Utf16StaysAlignedOnUnits) {
    // The last carriage return is followed by a unit that is no line feed, so it is dropped and
    // the second line has two units.
    const unsigned short units[] = {'a', 13, 10, 'b', 13, 0x2603};
    std::string bytes(reinterpret_cast<const char*>(units), sizeof units);
    // A stream that hands out one byte per call still yields whole units.
    RecordingReader reader(bytes, 1);
    TString<unsigned short> line;
    ASSERT_TRUE(Stream::readLn(reader, line, 100));
    EXPECT_EQ(std::vector<unsigned short>(line.data(), line.data() + line.length()),
              (std::vector<unsigned short>{'a', 13, 10}));
    ASSERT_TRUE(Stream::readLn(reader, line, 100));
    EXPECT_EQ(std::vector<unsigned short>(line.data(), line.data() + line.length()),
              (std::vector<unsigned short>{'b', 0x2603}));
    EXPECT_FALSE(Stream::readLn(reader, line, 100));
}

TEST(StreamReadLn, Utf32DropsAnIncompleteLastUnit) {
    const unsigned int units[] = {'x', 10};
    std::string bytes(reinterpret_cast<const char*>(units), sizeof units);
    // Two bytes are half a unit of four, so after the first line no whole unit is left and the
    // next call reports the end.
    bytes += "ab";
    RecordingReader reader(bytes);
    TString<unsigned int> line;
    ASSERT_TRUE(Stream::readLn(reader, line, 100));
    EXPECT_EQ(line.length(), 2u);
    EXPECT_FALSE(Stream::readLn(reader, line, 100));
}

TEST(StreamRead, ReadsInChunksUntilShort) {
    RecordingReader reader(std::string(2500, 'x'));
    TString<char> out;
    ASSERT_TRUE(Stream::read(reader, out, 3000));
    EXPECT_EQ(out.length(), 2500u);
    // The third request is what remains of the maximum, 3000 - 2048 = 952. Only 452 bytes come
    // back, and this short count ends the reading without a fourth request.
    EXPECT_EQ(reader.requests, (std::vector<std::uint32_t>{1024, 1024, 952}));
}

TEST(StreamRead, EmptySourceAndZeroSize) {
    RecordingReader empty("");
    TString<char> out("old");
    EXPECT_FALSE(Stream::read(empty, out, 10));
    EXPECT_EQ(out.length(), 0u);
    RecordingReader some("abc");
    EXPECT_TRUE(Stream::read(some, out, 0));
    EXPECT_TRUE(some.requests.empty());
}

TEST(StreamRead, KeepsZeroBytes) {
    // The explicit length is needed, because a string built from the literal alone would stop at
    // the zero byte.
    RecordingReader reader(std::string("a\0b", 3));
    TString<char> out;
    ASSERT_TRUE(Stream::read(reader, out, 3));
    EXPECT_EQ(textOf(out), std::string("a\0b", 3));
}

TEST(StreamWriteLn, OneWriteWithLineEnd) {
    RecordingWriter writer;
    EXPECT_EQ(Stream::writeLn(writer, TString<char>("")), 2u);
    EXPECT_EQ(Stream::writeLn(writer, TString<char>("ab")), 4u);
    // Text and line end go out in one call, and the returned count includes the two bytes of the
    // line end.
    EXPECT_EQ(writer.writes, (std::vector<std::string>{"\r\n", "ab\r\n"}));
}

TEST(StreamReadLn, MemoryReadBackedLines) {
    const char text[] = "one\r\ntwo";
    Stream::MemoryRead reader;
    // Leaves out the terminating zero, which would otherwise be read as part of the last line.
    reader.open(text, sizeof text - 1);
    TString<char> line;
    ASSERT_TRUE(Stream::readLn(reader, line, 64));
    EXPECT_EQ(textOf(line), "one\r\n");
    ASSERT_TRUE(Stream::readLn(reader, line, 64));
    EXPECT_EQ(textOf(line), "two");
}

} // namespace
