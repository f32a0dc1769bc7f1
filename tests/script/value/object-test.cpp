/*
 * Tests script objects as property stores joined by prototype chains. A holder shared between a
 * function and its instances leads to the prototype object, so replacing that object redirects
 * instances already made. Member reads climb the chain while element reads stay on the object
 * itself, and iteration follows symbol ids. The last test uses resources that record their release
 * in a shared list, to show that values stay linked to their slots as the store moves them and are
 * freed when no owner is left.
 */
#include "script-thread.hpp"

#include "script/runtime/value/variable-function.hpp"
#include "script/runtime/value/variable-resource.hpp"
#include "script/runtime/value/variable-symbol.hpp"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

using namespace Nuvra::Script;
using namespace Nuvra::Script::Testing;

namespace {

// Gives the live object that new plain objects inherit from, so a property set on it shows up in
// them at once.
VariableObject* objectPrototype() {
    return static_cast<VariableObject*>(getContext().prototypeObject->prototype.get());
}

// An object made the way a constructor call makes one: it shares the function's holder.
TPointer<Variable> construct(VariableFunction* function) {
    TPointer<VariableObject> object(VariableObject::newVariable());
    // Assigns the function's holder and not the prototype object inside it; this is what lets
    // existing instances see a replaced prototype.
    object->prototype = function->prototype.get();
    return object;
}

std::vector<std::string> keysOf(Variable* object, bool values = false) {
    return collect(values ? object->getIteratorValue() : object->getIteratorKey());
}

std::vector<std::intptr_t> releasedResources;

void noteRelease(void* resource) {
    releasedResources.push_back(reinterpret_cast<std::intptr_t>(resource));
}

// A value whose release can be seen; `id` must not be 0 (a null handle releases nothing).
TPointer<Variable> resource(std::intptr_t id) {
    return TPointer<Variable>(VariableResource::newVariable(reinterpret_cast<void*>(id), noteRelease));
}

// Walks the list of slots that point at the value and checks at each step that the next node
// points back. The node addresses are returned untyped so that they can be compared with the
// addresses of property slots; a plain TPointer does not appear among them.
std::set<const void*> backLinksOf(const Variable* value) {
    std::set<const void*> links;
    for (const auto* node = value->pointerXList; node != nullptr; node = node->next) {
        EXPECT_EQ(node->next == nullptr || node->next->previous == node, true) << "list order broken";
        links.insert(node);
    }
    return links;
}

TPointer<Variable> returnFive(VariableFunction*, Variable*, VariableArray*) {
    return number(5);
}

} // namespace

class Objects : public ScriptThread {};

TEST_F(Objects, MemberLookUpWalksTheChainElementLookUpDoesNot) {
    setProperty(objectPrototype(), "inherited", number(1).get());
    TPointer<Variable> object(VariableObject::newVariable());
    EXPECT_EQ(object->operatorReference(symbol("inherited"))->toNumber(), 1);
    TPointer<Variable> key = text("inherited");
    EXPECT_TRUE(object->operatorIndex(key.get())->isUndefined());
    EXPECT_TRUE(object->hasProperty(key.get())) << "in sees inherited properties";
    EXPECT_TRUE(static_cast<VariableObject*>(object.get())->properties.empty()) << "reads create nothing";
    EXPECT_EQ(objectPrototype()->instancePrototype(), nullptr);
    EXPECT_TRUE(objectPrototype()->operatorReference(symbol("missing"))->isUndefined());
}

TEST_F(Objects, KeysNameOnePropertyByTheirText) {
    TPointer<Variable> object(VariableObject::newVariable());
    // The number 1 and the text "1" name one property, so the value stored here is found, and
    // later deleted, through the text.
    object->operatorReferenceIndex(number(1).get()) = text("one").get();
    EXPECT_EQ(textOf(object->operatorIndex(text("1").get())), "one");
    TPointerX<Variable>& created = object->operatorReferenceIndex(text("fresh").get());
    EXPECT_TRUE(created->isUndefined()) << "a reference creates the property holding undefined";
    EXPECT_TRUE(object->deleteIndex(text("1").get()));
    EXPECT_TRUE(object->deleteIndex(text("never").get())) << "deleting a missing property is true";
    EXPECT_FALSE(object->hasProperty(number(1).get()));
}

TEST_F(Objects, InstancesShareTheirConstructorsHolder) {
    TPointer<VariableFunction> function(VariableFunction::newVariable());
    TPointer<Variable> first = construct(function.get());
    TPointer<Variable> second = construct(function.get());
    Variable* prototype = function->operatorReference(getSymbolPrototype());
    setProperty(prototype, "shared", number(3).get());
    EXPECT_EQ(first->operatorReference(symbol("shared"))->toNumber(), 3);

    TPointer<Variable> replacement(VariableObject::newVariable());
    setProperty(replacement.get(), "later", number(4).get());
    // This writes into the shared holder, so both instances move to the replacement and lose
    // shared, which stayed on the old object.
    function->operatorReferenceOwnProperty(getSymbolPrototype()) = replacement.get();
    EXPECT_EQ(first->operatorReference(symbol("later"))->toNumber(), 4) << "earlier instances follow";
    EXPECT_EQ(second->operatorReference(symbol("later"))->toNumber(), 4);
    EXPECT_TRUE(first->operatorReference(symbol("shared"))->isUndefined());
}

TEST_F(Objects, ALoopingChainEndsEveryWalk) {
    TPointer<VariableFunction> function(VariableFunction::newVariable());
    TPointer<Variable> instance = construct(function.get());
    // The function's prototype becomes its own instance: the instance inherits from itself.
    function->operatorReferenceOwnProperty(getSymbolPrototype()) = instance.get();
    EXPECT_EQ(instance->instancePrototype(), instance.get());
    EXPECT_TRUE(instance->operatorReference(symbol("missing"))->isUndefined());
    EXPECT_FALSE(instance->hasProperty(text("missing").get()));
    EXPECT_EQ(textOf(instance.get()), "Object");

    TPointer<Variable> other = construct(function.get());
    TPointer<VariableFunction> second(VariableFunction::newVariable());
    TPointer<Variable> a = construct(second.get());
    // The walk goes from a to this new object and then to instance, which is its own prototype. As
    // a is not part of the loop, a walk that stopped only on meeting its starting object again
    // would not end.
    second->operatorReferenceOwnProperty(getSymbolPrototype()) = construct(function.get()).get();
    EXPECT_TRUE(a->operatorReference(symbol("missing"))->isUndefined()) << "a chain that runs into a loop";
}

TEST_F(Objects, ForInFollowsSymbolOrder) {
    // Interning the names first fixes their ids in the order b, a, c. The object is filled as c,
    // a, b, so the expected result matches neither insertion nor alphabetical order.
    symbol("b");
    symbol("a");
    symbol("c");
    TPointer<Variable> object(VariableObject::newVariable());
    for (const char* name : {"c", "a", "b"}) {
        setProperty(object.get(), name, text(name).get());
    }
    EXPECT_EQ(keysOf(object.get()), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(keysOf(object.get(), true), (std::vector<std::string>{"b", "a", "c"}));
    TPointer<Iterator> iterator = object->getIteratorKey();
    TPointer<VariableObject> holder(VariableObject::newVariable());
    // The iterator writes through a TPointerX, so a property of a helper object serves as its
    // target.
    TPointerX<Variable>& slot = holder->operatorReferenceOwnProperty(1);
    ASSERT_TRUE(iterator->next(slot));
    EXPECT_TRUE(isVariable<VariableSymbol>(slot.get())) << "keys arrive as symbols";
}

TEST_F(Objects, DeletingDuringForInIsSafe) {
    TPointer<Variable> object(VariableObject::newVariable());
    for (const char* name : {"p1", "p2", "p3", "p4"}) {
        setProperty(object.get(), name, text(name).get());
    }
    TPointer<Iterator> iterator = object->getIteratorKey();
    TPointer<VariableObject> holder(VariableObject::newVariable());
    TPointerX<Variable>& slot = holder->operatorReferenceOwnProperty(1);
    std::vector<std::string> seen;
    while (iterator->next(slot)) {
        seen.push_back(textOf(slot.get()));
        // The slot belongs to holder, so the key in it stays valid while entries of the iterated
        // object are removed.
        object->deleteIndex(slot.get());
        // p3 goes before the walk reaches it and must not be reported, while p2 and p4 must still
        // be visited although entries before them are gone.
        if (seen.size() == 1) {
            object->deleteIndex(text("p3").get());
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"p1", "p2", "p4"}));
    EXPECT_TRUE(static_cast<VariableObject*>(object.get())->properties.empty());
}

TEST_F(Objects, TextThroughAToStringFunction) {
    TPointer<Variable> plain(VariableObject::newVariable());
    EXPECT_EQ(textOf(plain.get()), "Object");
    TPointer<VariableFunction> printer(VariableFunction::newVariable(returnFive));
    setProperty(objectPrototype(), "toString", printer.get());
    EXPECT_EQ(textOf(plain.get()), "5");
}

// Slots move when the store grows and when entries shift; each value must stay linked from
// exactly its slot, and go at the moment its property goes.
TEST_F(Objects, ValuesFollowTheirSlotsAsTheStoreGrowsAndShrinks) {
    releasedResources.clear();
    TPointer<Variable> object(VariableObject::newVariable());
    TPointer<Variable> other(VariableObject::newVariable());
    TPointer<Variable> shared = resource(-1);
    // Naming this property before the moving ones gives it the lowest id in the object, and
    // sharedHigh, named after them, the highest; the key order checked below rests on this.
    setProperty(object.get(), "sharedLow", shared.get());
    setProperty(other.get(), "shared", shared.get());
    constexpr int count = 24;
    std::vector<Symbol> symbols;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back("moving" + std::to_string(i));
        symbols.push_back(symbol(names.back().c_str()));
    }
    setProperty(object.get(), "sharedHigh", shared.get());
    // From the largest id down: every insertion shifts the entries after sharedLow.
    for (int i = count - 1; i >= 0; --i) {
        // The temporary handle ends with this statement, leaving the slot as sole owner. Ids run
        // from 1 to 24, since 0 would make a null handle.
        object->operatorReferenceOwnProperty(symbols[i]) = resource(i + 1).get();
    }
    const auto expectLinkedFromItsSlot = [&](int i) {
        // The slot is looked up anew for each check, because a reference kept from before an
        // insertion or deletion may no longer be its place.
        TPointerX<Variable>& slot = object->operatorReferenceOwnProperty(symbols[i]);
        ASSERT_TRUE(isVariable<VariableResource>(slot.get())) << i;
        EXPECT_EQ(reinterpret_cast<std::intptr_t>(static_cast<VariableResource*>(slot.get())->resource),
                  i + 1);
        EXPECT_EQ(backLinksOf(slot.get()), std::set<const void*>{&slot}) << i;
    };
    const auto expectSharedLinks = [&] {
        const std::set<const void*> slots{&object->operatorReferenceOwnProperty(symbol("sharedLow")),
                                          &object->operatorReferenceOwnProperty(symbol("sharedHigh")),
                                          &other->operatorReferenceOwnProperty(symbol("shared"))};
        EXPECT_EQ(backLinksOf(shared.get()), slots);
    };
    for (int i = 0; i < count; ++i) {
        expectLinkedFromItsSlot(i);
    }
    expectSharedLinks();
    EXPECT_TRUE(releasedResources.empty());

    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0) {
            object->deleteOwnProperty(symbols[i]);
            // Entries 0, 2 and 4 go in turn, so at i = 4 the list holds three releases and the
            // latest id is 5.
            ASSERT_EQ(releasedResources.size(), static_cast<std::size_t>(i / 2 + 1));
            EXPECT_EQ(releasedResources.back(), i + 1) << "released when its property goes";
        }
    }
    for (int i = 0; i < count; ++i) {
        Variable* found = nullptr;
        EXPECT_EQ(object->findOwnProperty(symbols[i], found), i % 2 == 1) << "no stale find of " << i;
    }
    for (int i = 1; i < count; i += 2) {
        expectLinkedFromItsSlot(i);
    }
    expectSharedLinks();
    // The two shared entries and the 12 odd ones remain, 14 in all.
    EXPECT_EQ(static_cast<VariableObject*>(object.get())->properties.size(), 2u + count / 2);
    const std::vector<std::string> keys = keysOf(object.get());
    EXPECT_EQ(keys.front(), "sharedLow");
    EXPECT_EQ(keys[1], names[1]) << "ascending ids";
    EXPECT_EQ(keys.back(), "sharedHigh");

    object = nullptr;
    EXPECT_EQ(releasedResources.size(), static_cast<std::size_t>(count));
    // Dropping the object frees its 12 remaining resources, making 24. The shared one lives on
    // through other and the local handle, and of these just the slot in other is listed.
    EXPECT_EQ(backLinksOf(shared.get()).size(), 1u);
}
