/*
 * Checks that cloning copies a whole graph of values, keeping cycles and shared values,
 * translating symbols through the source's table, and cleaning up on failure. One test clones
 * inside a second thread with a symbol table of its own, while the source thread waits in join so
 * that the graph cannot change. Most tests clone within one thread and look at dropped properties,
 * failed copies and the nesting limit. Where a source holds itself, the test breaks that cycle by
 * hand before it ends.
 */
#include "script-thread.hpp"

#include "script/runtime/value/variable-associative-array.hpp"
#include "script/runtime/value/variable-function.hpp"
#include "script/runtime/value/variable-symbol.hpp"

#include <thread>

using namespace Nuvra::Script;
using namespace Nuvra::Script::Testing;

namespace {

// The name is looked up in the calling thread's symbol table, so a copy must be read on the thread
// that made it. The returned pointer holds no reference; the object has to stay alive while it is
// used.
Variable* member(Variable* object, const char* name) {
    return object->operatorReference(symbol(name));
}

// What a receiving thread can check of a copy without touching the source.
struct Seen {
    std::string name;
    std::string getType;
    bool cycleKept = false;
    bool sharedKept = false;
    bool distinctFromSource = false;
    std::string listText;
    std::string mapKeyType;
    bool functionArrivedAsObject = false;
    std::string functionProperty;
};

} // namespace

class Clone : public ScriptThread {};

TEST_F(Clone, NestedGraphWithACycleMovesToAnotherThread) {
    // root = {name: "root", list: [1, shared, root], shared: shared, map: {sym -> shared}, f: function}
    TPointer<Variable> root(VariableObject::newVariable());
    TPointer<Variable> shared(VariableObject::newVariable());
    setProperty(shared.get(), "value", number(42).get());
    TPointer<VariableArray> list(VariableArray::newVariable());
    list->index(0) = number(1).get();
    list->index(1) = shared.get();
    list->index(2) = root.get();
    TPointer<VariableAssociativeArray> map(VariableAssociativeArray::newVariable());
    map->operatorReferenceIndex(TPointer<Variable>(VariableSymbol::newVariable(symbol("key"))).get()) =
        shared.get();
    TPointer<VariableFunction> function(VariableFunction::newVariable());
    setProperty(function.get(), "tag", text("carried").get());
    setProperty(root.get(), "name", text("root").get());
    setProperty(root.get(), "list", list.get());
    setProperty(root.get(), "shared", shared.get());
    setProperty(root.get(), "map", map.get());
    setProperty(root.get(), "f", function.get());

    // Taken here because getSymbolList inside the receiver would give that thread's own table,
    // whose ids do not match the ones in the source values.
    SymbolList& sourceSymbols = getSymbolList();
    Variable* source = root.get();
    Seen seen;
    // The source thread waits (join) while the receiving thread reads its values.
    std::thread receiver([&] {
        resetScriptContext();
        // Uses up an id first, so the two tables number their names differently. A copy that
        // carried ids over unchanged would then not be found under its names.
        symbol("names here get other ids");
        {
            // The inner block ends the copy's life before releaseScriptContext takes down the
            // context it was made in.
            TPointer<Variable> copy(source->clone(sourceSymbols));
            seen.distinctFromSource = copy.get() != source;
            seen.getType = textOf(copy->getType());
            seen.name = textOf(member(copy.get(), "name"));
            Variable* copiedList = member(copy.get(), "list");
            // Element 2 of the source list was the root, so in the copy it must be the copied root
            // itself, not a second copy or the source.
            seen.cycleKept = copiedList->operatorIndex(number(2).get()) == copy.get();
            seen.sharedKept = copiedList->operatorIndex(number(1).get()) == member(copy.get(), "shared");
            seen.listText =
                textOf(copiedList->operatorIndex(number(1).get())->operatorReference(symbol("value")));
            auto* copiedMap = static_cast<VariableAssociativeArray*>(member(copy.get(), "map"));
            seen.mapKeyType = textOf(copiedMap->keys.valueAt(0)->getType());
            // The shared object is reached in three ways: through the list, the property and the
            // map. It must be one object in all of them.
            seen.sharedKept = seen.sharedKept && copiedMap->values.valueAt(0) == member(copy.get(), "shared");
            Variable* copiedFunction = member(copy.get(), "f");
            seen.functionArrivedAsObject = isVariable<VariableObject>(copiedFunction);
            seen.functionProperty = textOf(member(copiedFunction, "tag"));
        }
        releaseScriptContext();
    });
    receiver.join();
    EXPECT_TRUE(seen.distinctFromSource);
    EXPECT_EQ(seen.getType, "Object");
    EXPECT_EQ(seen.name, "root");
    EXPECT_TRUE(seen.cycleKept) << "the copy's list holds the copy itself";
    EXPECT_TRUE(seen.sharedKept) << "one shared value stays one value";
    EXPECT_EQ(seen.listText, "42");
    EXPECT_EQ(seen.mapKeyType, "String") << "symbols travel as text";
    EXPECT_TRUE(seen.functionArrivedAsObject);
    EXPECT_EQ(seen.functionProperty, "carried");
    // Ends the cycle from root to list and back, so the source graph can be freed.
    list->index(2) = number(0).get();
}

TEST_F(Clone, PropertiesTheSourceTableCannotNameAreDropped) {
    TPointer<Variable> object(VariableObject::newVariable());
    setProperty(object.get(), "kept", number(1).get());
    // Writes under an id that has no name in the symbol table. Such a property is left out without
    // an error, unlike the symbol value in AFailedCloneLeavesNothingBehind, which makes the whole
    // clone fail.
    object->operatorReferenceOwnProperty(999999) = number(2).get();
    TPointer<Variable> copy(object->clone(getSymbolList()));
    EXPECT_EQ(static_cast<VariableObject*>(copy.get())->properties.size(), 1u);
    EXPECT_EQ(member(copy.get(), "kept")->toNumber(), 1);
}

TEST_F(Clone, ACyclicCopyIsFreedWithItsLastHolder) {
    Variable* copied = nullptr;
    {
        TPointer<VariableArray> array(VariableArray::newVariable());
        array->index(0) = array.get();
        TPointer<Variable> copy(array->clone(getSymbolList()));
        copied = copy.get();
        EXPECT_EQ(copy->operatorIndex(number(0).get()), copy.get());
        // Only the source's cycle is broken by hand. The copy still holds itself when the block
        // ends, so releasing its last outside holder has to be enough to free it.
        array->index(0) = number(0).get();
    }
    // Both cycles are gone: under the address sanitizer's leak check nothing remains.
    SUCCEED() << copied;
}

TEST_F(Clone, AFailedCloneLeavesNothingBehind) {
    // A symbol the source table does not hold cannot travel; the copies made before it are freed
    // (the leak check of the sanitizer build sees any that are not).
    TPointer<VariableArray> array(VariableArray::newVariable());
    TPointer<Variable> object(VariableObject::newVariable());
    setProperty(object.get(), "self", array.get());
    array->index(0) = object.get();
    // The symbol comes after the object, so a clone of the array has already copied the object,
    // and its link back to the array, when it fails. Starting from the object checks the same
    // failure from the other side of the cycle.
    array->index(1) = VariableSymbol::newVariable(999999);
    EXPECT_EQ(errorOf([&] { array->clone(getSymbolList()); }), "getSymbolMirror");
    EXPECT_EQ(errorOf([&] { object->clone(getSymbolList()); }), "getSymbolMirror");
    array->index(0) = number(0).get();
}

TEST_F(Clone, NestingIsBoundedAndLeavesNothingBehind) {
    // Arrays and objects in turn, one inside the other: cloning walks them by recursion, so a bound
    // stands between deep data and the native stack.
    const auto nested = [](std::size_t levels) {
        TPointer<Variable> value(VariableArray::newVariable());
        for (std::size_t level = 1; level < levels; ++level) {
            TPointer<Variable> outer;
            if (level % 2 == 0) {
                TPointer<VariableArray> array(VariableArray::newVariable());
                array->index(0) = value.get();
                outer = array.get();
            } else {
                outer = VariableObject::newVariable();
                setProperty(outer.get(), "inner", value.get());
            }
            // The new outer value already holds the inner one, so moving the pointer outwards does
            // not free it.
            value = outer;
        }
        return value;
    };
    // Exactly maximumValueDepth levels must still pass; the bound itself is allowed.
    const TPointer<Variable> deepest = nested(maximumValueDepth);
    TPointer<Variable> copy(deepest->clone(getSymbolList()));
    EXPECT_NE(copy.get(), deepest.get());
    const TPointer<Variable> tooDeep = nested(100000);
    EXPECT_EQ(errorOf([&] { tooDeep->clone(getSymbolList()); }), "nesting too deep");
    // The next clone starts from the top again.
    TPointer<Variable> again(deepest->clone(getSymbolList()));
    // Success here shows that the failed clone did not leave its depth count raised, which would
    // refuse this value although it fitted before.
    EXPECT_NE(again.get(), nullptr);
}
