/*
 * Pins down what a plain Dispatch answers: no name resolves, no member can be invoked, and the
 * object hands itself out.
 */
#include <gtest/gtest.h>

#include "win/dispatch.hpp"

namespace Zelo::Win {
namespace {

TEST(Dispatch, DefaultHookKnowsNoNameAndNoMember) {
    Dispatch external;
    const char16_t* names[] = {u"checkIsTopWindow", u"askUser", u"askUserClose"};
    // Starting from nonzero values makes the zeros below prove that each id was overwritten.
    std::int32_t ids[] = {5, 6, 7};
    EXPECT_EQ(external.GetIDsOfNames(names, 3, ids), S_FALSE);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 0);
    EXPECT_EQ(ids[2], 0);
    DispatchParameters params{2};
    Variant result;
    for (std::int32_t id : {0, 10000, -1})
        EXPECT_EQ(external.Invoke(id, &params, &result), DISP_E_MEMBERNOTFOUND) << id;
    EXPECT_EQ(external.dispatch(7, 0, nullptr, nullptr, nullptr, 0, nullptr), S_FALSE);
    EXPECT_EQ(external.getDispatch(), &external);
}

} // namespace
} // namespace Zelo::Win
