/*
 * Checks the res: addresses through which a program's embedded pages are reached, from building to
 * parsing to lookup. The executable's path is escaped into the address, and parsing must recover
 * the resource type and name while refusing addresses of another executable or scheme. The last
 * test looks up embedded entries by name.
 */
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "win/native/embedded-resources.hpp"
#include "win/native/resource-url.hpp"

namespace Zelo::Win {
namespace {

// The space, the two-byte UTF-8 letter, '#' and '%' need escaping while the slashes stay: ä
// becomes %C3%A4 and the closing % becomes %25.
const std::string executable = "/opt/tavrin app/bin/tävrin#1%";
const std::string escaped = "/opt/tavrin%20app/bin/t%C3%A4vrin%231%25";

TEST(ResourceUrl, EscapesTheExecutablePath) {
    EXPECT_EQ(escapeUrlPath(executable), escaped);
    EXPECT_EQ(resourceUrl("tavrin/digital.html"),
              "res://" + escapeUrlPath(executablePath()) + "//tavrin/digital.html");
}

TEST(ResourceUrl, EveryNameComesBackFromItsAddress) {
    for (std::string name :
         {"tavrin/digital.html", "tavrin/100% sure?.html", "tavrin/#1.png", "a/b/c d.png"}) {
        // resourceUrl builds on the running program's own path, so the parser must be given that
        // path and not the sample above.
        auto location = parseResourceUrl(resourceUrl(name), executablePath());
        ASSERT_TRUE(location.has_value()) << resourceUrl(name);
        EXPECT_EQ(location->type, resourceTypeHtml);
        EXPECT_EQ(location->name, name);
    }
}

struct Case {
    std::string url;
    // Empty where the address must be refused; the name is then not compared.
    std::optional<int> type;
    std::string name;
};

TEST(ResourceUrl, ParsesOnlyThisExecutablesResources) {
    const std::string base = "res://" + escaped;
    // An omitted type, as in base//name, counts as 23, and so does /%2323/, which decodes to #23.
    // The scheme matches in either letter case, but the name keeps its spelling. Dot-dot segments
    // are refused even when escaped, as are an escaped NUL and a sign in place of a hex digit.
    const Case cases[] = {
        {base + "//tavrin/digital.html", 23, "tavrin/digital.html"},
        {"RES://" + escaped + "//TAVRIN/Digital.HTML", 23, "TAVRIN/Digital.HTML"},
        {"res:///opt/tavrin%20app/bin/t%c3%a4vrin%231%25//tavrin/x.png", 23, "tavrin/x.png"},
        {base + "//tavrin/digital.html?poll=1#top", 23, "tavrin/digital.html"},
        {base + "/23/tavrin/digital.html", 23, "tavrin/digital.html"},
        {base + "/%2323/tavrin/digital.html", 23, "tavrin/digital.html"},
        {base + "/2/tavrin/icon", 2, "tavrin/icon"},
        {base + "/digital.html", 23, "digital.html"},
        {base + "/html/tavrin/digital.html", std::nullopt, ""},
        {base + "//tavrin/../../etc/passwd", std::nullopt, ""},
        {base + "//tavrin/%2E%2E/secret", std::nullopt, ""},
        {base + "//..", std::nullopt, ""},
        {base + "//", std::nullopt, ""},
        {base + "x//tavrin/digital.html", std::nullopt, ""},
        {"res:///opt/other//tavrin/digital.html", std::nullopt, ""},
        {"res://host" + escaped + "//tavrin/digital.html", std::nullopt, ""},
        {base + "//tavrin/%G1.html", std::nullopt, ""},
        {base + "//tavrin/%2", std::nullopt, ""},
        {base + "//tavrin/a%00.html", std::nullopt, ""},
        {base + "//tavrin/a%-1.html", std::nullopt, ""},
        {base + "//tavrin/a%+1.html", std::nullopt, ""},
        {base + "//tavrin/a%41.html", 23, "tavrin/aA.html"},
        {"file://" + escaped + "//tavrin/digital.html", std::nullopt, ""},
        {"res:" + escaped + "//tavrin/digital.html", std::nullopt, ""},
    };
    for (const auto& [url, type, name] : cases) {
        auto location = parseResourceUrl(url, executable);
        // Stopping on a mismatch keeps the use of *type below valid: past the continue, both
        // optionals hold a value.
        ASSERT_EQ(location.has_value(), type.has_value()) << url;
        if (!location)
            continue;
        EXPECT_EQ(location->type, *type) << url;
        EXPECT_EQ(location->name, name) << url;
    }
}

TEST(ResourceUrl, EmbeddedNamesMatchWithoutRegardToCase) {
    const EmbeddedResource* page = findEmbeddedResource("TAVRIN/COLOR.HTML");
    ASSERT_NE(page, nullptr) << "the build embeds tests/fixtures/win/pages";
    EXPECT_STREQ(page->name, "tavrin/color.html");
    EXPECT_GT(page->size, 0u);
    const EmbeddedResource* image = findEmbeddedResource("Tavrin/Green.PNG");
    ASSERT_NE(image, nullptr) << "embedded by a second call for the same program";
    // A PNG file begins with one non-letter byte, so the letters start at offset 1.
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(image->data) + 1, 3), "PNG");
    EXPECT_EQ(findEmbeddedResource("tavrin/colour.html"), nullptr);
    EXPECT_EQ(findEmbeddedResource("color.html"), nullptr);
}

} // namespace
} // namespace Zelo::Win
