#include "script/runtime/value/variable-string.hpp"
#include "script/runtime/vm/call-spares.hpp"
#include "tests/script/vm/program-builder.hpp"

using namespace VmTest;

namespace {

class CallSparesTest : public MachineTest {};

} // namespace

// An emptied list gives back for reuse only the number boxes that nothing but its own slot held:
// a box someone counts, a box another array links and any other value keep their holders.
TEST_F(CallSparesTest, EmptiedListsKeepOnlyTheNumberBoxesNobodyElseHolds) {
    CallSpares spares;
    TPointer<VariableArray> list(VariableArray::newVariable());
    const TPointer<VariableArray> other(VariableArray::newVariable());
    auto* sole = VariableNumber::newVariable(1);
    const TPointer<VariableNumber> counted(VariableNumber::newVariable(2));
    auto* linkedTwice = VariableNumber::newVariable(3);
    list->value.slot(0) = sole;
    list->value.slot(1) = counted.get();
    list->value.slot(2) = linkedTwice;
    list->value.slot(3) = VariableString::newVariable(String("text"));
    other->value.slot(0) = linkedTwice;
    ASSERT_FALSE(spares.isFull());
    VariableArray* kept = list.get();
    spares.keep(list.detach());
    EXPECT_EQ(counted->value, 2.0);
    EXPECT_EQ(counted->pointerXList, nullptr);
    EXPECT_EQ(other->value.valueAt(0), linkedTwice);
    EXPECT_EQ(linkedTwice->value, 3.0);
    // The kept box comes back with the new value, then fresh boxes follow.
    const TPointer<VariableNumber> reused(spares.numberBox(7.5));
    EXPECT_EQ(reused.get(), sole);
    EXPECT_EQ(reused->value, 7.5);
    const TPointer<VariableNumber> fresh(spares.numberBox(8));
    EXPECT_NE(fresh.get(), counted.get());
    EXPECT_NE(fresh.get(), linkedTwice);
    EXPECT_EQ(fresh->value, 8.0);
    const TPointer<VariableArray> again = spares.takeArray();
    EXPECT_EQ(again.get(), kept);
    EXPECT_EQ(again->length(), 0u);
    EXPECT_EQ(spares.takeArray(), nullptr);
}
