/*
 * Checks the script's associative array: which keys count as one, the insertion order its
 * iterators follow, deletion and cloning. Entries are reached through the key operators, while the
 * keys member shows the stored key objects by position. The random test keeps a list of identities
 * and values beside the map, with modelKey deciding on its own which keys are equal. Reading a
 * missing key inserts it, so the order of reads and count checks matters throughout.
 */
#include "script-thread.hpp"

#include "script/runtime/value/number-text.hpp"
#include "script/runtime/value/variable-associative-array.hpp"
#include "script/runtime/value/variable-boolean.hpp"
#include "script/runtime/value/variable-null.hpp"
#include "script/runtime/value/variable-object.hpp"
#include "script/runtime/value/variable-symbol.hpp"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace Nuvra::Script;
using namespace Nuvra::Script::Testing;

namespace {

std::vector<std::string> walk(Variable* map, bool values) {
    return collect(values ? map->getIteratorValue() : map->getIteratorKey());
}

TPointer<VariableAssociativeArray> newMap() {
    return TPointer<VariableAssociativeArray>(VariableAssociativeArray::newVariable());
}

// The model's identity of a key: the canonical text of a number, or "t:" and a text.
std::string modelKey(Variable* key) {
    if (key->isString()) {
        // A text counts as a number only if printing the scanned number gives the same text back.
        // "10" does and becomes n:10, the same as the number 10; "1.0" prints as 1, so it remains
        // t:1.0. The NaN test keeps texts that are no number out of this branch.
        const std::string text = textOf(key);
        char printed[numberTextCapacity];
        const double x = scanNumber(text.c_str());
        if (!std::isnan(x) && std::string(printed, formatNumber(x, printed)) == text) {
            return "n:" + std::string(printed, formatNumber(x == 0 ? 0 : x, printed));
        }
        return "t:" + text;
    }
    char printed[numberTextCapacity];
    const double x = key->toNumber();
    // formatNumber fills the buffer and returns the length used for the string. Replacing x by
    // plain 0 when it equals 0 gives negative zero the same identity as zero.
    return "n:" + std::string(printed, formatNumber(x == 0 ? 0 : x, printed));
}

} // namespace

class AssociativeArrays : public ScriptThread {};

TEST_F(AssociativeArrays, InsertionOrderSurvivesDeletes) {
    TPointer<VariableAssociativeArray> map = newMap();
    for (const char* key : {"a", "b", "c"}) {
        map->operatorReferenceIndex(text(key).get()) = text(key).get();
    }
    EXPECT_TRUE(map->deleteIndex(text("b").get()));
    // The second delete finds nothing and answers false, so the result tells whether an entry was
    // removed.
    EXPECT_FALSE(map->deleteIndex(text("b").get()));
    EXPECT_EQ(walk(map.get(), false), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(map->operatorReference(getSymbolLength())->toNumber(), 2);
    EXPECT_EQ(textOf(map->operatorIndex(text("c").get())), "c");
    // The iterator puts the map's own key object into the slot instead of a copy, so holding a key
    // from a walk means sharing it with the map.
    TPointer<Iterator> keys = map->getIteratorKey();
    TPointer<VariableObject> holder(VariableObject::newVariable());
    TPointerX<Variable>& slot = holder->operatorReferenceOwnProperty(1);
    ASSERT_TRUE(keys->next(slot));
    EXPECT_EQ(slot.get(), map->keys.valueAt(0)) << "the stored key objects themselves";
}

TEST_F(AssociativeArrays, KeysThatAreOne) {
    TPointer<VariableAssociativeArray> map = newMap();
    // The number 1, the text "1", true and the symbol 1 all reach this entry. Null and negative
    // zero likewise share the entry for 0, which is why the count is 2 after these lookups.
    map->operatorReferenceIndex(number(1).get()) = text("number").get();
    EXPECT_EQ(textOf(map->operatorIndex(text("1").get())), "number");
    EXPECT_EQ(textOf(map->operatorIndex(TPointer<Variable>(VariableBoolean::newVariable(true)).get())),
              "number");
    map->operatorReferenceIndex(TPointer<Variable>(VariableNull::newVariable()).get()) = text("zero").get();
    EXPECT_EQ(textOf(map->operatorIndex(number(-0.0).get())), "zero");
    EXPECT_EQ(textOf(map->operatorIndex(TPointer<Variable>(VariableSymbol::newVariable(symbol("1"))).get())),
              "number");
    EXPECT_EQ(map->count(), 2u);
    // Keys without a number or a text: NaN is one key, undefined is one, an object is itself.
    map->operatorReferenceIndex(TPointer<Variable>(Variable::newVariable()).get()) = number(1).get();
    // A second, separate undefined object overwrites the first entry, so 2 is read back. NaN has
    // its own entry, and neither its sign nor its payload makes another.
    map->operatorReferenceIndex(TPointer<Variable>(Variable::newVariable()).get()) = number(2).get();
    map->operatorReferenceIndex(number(std::nan("1")).get()) = text("nan").get();
    EXPECT_EQ(textOf(map->operatorIndex(number(-std::nan("2")).get())), "nan");
    EXPECT_EQ(textOf(map->operatorIndex(TPointer<Variable>(Variable::newVariable()).get())), "2");
    EXPECT_EQ(map->count(), 4u);
    TPointer<Variable> first(VariableObject::newVariable());
    TPointer<Variable> second(VariableObject::newVariable());
    map->operatorReferenceIndex(first.get()) = text("first").get();
    map->operatorReferenceIndex(second.get()) = text("second").get();
    EXPECT_EQ(textOf(map->operatorIndex(first.get())), "first");
    EXPECT_EQ(textOf(map->operatorIndex(second.get())), "second");
    EXPECT_EQ(map->count(), 6u);
    EXPECT_TRUE(map->operatorIndex(text("missing").get())->isUndefined());
    EXPECT_EQ(map->count(), 7u) << "reading a missing key adds it";
    // hasProperty answers false although the read above has just added this key, so a false answer
    // does not prove that the entry is missing.
    EXPECT_FALSE(map->hasProperty(text("missing").get()));
}

TEST_F(AssociativeArrays, NoKeyIsLostOrDoubled) {
    // Keys whose loose comparison is no order ("10" < "9" as texts, 9 < "10" as numbers)
    // must still each be found again.
    TPointer<VariableAssociativeArray> map = newMap();
    const char* texts[] = {"10", "9", "a", "1.0", "01", "", " 1", "b"};
    const double numbers[] = {9, 10, 1, 1.5, -2, 0};
    std::vector<TPointer<Variable>> keys;
    for (const char* t : texts) {
        keys.push_back(text(t));
    }
    for (double x : numbers) {
        keys.push_back(number(x));
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        map->operatorReferenceIndex(keys[i].get()) = number(double(i)).get();
    }
    // The count is taken from the map because some of these keys are one, such as the text "9" and
    // the number 9.
    const std::uint32_t count = map->count();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The read serves as the test: a key that the lookup missed would be inserted again and
        // raise the count.
        map->operatorIndex(keys[i].get());
    }
    EXPECT_EQ(map->count(), count) << "every key found again";
}

TEST_F(AssociativeArrays, AgreesWithAModelOverRandomSequences) {
    std::mt19937 random(20261217);
    // Mixes plain words, canonical numbers and the empty text, few enough that the same key
    // returns often and overwrites and deletes find existing entries.
    const std::vector<std::string> pool = {"a", "b", "1", "2", "10", "9", "1.5", "x y", "", "0"};
    for (int round = 0; round < 20; ++round) {
        TPointer<VariableAssociativeArray> map = newMap();
        std::vector<std::pair<std::string, std::string>> model;
        for (int step = 0; step < 300; ++step) {
            const int choice = int(random() % 4);
            const std::string& name = pool[random() % pool.size()];
            // strtod gives 0 for names that are no number, so "a" and "x y" turn into the number
            // key 0, which must meet the text "0" in one entry.
            TPointer<Variable> key =
                random() % 2 == 0 ? text(name.c_str()) : number(std::strtod(name.c_str(), nullptr));
            if (random() % 3 == 0 && name.empty()) {
                key = text("");
            }
            const std::string identity = modelKey(key.get());
            auto found = std::find_if(model.begin(), model.end(),
                                      [&](auto& entry) { return entry.first == identity; });
            if (choice == 0) {
                const bool removed = map->deleteIndex(key.get());
                EXPECT_EQ(removed, found != model.end());
                if (found != model.end()) {
                    // Erasing keeps the order of the remaining entries. A key stored again later
                    // goes to the end, while an overwrite keeps its place; the map must do both.
                    model.erase(found);
                }
                continue;
            }
            const std::string value = std::to_string(step);
            map->operatorReferenceIndex(key.get()) = text(value.c_str()).get();
            if (found == model.end()) {
                model.emplace_back(identity, value);
            } else {
                found->second = value;
            }
        }
        // A wrong count ends the test here, because the loop below uses the model's size to index
        // into values.
        ASSERT_EQ(map->count(), model.size());
        const std::vector<std::string> values = walk(map.get(), true);
        for (std::size_t i = 0; i < model.size(); ++i) {
            EXPECT_EQ(values[i], model[i].second);
            EXPECT_EQ(modelKey(map->keys.valueAt(std::uint32_t(i))), model[i].first);
        }
    }
}

TEST_F(AssociativeArrays, CloneKeepsOrderAndTurnsSymbolsIntoTexts) {
    TPointer<VariableAssociativeArray> map = newMap();
    map->operatorReferenceIndex(text("z").get()) = number(1).get();
    map->operatorReferenceIndex(TPointer<Variable>(VariableSymbol::newVariable(symbol("sym"))).get()) =
        number(2).get();
    map->operatorReferenceIndex(number(3).get()) = number(3).get();
    TPointer<Variable> copy(map->clone(getSymbolList()));
    auto* copied = static_cast<VariableAssociativeArray*>(copy.get());
    EXPECT_EQ(copied->count(), 3u);
    EXPECT_EQ(walk(copy.get(), false), (std::vector<std::string>{"z", "sym", "3"}));
    // The symbol key has become a text with the same name, still in second place, and can be
    // looked up by that text.
    EXPECT_TRUE(isVariable<VariableString>(copied->keys.valueAt(1)));
    EXPECT_EQ(copied->operatorIndex(text("sym").get())->toNumber(), 2);
}
