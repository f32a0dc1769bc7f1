/*
 * Covers the reference-counted, copy-on-write string and the functions built on it: substring,
 * replace, search, comparison, lower case, splitting and wildcard matching. Most of these run
 * through tables of inputs and expected results. The other tests look at the record behind a
 * string, its capacity, its origin and who shares it, because equal record pointers show that
 * nothing was copied. The last two follow strings and records back to their pools, also when a
 * buffer can't be allocated.
 */
#include "base/datastructures/split-at-first.hpp"
#include "base/datastructures/string-core.hpp"
#include "base/datastructures/string-functions.hpp"
#include "base/datastructures/string-search.hpp"
#include "base/memory/memory-pool-active.hpp"
#include "tests/base/datastructures/string-text.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <new>
#include <string>
#include <utility>

using namespace Zelo::Kor::DataStructures;

namespace {

// Passes the length explicitly, so zeros inside the text are kept; construction from a plain C
// string ends at the first one.
TString<char> str(const std::string& s) {
    return TString<char>(s.data(), static_cast<std::uint32_t>(s.size()));
}

} // namespace

TEST(String, CapacityFollowsTheChunkRuleAndShortBuffersArePooled) {
    const TString<char> empty;
    EXPECT_EQ(empty.getReference()->capacity, 32u);
    EXPECT_EQ(empty.length(), 0u);
    EXPECT_EQ(empty.data()[0], '\0');
    // Capacity is the length plus a terminator, rounded up to a multiple of 32: 31 + 1 fits 32, 32
    // + 1 needs 64. Buffers up to 256 characters come from a pool, so length 256, which needs 288,
    // is the first that doesn't.
    const struct {
        std::uint32_t length;
        std::uint32_t capacity;
        unsigned char fromPool;
    } cases[] = {{31, 32, 1}, {32, 64, 1}, {63, 64, 1}, {64, 96, 1}, {255, 256, 1}, {256, 288, 0}};
    for (const auto& c : cases) {
        const TString<char> s = str(std::string(c.length, 'x'));
        EXPECT_EQ(s.getReference()->capacity, c.capacity) << c.length;
        EXPECT_EQ(s.getReference()->fromPool, c.fromPool) << c.length;
        EXPECT_EQ(s.data()[c.length], '\0');
    }
    const unsigned int wide[] = {1, 2, 3, 0};
    // Capacity counts characters, not bytes, so a wider character type gets the same 32.
    EXPECT_EQ(TString<unsigned int>(wide).getReference()->capacity, 32u);
}

TEST(String, CopyOnWriteLeavesCopiesUnchanged) {
    TString<char> original("shared");
    TString<char> copy(original);
    EXPECT_EQ(copy.getReference(), original.getReference());
    // The first append has to give the copy its own record, since the original still uses the
    // shared one. The second works on the new record.
    copy += " text";
    copy += '!';
    EXPECT_EQ(textOf(original), "shared");
    EXPECT_EQ(textOf(copy), "shared text!");
    EXPECT_NE(copy.getReference(), original.getReference());

    // A record held by a copy is shared until the copy goes; then appends go in place again.
    TString<unsigned short> wide;
    wide += static_cast<unsigned short>('a');
    {
        TString<unsigned short> other = wide;
        wide += static_cast<unsigned short>('b');
        EXPECT_EQ(other.length(), 1u);
    }
    // Taken after the other string is gone, so this record has one holder. The next append has
    // room in its 32 characters and must leave the pointer unchanged.
    auto* record = wide.getReference();
    wide += static_cast<unsigned short>('c');
    EXPECT_EQ(wide.getReference(), record);
    EXPECT_EQ(wide.length(), 3u);

    TString<char> assigned;
    assigned = original;
    assigned = assigned; // self-assignment keeps the record
    EXPECT_EQ(textOf(assigned), "shared");
}

TEST(String, AppendingItselfDoublesAndMovedFromReadsEmpty) {
    TString<char> s("abc");
    s += s;
    EXPECT_EQ(textOf(s), "abcabc");
    s.append(s.data() + 1, 2); // a source inside the own buffer survives growth
    EXPECT_EQ(textOf(s), "abcabcbc");
    std::string expected = textOf(s);
    // Six doublings take 8 characters to 512, beyond the pooled sizes, so the buffer is replaced
    // while it is also the source of the append.
    for (int i = 0; i < 6; ++i) {
        s += s;
        expected += expected;
    }
    EXPECT_EQ(textOf(s), expected);

    TString<char> moved(std::move(s));
    EXPECT_EQ(textOf(moved), expected);
    EXPECT_EQ(s.length(), 0u); // NOLINT(bugprone-use-after-move): moved-from strings read as empty
    s += "again";              // and accept appends
    EXPECT_EQ(textOf(s), "again");
}

TEST(String, SizesThatWouldWrapAreAllocationFailures) {
    // The length plus its terminator rounds up to 0xFFFFFFE0, the largest multiple of 32 in 32
    // bits. The next case would need 2^32, which would wrap to 0.
    EXPECT_EQ(stringCapacityFor(0xFFFFFFDEull), 0xFFFFFFE0u);
    EXPECT_THROW(stringCapacityFor(0xFFFFFFE0ull), std::bad_alloc);
    EXPECT_THROW(stringCapacityFor(std::uint64_t{1} << 40), std::bad_alloc);
    // The sum of the two arguments is 2^32; the result is held at the largest capacity instead of
    // wrapping.
    EXPECT_EQ(stringGrowthCapacity(0x80000000u, 0x80000000u), 0xFFFFFFE0u);

    // With 10 characters present, adding 0xFFFFFFFF would wrap to a length of 9 and look like an
    // append that fits.
    TString<char> s("0123456789");
    const auto* record = s.getReference();
    // The count is checked before anything is read or allocated, and the string keeps its content.
    EXPECT_THROW(s.append(s.data(), 0xFFFFFFFFu), std::bad_alloc);
    EXPECT_EQ(textOf(s), "0123456789");
    EXPECT_EQ(s.getReference(), record);
    // The copy shares its record, so this takes the path that would need a new one. 0xFFFFFFF0 +
    // 10 still fits 32 bits, but no capacity can hold it.
    TString<char> copy(s);
    EXPECT_THROW(copy.append(s.data(), 0xFFFFFFF0u), std::bad_alloc);
    EXPECT_EQ(textOf(copy), "0123456789");
    // Passed as 64 bits; cut to 32 it would be 0 and succeed.
    EXPECT_THROW(s.reserveAppend(std::uint64_t{1} << 32), std::bad_alloc);
}

TEST(String, SubstringTable) {
    const TString<char> hello("hello");
    // The count is cut at the end of the text, and a start at or beyond the end gives an empty
    // string. For start 1 and count 0xFFFFFFFF the sum would wrap to 0, so it can't be used as the
    // end position.
    const struct {
        std::uint32_t start;
        std::uint32_t count;
        const char* expected;
    } cases[] = {{1, 2, "el"}, {3, 100, "lo"}, {1, 0xFFFFFFFFu, "ello"}, {5, 1, ""},
                 {9, 1, ""},   {1, 0, ""},     {0, 5, "hello"}};
    for (const auto& c : cases) {
        EXPECT_EQ(textOf(substring(hello, c.start, c.count)), c.expected) << c.start << "," << c.count;
    }
    EXPECT_EQ(textOf(hello.substring(1)), "ello");
    EXPECT_EQ(textOf(hello.substring(5)), "");
    EXPECT_EQ(textOf(hello.substring(6)), "");
    EXPECT_EQ(textOf(str(std::string("a\0b", 3)).substring(1)), std::string("\0b", 2));
}

TEST(String, ReplaceTable) {
    // Matches are taken from left to right without overlap, so "aaa" becomes "ba". Inserted text
    // isn't searched again, or "x" to "xx" would never end. An empty search string changes
    // nothing.
    const struct {
        const char* source;
        const char* what;
        const char* with;
        const char* expected;
    } cases[] = {
        {"axbxc", "x", "y", "aybyc"}, {"aaaa", "aa", "b", "bb"},       {"aaa", "aa", "b", "ba"},
        {"abc", "abcd", "x", "abc"},  {"abc", "b", "", "ac"},          {"abc", "c", "zz", "abzz"},
        {"abc", "abc", "", ""},       {"abc", "", "x", "abc"},         {"", "", "x", ""},
        {"", "a", "x", ""},           {"a.b.c", ".", "..", "a..b..c"}, {"xx", "x", "xx", "xxxx"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textOf(replace(TString<char>(c.source), TString<char>(c.what), TString<char>(c.with))),
                  c.expected)
            << c.source << " / " << c.what;
    }
    // When the search string is longer than the source there can be no match, and the result
    // shares the source's record instead of copying it.
    const TString<char> shorter("ab");
    EXPECT_EQ(TString<char>::replace(shorter, TString<char>("abc"), TString<char>("x")).getReference(),
              shorter.getReference());

    // 0xD800 is half of a surrogate pair. The search compares single units, so it is found and
    // replaced like any other.
    const unsigned short source[] = {'a', 0xD800, 'a', 0}, what[] = {0xD800, 0}, with[] = {'-', '-', 0};
    const TString<unsigned short> replaced = replace(
        TString<unsigned short>(source), TString<unsigned short>(what), TString<unsigned short>(with));
    const unsigned short expected[] = {'a', '-', '-', 'a', 0};
    EXPECT_TRUE(replaced == TString<unsigned short>(expected));
}

TEST(String, SearchTable) {
    // An empty needle is found at the start position itself, up to and including the end of the
    // text: 3 is valid for "abc", 4 is not.
    const struct {
        const char* text;
        const char* needle;
        std::uint32_t start;
        bool found;
        std::uint32_t position;
    } forward[] = {{"abc", "", 0, true, 0},    {"abc", "", 3, true, 3},      {"abc", "", 4, false, 0},
                   {"abc", "c", 0, true, 2},   {"abcabc", "bc", 2, true, 4}, {"abc", "abcd", 0, false, 0},
                   {"abc", "bc", 2, false, 0}, {"aaa", "aa", 1, true, 1}};
    for (const auto& c : forward) {
        std::uint32_t position = 0;
        const auto n = static_cast<std::uint32_t>(std::string(c.text).size());
        const auto m = static_cast<std::uint32_t>(std::string(c.needle).size());
        EXPECT_EQ(stringIndexOf(c.text, n, c.needle, m, c.start, position), c.found)
            << c.text << "/" << c.needle;
        // The position means something only after a match, so it isn't checked otherwise.
        if (c.found) {
            EXPECT_EQ(position, c.position) << c.text << "/" << c.needle;
        }
    }
    // fromEnd leaves out that many characters at the end. With 1, "abcabc" is searched as "abcab",
    // so the match at 3 no longer fits and the one at 0 is returned.
    const struct {
        const char* text;
        const char* needle;
        std::uint32_t fromEnd;
        bool found;
        std::uint32_t position;
    } backward[] = {{"abcabc", "abc", 0, true, 3}, {"abcabc", "abc", 1, true, 0}, {"abc", "", 0, true, 3},
                    {"abc", "", 3, true, 0},       {"abc", "x", 0, false, 0},     {"abc", "abc", 1, false, 0},
                    {"ab", "abc", 0, false, 0}};
    for (const auto& c : backward) {
        std::uint32_t position = 0;
        const auto n = static_cast<std::uint32_t>(std::string(c.text).size());
        const auto m = static_cast<std::uint32_t>(std::string(c.needle).size());
        EXPECT_EQ(stringLastIndexOf(c.text, n, c.needle, m, c.fromEnd, position), c.found) << c.text;
        if (c.found) {
            EXPECT_EQ(position, c.position) << c.text << "/" << c.needle;
        }
    }
    // A needle longer than the text is refused without reading the buffer.
    std::uint32_t position = 0;
    EXPECT_FALSE(stringIndexOf<char>(nullptr, 2, "abc", 3, 0, position));
    // Start plus needle length would wrap to 0 here. No characters remain after the start, so the
    // answer is false and the null text is never read.
    EXPECT_FALSE(stringIndexOf<char>(nullptr, 0xFFFFFFFFu, "a", 1, 0xFFFFFFFFu, position));

    EXPECT_TRUE(stringIsEqual("same", "same"));
    EXPECT_FALSE(stringIsEqual("same", "sam"));
    const unsigned short a[] = {'a', 'b', 0}, b[] = {'a', 'c', 0}, c[] = {'a', 0};
    EXPECT_EQ(stringCompareN(a, b, 1), 0);
    // The result is the difference of the first two characters that differ, not just its sign.
    EXPECT_EQ(stringCompareN(a, b, 2), 'b' - 'c');
    // Comparison ends at the common zero, so a limit of 5 doesn't read beyond the two elements of
    // c.
    EXPECT_EQ(stringCompareN(c, c, 5), 0);
    const unsigned int high[] = {0xFFFFFFFFu, 0}, low[] = {1, 0};
    // Subtracting in 32 bits and reading the result as signed would give -2, so wide characters
    // have to be compared, not subtracted.
    EXPECT_GT(stringCompareN(high, low, 1), 0);
}

TEST(String, LowerCaseAsciiStopsAtTheFirstZero) {
    // '@' and '[' are the neighbours of 'A' and 'Z' and show that the range is exact. The bytes of
    // the non-ASCII letter stay as they are.
    EXPECT_EQ(textOf(toLowerCaseAscii(TString<char>("MiXeD-Z@[\xC3\x89]"))), "mixed-z@[\xC3\x89]");
    EXPECT_EQ(textOf(toLowerCaseAscii(str(std::string("AB\0CD", 5)))), "ab");
    const TString<char> long_ = toLowerCaseAscii(str(std::string(100, 'Q')));
    EXPECT_EQ(textOf(long_), std::string(100, 'q'));
    // The result follows the usual capacity rule: 100 + 1 rounds up to 128.
    EXPECT_EQ(long_.getReference()->capacity, 128u);
}

TEST(String, SplitAtFirst) {
    // The text is cut at the first separator only, and the separator itself is dropped. Without
    // one, the whole text goes to before, after is emptied and the result is false.
    const struct {
        const char* text;
        const char* separator;
        bool found;
        const char* before;
        const char* after;
    } cases[] = {{"a::b", ":", true, "a", ":b"},
                 {"abc", "x", false, "abc", ""},
                 {"http://host:80", "://", true, "http", "host:80"},
                 {"user@host", "@", true, "user", "host"},
                 {"?", "?", true, "", ""},
                 {"", ":", false, "", ""},
                 {"ab", "abc", false, "ab", ""}};
    for (const auto& c : cases) {
        // Both outputs start with text, so each case, found or not, has to overwrite them.
        TString<char> before("old"), after("old");
        EXPECT_EQ(splitAtFirst(TString<char>(c.text), TString<char>(c.separator), before, after), c.found)
            << c.text;
        EXPECT_EQ(textOf(before), c.before) << c.text;
        EXPECT_EQ(textOf(after), c.after) << c.text;
    }
    TString<char> both("k=v");
    TString<char> rest;
    EXPECT_TRUE(splitAtFirst(both, TString<char>("="), both, rest)); // an output may be the input
    EXPECT_EQ(textOf(both), "k");
    EXPECT_EQ(textOf(rest), "v");
}

TEST(String, MatchAsciiTable) {
    // Letters match in either case and the pattern must cover the whole text. '?' takes exactly
    // one character and '*' any number, also none, so "*" matches the empty text and "?" doesn't.
    const struct {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"File.TXT", "*.txt", true},
        {"FILE.TXT", "file.txt", true},
        {"abc", "a?c", true},
        {"a.txt.bak", "*.txt", false},
        {"abc", "*", true},
        {"", "", true},
        {"abc", "*?", true},
        {"ab", "*bc", false},
        {"HTTP", "http", true},
        {"http", "https", false},
        {"https", "http", false},
        {"", "*", true},
        {"abc", "abc*", true},
        {"abc", "ab", false},
        {"ab", "abc", false},
        {"abc", "", false},
        {"", "?", false},
        {"axbyc", "a*b*c", true},
        {"ABC", "a*", true},
        {"aXbXc", "*X?", true}, // the star takes more until the rest matches
        {"mississippi", "*SIP*", true},
        {"abcbc", "*bc", true},
        {"ab", "*a*b*a", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringCore::matchAscii(TString<char>(c.text), TString<char>(c.pattern)), c.match)
            << c.text << " ~ " << c.pattern;
    }
    const unsigned int text32[] = {'A', 'B', 'C', 0}, pattern32[] = {'a', '*', 0};
    EXPECT_TRUE(StringCore::matchAscii(text32, pattern32));
}

TEST(String, PooledStringsAndRecordsComeBackEmpty) {
    using StringPool = Zelo::Kor::ManagedMemory::TMemoryPoolActiveThreadImplement<TString<char>>;
    // Keeps only the address, for the comparison after the string has gone back to its pool.
    const TString<char>* first = nullptr;
    {
        Zelo::Kor::ManagedMemory::TPointer<TString<char>> pooled(StringPool::newMemory());
        *pooled += "kept only while held";
        first = pooled.get();
    }
    // Must come right after the block above: the check counts on the pool giving out the object
    // that was just returned.
    Zelo::Kor::ManagedMemory::TPointer<TString<char>> again(StringPool::newMemory());
    EXPECT_EQ(again.get(), first); // the pool hands the same object out again, holding nothing of before
    EXPECT_EQ(again->length(), 0u);
    *again += 'x';
    EXPECT_EQ(textOf(*again), "x");

    // 300 characters need a capacity of 320, beyond the pooled 256, so the buffer is allocated on
    // its own.
    auto* record = TStringReference<char>::newReference(stringCapacityFor(300));
    EXPECT_EQ(record->fromPool, 0);
    Zelo::Kor::ManagedMemory::TPointer<TStringReference<char>> hold(record);
    hold.reset(); // back to its pool: buffer returned, ready for setCapacity
    // The record is read after its last holder let go, which relies on the pool keeping returned
    // objects alive.
    EXPECT_EQ(record->buffer, nullptr);
    EXPECT_EQ(record->chunk, 32u);
}

// A record whose buffer cannot be allocated goes back to its pool instead of being lost.
TEST(String, RecordWhoseBufferFailsGoesBackToItsPool) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#else
    using RecordPool = Zelo::Kor::ManagedMemory::TMemoryPoolActiveThreadImplement<TStringReference<char>>;
    TString<char> text("shared");
    // Sharing the record forces reserveAppend to take a new one, and only then does the buffer
    // allocation fail.
    const TString<char> copy = text;
    const auto freeBefore = RecordPool::threadPool()->freeCount;
    // With a free record at hand, taking it and giving it back leaves the count as it was, so a
    // lost record shows as one less.
    ASSERT_GT(freeBefore, 0);
    // Cap the address space a little above what the process uses, so that 3 GiB cannot come.
    std::ifstream statm("/proc/self/statm");
    // The first number in statm is the total size of the address space in pages, the same quantity
    // that RLIMIT_AS limits.
    std::uint64_t pages = 0;
    statm >> pages;
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &previous), 0);
    rlimit capped = previous;
    // Leaves 512 MiB above the current size, enough for ordinary work but not for 3 GiB, and never
    // asks for more than the hard limit.
    capped.rlim_cur =
        std::min<rlim_t>(pages * sysconf(_SC_PAGESIZE) + (std::uint64_t{512} << 20), previous.rlim_max);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &capped), 0);
    EXPECT_THROW(text.reserveAppend(std::uint64_t{3} << 30), std::bad_alloc);
    // Restored before the checks, so that neither they nor later tests run under the cap.
    setrlimit(RLIMIT_AS, &previous);
    EXPECT_EQ(RecordPool::threadPool()->freeCount, freeBefore);
    // After the failure both strings still share the old record.
    EXPECT_EQ(text.getReference(), copy.getReference());
#endif
}
