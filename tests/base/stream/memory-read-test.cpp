/*
 * Reads and seeks within a fixed block of ten bytes, with the cases gathered around its borders. A
 * read returns what is left and moves the position; a seek outside the block reports failure and
 * yet moves the position to the end, so that a following read gives nothing. Very large sizes and
 * offsets check that the arithmetic does not wrap.
 */
#include "base/stream/memory-read.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using Zelo::Kor::Stream::MemoryRead;

namespace {

// The array also holds a terminating zero, so the tests pass a length of 10 to keep it out of the
// block.
const char tenBytes[] = "0123456789";

TEST(MemoryRead, ReadsInPiecesAndStopsAtTheEnd) {
    MemoryRead reader;
    reader.open(tenBytes, 10);
    char out[16] = {};
    EXPECT_EQ(reader.read(out, 4), 4u);
    EXPECT_EQ(std::string(out, 4), "0123");
    EXPECT_EQ(reader.read(out, 16), 6u);
    EXPECT_EQ(std::string(out, 6), "456789");
    EXPECT_EQ(reader.read(out, 16), 0u);
    EXPECT_EQ(reader.seekTell(), 10);
}

// A request near 2^32 must not wrap the end past the block.
TEST(MemoryRead, HugeRequestReadsOnlyWhatIsLeft) {
    MemoryRead reader;
    reader.open(tenBytes, 10);
    ASSERT_TRUE(reader.seekFromBegin(7));
    char out[16] = {};
    // In 32 bits, 7 + 4294967295 would wrap to 6, before the current position. The correct answer
    // is the 10 - 7 = 3 bytes left.
    EXPECT_EQ(reader.read(out, UINT32_MAX), 3u);
    EXPECT_EQ(std::string(out, 3), "789");
    EXPECT_EQ(reader.read(out, UINT32_MAX), 0u);
}

struct SeekCase {
    const char* what;
    // Must lie inside the block, as the seek that prepares each case has to succeed.
    std::int64_t start;
    int origin; // 0 begin, 1 current, 2 end
    // Counted backwards for the end origin, so 3 leads to 10 - 3 = 7. An offset of 2^32 cut to 32
    // bits would become 0 and wrongly succeed.
    std::int64_t offset;
    bool result;
    std::int64_t position;
};

TEST(MemoryRead, SeeksClampOutsideTheBlock) {
    const SeekCase cases[] = {
        {"begin inside", 0, 0, 4, true, 4},
        {"begin at the end", 0, 0, 10, true, 10},
        {"begin past the end", 0, 0, 12, false, 10},
        {"begin negative", 3, 0, -1, false, 10},
        {"end counts back", 0, 2, 3, true, 7},
        {"end zero", 0, 2, 0, true, 10},
        {"end whole block", 5, 2, 10, true, 0},
        {"end before the start", 0, 2, 11, false, 10},
        {"end negative", 0, 2, -1, false, 10},
        {"current back", 7, 1, -2, true, 5},
        {"current forward", 2, 1, 3, true, 5},
        {"current before the start", 2, 1, -3, false, 10},
        {"current past the end", 8, 1, 3, false, 10},
        {"current by 2^32", 5, 1, std::int64_t{1} << 32, false, 10},
        {"current by the minimum", 5, 1, INT64_MIN, false, 10},
        {"end by the minimum", 5, 2, INT64_MIN, false, 10},
    };
    for (const SeekCase& c : cases) {
        MemoryRead reader;
        reader.open(tenBytes, 10);
        ASSERT_TRUE(reader.seekFromBegin(c.start));
        bool result = c.origin == 0   ? reader.seekFromBegin(c.offset)
                      : c.origin == 1 ? reader.seek(c.offset)
                                      : reader.seekFromEnd(c.offset);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(reader.seekTell(), c.position) << c.what;
    }
}

TEST(MemoryRead, ClosedReaderIsEmpty) {
    MemoryRead reader;
    char out[4];
    EXPECT_EQ(reader.read(out, 4), 0u);
    reader.open(tenBytes, 10);
    reader.close();
    EXPECT_EQ(reader.read(out, 4), 0u);
    EXPECT_EQ(reader.seekTell(), 0);
    EXPECT_FALSE(reader.seekFromBegin(1));
}

} // namespace
