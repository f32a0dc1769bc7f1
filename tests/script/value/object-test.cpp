#include "script-thread.hpp"

#include "script/runtime/value/variable-function.hpp"
#include "script/runtime/value/variable-symbol.hpp"

#include <vector>

using namespace Nuvra::Script;
using namespace Nuvra::Script::Testing;

namespace {

VariableObject* objectPrototype() {
    return static_cast<VariableObject*>(getContext().prototypeObject->prototype.get());
}

// An object made the way a constructor call makes one: it shares the function's holder.
TPointer<Variable> construct(VariableFunction* function) {
    TPointer<VariableObject> object(VariableObject::newVariable());
    object->prototype = function->prototype.get();
    return object;
}

std::vector<std::string> keysOf(Variable* object, bool values = false) {
    return collect(values ? object->getIteratorValue() : object->getIteratorKey());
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
    second->operatorReferenceOwnProperty(getSymbolPrototype()) = construct(function.get()).get();
    EXPECT_TRUE(a->operatorReference(symbol("missing"))->isUndefined()) << "a chain that runs into a loop";
}

TEST_F(Objects, ForInFollowsSymbolOrder) {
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
        object->deleteIndex(slot.get());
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
