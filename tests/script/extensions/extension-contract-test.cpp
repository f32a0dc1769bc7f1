/*
 * Checks two things that extensions share: the rule by which a script value is accepted as a
 * number or count, and the layout of an extension's information text. Both tests run on a script
 * thread, where they create script values and strings.
 */
#include "script/extensions/extension-contract.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "tests/script/script-thread-runner.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace Nuvra::Script;
using namespace Nuvra::Script::Extension;

// Counts, sizes and positions refuse NaN, the infinities and every set sign bit, -0 included.
TEST(ExtensionContract, NumberTestRefusesSignAndNonFiniteAndTruncates) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // An empty `count` means refusal. Fractions are cut, so 2.9 gives 2, and 4294967296 stops at
    // 4294967295 instead of wrapping to 0.
    const struct {
        double number;
        std::optional<std::uint32_t> count;
    } cases[] = {
        {0.0, 0u},
        {2.9, 2u},
        {4294967295.0, 4294967295u},
        {4294967296.0, 4294967295u},
        {1e300, 4294967295u},
        {-0.0, std::nullopt},
        {-1.0, std::nullopt},
        {-0.5, std::nullopt},
        {std::nan(""), std::nullopt},
        {infinity, std::nullopt},
        {-infinity, std::nullopt},
    };
    Nuvra::Script::Testing::inScriptThread([&] {
        for (const auto& c : cases) {
            const TPointer<Variable> value(VariableNumber::newVariable(c.number));
            EXPECT_EQ(acceptedCount(value.get()), c.count) << c.number;
            // acceptedNumber must refuse exactly the same cases, although it is not compared by
            // value here.
            EXPECT_EQ(acceptedNumber(value.get()).has_value(), c.count.has_value()) << c.number;
        }
    });
}

TEST(ExtensionContract, InfoTextIsNameThenNoticeBlock) {
    Nuvra::Script::Testing::inScriptThread([] {
        const String info = extensionInfo("Console");
        const std::string text(info.data(), info.length());
        EXPECT_EQ(text.rfind("Console\r\n\r\n", 0), 0u);
        EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");
        int lines = 0;
        // The search goes on two characters after each match, so "\r\n\r\n" counts as two line
        // ends.
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) {
            ++lines;
        }
        EXPECT_EQ(lines, 5) << "name, empty line, two notice lines, closing line end";
    });
}

} // namespace
