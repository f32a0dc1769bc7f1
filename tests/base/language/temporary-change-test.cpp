/*
 * Checks that a scoped change of a variable is undone when the scope ends, whether nested, normal
 * or by a throw.
 */
#include "base/language/temporary-change.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using Zelo::Kor::Language::TemporaryChange;

TEST(TemporaryChange, RestoresOnEveryWayOut) {
    int depth = 3;
    {
        const TemporaryChange<int> deeper(depth, depth + 1);
        EXPECT_EQ(depth, 4);
        EXPECT_EQ(deeper.oldValue(), 3);
        {
            // Saves the value it finds, 4, and not the original 3, so nested changes must end in
            // reverse order.
            const TemporaryChange<int> deeperStill(depth, depth + 1);
            EXPECT_EQ(depth, 5);
        }
        EXPECT_EQ(depth, 4);
    }
    EXPECT_EQ(depth, 3);

    std::string mode = "normal";
    EXPECT_THROW(
        {
            const TemporaryChange<std::string> quiet(mode, "quiet");
            EXPECT_EQ(mode, "quiet");
            throw std::runtime_error("leaves the scope");
        },
        std::runtime_error);
    EXPECT_EQ(mode, "normal") << "a throw puts the old value back too";
}
