// URL texts cut into their parts, percent escapes both ways, and the natives that return them.

#include "script/extensions/url/url-parts.hpp"
#include "tests/script/extensions/network-fixture.hpp"

namespace UrlExtensionTest {
namespace {

using namespace LibraryTest;
using namespace Nuvra::Script::Extension::URL;
using namespace std::string_literals;

std::string part(const std::optional<String>& text) {
    return text ? "[" + str(*text) + "]" : "null";
}

String text(const std::string& bytes) {
    return String(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

TEST(UrlParts, EachGetterOverTheTable) {
    const struct {
        std::string url;
        std::string scheme;
        std::string host;
        std::string user;
        std::string path;
        std::string pathWithQuery;
        std::string query;
    } cases[] = {
        {"abc://user@example:8080/dir/file.txt?a=1&b=2#top", "[abc]", "[example:8080]", "[user]",
         "[/dir/file.txt]", "[/dir/file.txt?a=1&b=2]", "[a=1&b=2]"},
        {"abc://example:8080", "[abc]", "[example:8080]", "null", "[/]", "null", "null"},
        {"abc://user@example", "[abc]", "[user@example]", "null", "[/]", "null", "null"},
        {"abc://example/a#f", "[abc]", "[example]", "null", "[/a#f]", "[/a]", "null"},
        {"abc://example/a?", "[abc]", "[example]", "null", "[/a]", "[/a?]", "[]"},
        {"://example/", "[]", "[example]", "null", "[/]", "[/]", "null"},
        {"example/a?b", "null", "null", "null", "null", "null", "null"},
        {"HtTp://name:secret@host/p", "[HtTp]", "[host]", "[name:secret]", "[/p]", "[/p]", "null"},
        {"x://h?q#f/p", "[x]", "[h?q#f]", "null", "[/p]", "[/p]", "null"},
        {"x://h/p?a?b#c#d", "[x]", "[h]", "null", "[/p]", "[/p?a?b]", "[a?b]"},
        {"x://a@b@c/", "[x]", "[b@c]", "[a]", "[/]", "[/]", "null"},
        // NUL bytes are ordinary bytes of the text: nothing stops at them.
        {"x\0y://h\0st/p\0a?q\0r#f"s, "[x\0y]"s, "[h\0st]"s, "null", "[/p\0a]"s, "[/p\0a?q\0r]"s, "[q\0r]"s},
        {"a\0://h/"s, "[a\0]"s, "[h]", "null", "[/]", "[/]", "null"},
    };
    Nuvra::Script::Testing::inScriptThread([&] {
        for (const auto& c : cases) {
            const String url = text(c.url);
            EXPECT_EQ(part(schemeName(url)), c.scheme) << c.url;
            EXPECT_EQ(part(hostNameAndPort(url)), c.host) << c.url;
            EXPECT_EQ(part(usernameAndPassword(url)), c.user) << c.url;
            EXPECT_EQ(part(pathAndFileName(url)), c.path) << c.url;
            EXPECT_EQ(part(pathAndFileNameWithQuery(url)), c.pathWithQuery) << c.url;
            EXPECT_EQ(part(query(url)), c.query) << c.url;
        }
    });
}

TEST(UrlParts, DecodingDropsMalformedEscapes) {
    const struct {
        std::string encoded;
        std::string decoded;
    } cases[] = {
        {"%41%4a%", "AJ"}, {"%G1x", "x"},        {"ab%4", "ab"},
        {"%4G", "\x04"},   {"a+b%20c", "a+b c"}, {"%00%ff%FF", "\0\xff\xff"s},
        {"% 9!", "\x09!"}, {"%+1", "\x01"},      {"%-1", "\xff"},
        {"%%41", "1"},     {"a\0%41"s, "a\0A"s}, {"", ""},
    };
    Nuvra::Script::Testing::inScriptThread([&] {
        for (const auto& c : cases) {
            EXPECT_EQ(str(decodeComponent(text(c.encoded))), c.decoded) << c.encoded;
        }
    });
}

TEST(UrlParts, EncodingKeepsLettersAndSevenMarks) {
    const struct {
        std::string plain;
        std::string encoded;
    } cases[] = {
        {"a-b_c 9", "a%2Db%5Fc%20%39"}, {"\xff", "%FF"},
        {"AZaz.!~*'()", "AZaz.!~*'()"}, {"\0\x01/?#%+"s, "%00%01%2F%3F%23%25%2B"},
        {"\xc3\xa4", "%C3%A4"},
    };
    Nuvra::Script::Testing::inScriptThread([&] {
        for (const auto& c : cases) {
            const String encoded = encodeComponent(text(c.plain));
            EXPECT_EQ(str(encoded), c.encoded) << c.plain;
            EXPECT_EQ(str(decodeComponent(encoded)), c.plain) << "round trip of " << c.encoded;
        }
    });
}

// Every byte value survives a round trip through the natives too.
TEST(UrlExtension, NativesReturnStringsOrNull) {
    NetworkTest::withExtension("URL", [] {
        expectEvaluations({
            {"URL.getSchemeName('example/a')", "null"},
            {"URL.getQuery('abc://h/a?x=1#y')", "x=1"},
            {"URL.getHostNameAndPort(12)", "null"},
            {"URL.encodeComponent(12)", "%31%32"},
            {"URL.decodeComponent('%7e')", "~"},
            {"URL.encodeComponent()", "undefined"},
        });
        EXPECT_EQ(run("var d = '0123456789ABCDEF', escaped = '';"
                      "for (var i = 0; i < 256; ++i) escaped += '%' + d.substring(i >> 4, 1) + d.substring(i "
                      "& 15, 1);"
                      "var all = URL.decodeComponent(escaped), back = "
                      "URL.decodeComponent(URL.encodeComponent(all));"
                      "return all.length + ' ' + (back == all);")
                      .text(),
                  "256 true");
    });
}

} // namespace
} // namespace UrlExtensionTest
