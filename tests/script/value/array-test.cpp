/*
 * Checks the script array at two levels: the operators a script reaches, which convert keys and
 * may lengthen the array, and the paged element store behind them in value. Small arrays come from
 * arrayOf and range, and results are read as numbers, as joined text or as raw slots, where null
 * marks a hole. The later tests compare the store with a simple model and its direct first-page
 * reads with the general ones. Several tests depend on object addresses, on who still holds an
 * element, or on the pool returning the array freed last.
 */
#include "script-thread.hpp"

#include "base/language/error.hpp"
#include "script/runtime/value/variable-symbol.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

using namespace Nuvra::Script;
using namespace Nuvra::Script::Testing;

namespace {

// Writing through index one past the end lengthens the array, so the list order becomes the
// element order without setting a length.
TPointer<VariableArray> arrayOf(std::initializer_list<double> numbers) {
    TPointer<VariableArray> array(VariableArray::newVariable());
    std::uint32_t i = 0;
    for (double x : numbers) {
        array->index(i++) = VariableNumber::newVariable(x);
    }
    return array;
}

// Each element equals its own index, so after a removal the value found in a slot tells where it
// came from.
TPointer<VariableArray> range(std::uint32_t count) {
    TPointer<VariableArray> array(VariableArray::newVariable());
    for (std::uint32_t i = 0; i < count; ++i) {
        array->index(i) = VariableNumber::newVariable(i);
    }
    return array;
}

} // namespace

class Arrays : public ScriptThread {};

// The raw slot has to be checked before operatorIndex touches index 2, because that read may fill
// it. Joining the text beforehand leaves the hole empty. Reading past the end also changes the
// array: index 10 of a two-element array makes its length 11.
TEST_F(Arrays, WritingPastTheEndLeavesHoles) {
    TPointer<VariableArray> array(VariableArray::newVariable());
    array->operatorReferenceIndex(number(5).get()) = number(9).get();
    EXPECT_EQ(array->length(), 6u);
    EXPECT_EQ(textOf(array.get()), "undefined,undefined,undefined,undefined,undefined,9");
    EXPECT_EQ(array->value.valueAt(2), nullptr) << "a hole holds nothing until read";
    EXPECT_TRUE(array->operatorIndex(number(2).get())->isUndefined());
    TPointer<VariableArray> two = arrayOf({1, 2});
    EXPECT_TRUE(two->operatorIndex(number(10).get())->isUndefined());
    EXPECT_EQ(two->length(), 11u);
}

TEST_F(Arrays, KeysToIndexes) {
    TPointer<VariableArray> array = range(5);
    EXPECT_EQ(array->operatorIndex(number(2.9).get())->toNumber(), 2);
    EXPECT_EQ(array->operatorIndex(text("3").get())->toNumber(), 3);
    // Negative zero is refused although it equals 0. 4294967295 is refused because an element
    // there would need a length of 4294967296, one more than 32 bits hold. Reads and writes report
    // a bad key as an error, while deleteIndex just answers false.
    for (double bad : std::initializer_list<double>{-1.0, -0.0, NAN, INFINITY, -INFINITY, 4294967295.0,
                                                    4294967296.0, 1e300}) {
        EXPECT_EQ(errorOf([&] { array->operatorIndex(number(bad).get()); }), "invalid index") << bad;
        EXPECT_EQ(errorOf([&] { array->operatorReferenceIndex(number(bad).get()); }), "invalid index") << bad;
        EXPECT_FALSE(array->deleteIndex(number(bad).get())) << bad;
    }
    EXPECT_EQ(errorOf([&] { array->index(0xFFFFFFFFu); }), "invalid index");
    EXPECT_EQ(array->length(), 5u) << "a refused index leaves the array as it was";
    EXPECT_EQ(array->operatorIndex(number(0).get())->toNumber(), 0);
}

// The fast paths for keys held as plain numbers follow the general rule exactly.
TEST_F(Arrays, NumberKeysFollowTheGeneralRule) {
    // The upper bound is tested before the fraction is cut: 4294967294.5 is refused even though
    // cutting it would give the valid index 4294967294, while 2.9 passes and becomes 2. These
    // functions only convert the key, so the huge valid index does not lengthen the array.
    const struct {
        double key;
        bool valid;
        std::uint32_t index;
    } cases[] = {
        {0.0, true, 0},           {2.9, true, 2},
        {0.5, true, 0},           {4294967294.0, true, 4294967294u},
        {4294967294.5, false, 0}, {4294967295.0, false, 0},
        {-0.0, false, 0},         {-0.5, false, 0},
        {-1.0, false, 0},         {NAN, false, 0},
        {-NAN, false, 0},         {INFINITY, false, 0},
        {-INFINITY, false, 0},    {1e300, false, 0},
    };
    TPointer<VariableArray> array = range(3);
    for (const auto& c : cases) {
        // Both start at 7, which no row expects, so a function that answers true without storing
        // an index is noticed. After a refusal the stored value is not checked.
        std::uint32_t index = 7;
        std::uint32_t general = 7;
        EXPECT_EQ(numberKeyToIndex(c.key, index), c.valid) << c.key;
        EXPECT_EQ(keyToIndex(number(c.key).get(), general), c.valid) << c.key;
        if (c.valid) {
            EXPECT_EQ(index, c.index) << c.key;
            EXPECT_EQ(general, c.index) << c.key;
        }
        // arrayAndIndex gives the array only when the container is an array and the key a plain
        // number with a valid index. Null covers a bad number, a text key and a container that is
        // no array, so a caller cannot take it to mean an invalid index.
        std::uint32_t found = 0;
        const TPointer<Variable> key = number(c.key);
        EXPECT_EQ(arrayAndIndex(array.get(), key.get(), found) != nullptr, c.valid) << c.key;
    }
    std::uint32_t found = 0;
    EXPECT_EQ(arrayAndIndex(array.get(), text("1").get(), found), nullptr)
        << "a text key takes the general path";
    EXPECT_EQ(arrayAndIndex(number(1).get(), number(1).get(), found), nullptr);
}

TEST_F(Arrays, ElementsByIndex) {
    TPointer<VariableArray> array = range(2);
    // storeElement empties the pointer it is given, so a caller that still needs the value must
    // take another reference first. Storing at 4 in an array of two leaves holes at 2 and 3.
    TPointer<Variable> element = number(44);
    array->storeElement(4, element);
    EXPECT_EQ(element.get(), nullptr) << "the count goes over to the store";
    EXPECT_EQ(array->length(), 5u);
    EXPECT_EQ(array->value.valueBelowLength(1)->toNumber(), 1);
    EXPECT_EQ(array->value.valueBelowLength(4)->toNumber(), 44);
    EXPECT_EQ(array->value.valueBelowLength(2), nullptr) << "a hole";
    // valueBelowLength gives null both for a hole and for an index past the length, and unlike
    // operatorIndex it leaves the length alone.
    EXPECT_EQ(array->value.valueBelowLength(5), nullptr) << "past the length";
    EXPECT_EQ(array->length(), 5u) << "reading by index never lengthens";
    EXPECT_EQ(array->lengthNumber()->toNumber(), 5);
}

TEST_F(Arrays, TextJoinsElements) {
    TPointer<VariableArray> array = arrayOf({1});
    array->index(1) = arrayOf({2, 3}).get();
    array->index(2) = text("x").get();
    EXPECT_EQ(textOf(array.get()), "1,2,3,x");
    // The separator applies to the outer array alone; the nested one still joins with commas,
    // hence 1-2,3-x.
    EXPECT_EQ(textOf(array->join(String("-"))), "1-2,3-x");
    EXPECT_EQ(textOf(TPointer<Variable>(VariableArray::newVariable()).get()), "");
    array->index(3) = array.get();
    EXPECT_EQ(textOf(array.get()), "1,2,3,x,") << "an array inside itself prints as the empty text";
    // Overwriting the slot ends the self reference before the array goes out of scope.
    array->index(3) = number(4).get();
}

TEST_F(Arrays, InOperator) {
    TPointer<VariableArray> empty(VariableArray::newVariable());
    TPointer<VariableArray> two = arrayOf({1, 2});
    TPointer<Variable> lengthKey(VariableSymbol::newVariable(getSymbolLength()));
    // A number key passes when it is below the length, with no test for a valid index: -1 is below
    // 0 and 1.5 is below 2, but 2 is not. The length symbol is found as a property, even on an
    // empty array.
    EXPECT_TRUE(empty->hasProperty(number(-1).get()));
    EXPECT_TRUE(two->hasProperty(number(1.5).get()));
    EXPECT_FALSE(two->hasProperty(number(2).get()));
    EXPECT_TRUE(empty->hasProperty(lengthKey.get()));
    EXPECT_FALSE(two->hasProperty(text("0").get())) << "a text key is looked up on the prototype";
}

TEST_F(Arrays, RemovalAcrossPages) {
    TPointer<VariableArray> array = range(40);
    EXPECT_TRUE(array->deleteIndex(number(5).get()));
    ASSERT_EQ(array->length(), 39u);
    // Forty elements span more than one page, so closing the gap must carry values across a page
    // border. Slots before 5 keep their values and later ones hold the value of their right
    // neighbour: slot 5 now holds 6.
    for (std::uint32_t i = 0; i < 39; ++i) {
        EXPECT_EQ(array->value.valueAt(i)->toNumber(), i < 5 ? i : i + 1) << i;
    }
    EXPECT_TRUE(array->deleteIndex(number(0).get()));
    EXPECT_EQ(array->value.valueAt(0)->toNumber(), 1);
    // Two removals have shifted the tail by two places, so 39 now sits at 37.
    EXPECT_EQ(array->value.valueAt(37)->toNumber(), 39);
    EXPECT_TRUE(array->deleteIndex(number(100).get())) << "past the end: true, nothing changes";
    EXPECT_EQ(array->length(), 38u);

    TPointer<VariableArray> single = arrayOf({7});
    // This pointer keeps the element alive after the removal. Its address therefore cannot be
    // given to the new undefined value, and the last comparison of the test stays meaningful.
    TPointer<Variable> element(single->value.valueAt(0));
    EXPECT_TRUE(single->deleteIndex(number(0).get()));
    EXPECT_EQ(single->length(), 0u);
    EXPECT_EQ(element->pointerXList, nullptr) << "the removed element is released by the array";
    EXPECT_NE(single->operatorIndex(number(0).get()), element.get());
}

TEST_F(Arrays, GrowthKeepsSlotsInPlace) {
    TPointer<VariableArray> array(VariableArray::newVariable());
    // Callers may keep a reference to a slot while the array grows. A store that moved its
    // elements to a larger block would leave this pointer dangling.
    TPointerX<Variable>* first = &array->index(0);
    for (std::uint32_t i = 1; i < 5000; ++i) {
        array->index(i) = VariableNumber::newVariable(i);
    }
    EXPECT_EQ(first, &array->index(0));
    EXPECT_EQ(array->value.valueAt(4999)->toNumber(), 4999);
}

TEST_F(Arrays, LengthObjectIsReusedWhileUnheld) {
    TPointer<VariableArray> array = range(3);
    // The pointer is raw on purpose, as a counted one would hold the length object. The second
    // request then updates the same object, and the old pointer reads 4 instead of 3. Code that
    // needs an earlier length must hold the object or copy the number.
    Variable* length = array->operatorReference(getSymbolLength());
    array->index(3) = number(3).get();
    EXPECT_EQ(array->operatorReference(getSymbolLength()), length);
    EXPECT_EQ(length->toNumber(), 4);
}

TEST_F(Arrays, IteratorsSeeAppendedElements) {
    TPointer<VariableArray> array = range(2);
    array->index(3) = number(3).get();
    TPointer<Iterator> values = array->getIteratorValue();
    TPointer<Iterator> keys = array->getIteratorKey();
    TPointer<VariableObject> holder(VariableObject::newVariable());
    // next writes into a slot owned by a value, so a property of a spare object serves as the
    // target.
    TPointerX<Variable>& slot = holder->operatorReferenceOwnProperty(1);
    std::vector<std::string> seen;
    while (values->next(slot)) {
        seen.push_back(textOf(slot.get()));
        // The append happens after the first element, so the iterator has to test the current
        // length at each step rather than one saved at the start. Index 2 was never written and
        // shows up as undefined.
        if (seen.size() == 1) {
            array->index(4) = number(4).get();
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "1", "undefined", "3", "4"}));
    std::uint32_t count = 0;
    while (keys->next(slot)) {
        EXPECT_EQ(slot->toNumber(), count++);
    }
    EXPECT_EQ(count, 5u);
}

TEST_F(Arrays, CloneFillsHoles) {
    TPointer<VariableArray> array(VariableArray::newVariable());
    array->index(2) = number(2).get();
    // Empties the slot directly, so the source surely has a hole at 1 whatever index(2) did on the
    // way. The copy has a real undefined value there, not a null slot.
    array->value.slot(1).reset();
    TPointer<Variable> copy(array->clone(getSymbolList()));
    EXPECT_EQ(textOf(copy.get()), "undefined,undefined,2");
    EXPECT_NE(static_cast<VariableArray*>(copy.get())->value.valueAt(1), nullptr);
}

TEST_F(Arrays, AnArrayTakenAgainFromItsPoolStartsEmpty) {
    const TPointer<Variable> element = number(7);
    VariableArray* freed = nullptr;
    {
        // Fills several pages and creates a length object reading 41, so leftovers of either would
        // show in the reused array. The address kept in freed is only compared, never followed.
        TPointer<VariableArray> array = range(40);
        array->index(40) = element.get();
        EXPECT_EQ(array->operatorReference(getSymbolLength())->toNumber(), 41);
        freed = array.get();
    }
    EXPECT_EQ(element->pointerXList, nullptr) << "the freed array let go of its elements";
    TPointer<VariableArray> again(VariableArray::newVariable());
    ASSERT_EQ(again.get(), freed) << "the pool hands out the array it took back last";
    EXPECT_EQ(again->length(), 0u);
    EXPECT_EQ(again->operatorReference(getSymbolLength())->toNumber(), 0);
    EXPECT_EQ(textOf(again.get()), "");
    again->index(20) = number(1).get();
    EXPECT_EQ(again->length(), 21u);
    // Slot 3 held a value in the earlier life of this array. Null here shows that making room up
    // to 20 brings no old element back.
    EXPECT_EQ(again->value.valueAt(3), nullptr);
    std::string holes;
    for (int i = 0; i < 20; ++i) {
        holes += "undefined,";
    }
    EXPECT_EQ(textOf(again.get()), holes + "1");
}

// Pages are made where slots are written, so far stores leave missing pages between; stores,
// removals and reads over them agree with a model of the same operations.
TEST_F(Arrays, SparseStoresAndRemovalsAgreeWithAModel) {
    // The fixed seed repeats the same sequence in each run, so a failure can be reproduced.
    std::mt19937 random(7);
    // The last span is a modulus, so the highest index it can give is 4294967294, the largest
    // valid one. at + 1 then still fits in 32 bits.
    const std::uint32_t spans[] = {40, 5000, 300000, 70000000, 4294967295u};
    for (const std::uint32_t span : spans) {
        TPointer<VariableArray> array(VariableArray::newVariable());
        std::map<std::uint32_t, double> model;
        std::uint32_t length = 0;
        for (int step = 0; step < 300; ++step) {
            const std::uint32_t at = static_cast<std::uint32_t>(random() % span);
            // About two steps in three store a value. An empty array always gets a store, which
            // also keeps the modulo by length below from dividing by zero.
            if (random() % 3 != 0 || length == 0) {
                array->value.slot(at) = VariableNumber::newVariable(step);
                model[at] = step;
                length = std::max(length, at + 1);
                continue;
            }
            const std::uint32_t removed = static_cast<std::uint32_t>(random() % length);
            array->value.remove(removed);
            std::map<std::uint32_t, double> shifted;
            for (const auto& [index, x] : model) {
                // The model drops the removed key and moves later ones down by one: with 4
                // removed, 7 becomes 6 and 3 stays. Removing a hole shifts them as well, so the
                // length falls by one either way.
                if (index != removed) {
                    shifted[index > removed ? index - 1 : index] = x;
                }
            }
            model = std::move(shifted);
            --length;
        }
        // The first page is read without a length test: slots past the length must be empty.
        for (std::uint32_t index = 0; index < 2 * ElementArray::pageSize; ++index) {
            Variable* direct = array->value.firstPageValue(index);
            ASSERT_EQ(direct, index < ElementArray::pageSize ? array->value.valueBelowLength(index) : nullptr)
                << span << " " << index;
            ASSERT_EQ(array->value.firstPageHeldSlot(index) != nullptr, direct != nullptr)
                << span << " " << index;
        }
        ASSERT_EQ(array->length(), length) << span;
        for (const auto& [index, x] : model) {
            Variable* value = array->value.valueAt(index);
            ASSERT_NE(value, nullptr) << span << " " << index;
            EXPECT_EQ(value->toNumber(), x);
            // Next to every value, and anywhere else, a place the model has no value for is a hole.
            for (const std::uint32_t probe :
                 {index + 1, index - 1, static_cast<std::uint32_t>(random() % length)}) {
                // The bound also handles the wrapped neighbour: for index 0, index - 1 is
                // 4294967295, which is never below a 32-bit length.
                if (probe < length && model.count(probe) == 0) {
                    EXPECT_EQ(array->value.valueAt(probe), nullptr) << span << " " << probe;
                }
            }
        }
    }
}

// The direct read of the first page agrees with the general one wherever the array's pages and
// length change: no page yet, a first page missing below a later one, removal, emptying and reuse.
TEST_F(Arrays, FirstPageReadsFollowEveryChange) {
    TPointer<VariableArray> array(VariableArray::newVariable());
    const auto expectFirstPage = [&](const char* step) {
        for (std::uint32_t index = 0; index < ElementArray::pageSize; ++index) {
            EXPECT_EQ(array->value.firstPageValue(index), array->value.valueBelowLength(index))
                << step << index;
        }
    };
    expectFirstPage("new ");
    // Slot 20 lies past the first page, so the array has a length of 21 while its first page is
    // still missing.
    array->value.slot(20) = number(20).get();
    expectFirstPage("later page only ");
    array->value.slot(3) = number(3).get();
    EXPECT_EQ(array->value.firstPageValue(3)->toNumber(), 3);
    expectFirstPage("first page made ");
    // Slot 0 is a hole, yet removing it moves the 20 to 19 and the 3 to slot 2. The old slot 3
    // must read empty afterwards, not keep a stale pointer.
    array->value.remove(0);
    EXPECT_EQ(array->value.firstPageValue(2)->toNumber(), 3);
    EXPECT_EQ(array->value.firstPageValue(3), nullptr);
    expectFirstPage("removed ");
    array->value.reset();
    expectFirstPage("reset ");
    array->value.appendSlot() = number(1).get();
    EXPECT_EQ(array->value.firstPageValue(0)->toNumber(), 1);
    VariableArray* kept = array.get();
    // Drops the last holder and so returns the array to the pool, unlike value.reset() above,
    // which only empties its elements. The value 1 appended since must not survive into the next
    // use.
    array.reset();
    TPointer<VariableArray> again(VariableArray::newVariable());
    ASSERT_EQ(again.get(), kept) << "the pool hands out the array it took back last";
    EXPECT_EQ(again->value.firstPageValue(0), nullptr) << "a reused array reads empty";
}
