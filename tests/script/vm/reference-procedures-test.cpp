/*
 * Builds small instruction programs for the stack machine, runs them and checks what they leave on
 * the value stack and in the globals. A store needs a reference pushed first and the value above
 * it; the references here lead to globals, members, array elements, arguments and variables of an
 * outer function. Results are popped in the reverse of the order in which the program pushed them.
 * Failing programs are checked by their message, and the last test skips the machine and watches
 * the reference counts of a reference object directly.
 */
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-null.hpp"
#include "script/runtime/value/variable-object.hpp"
#include "script/runtime/vm/function-parent.hpp"
#include "script/runtime/vm/variable-argument-level.hpp"
#include "script/runtime/vm/variable-reference-object.hpp"
#include "tests/script/vm/program-builder.hpp"

#include <cmath>

using namespace VmTest;

namespace {

class ReferenceProcedures : public MachineTest {};

} // namespace

TEST_F(ReferenceProcedures, IncrementsAnswerTheOldValueObjectOrTheNewNumber) {
    setGlobal("t", VariableString::newVariable("5"));
    ProgramBuilder p;
    p.storeGlobal("old", [&] {
        // Traced over the whole program, t is the text "5", then the number 6 after the
        // post-increment, then 5 again after the pre-decrement. The post-increment pushes the old
        // String itself, not a number made from it.
        p.named(Op::ReferenceGlobal, "t");
        p.emit(Op::PostIncrement);
    });
    p.storeGlobal("fresh", [&] {
        // Nothing has set u, so it counts up from undefined, which gives NaN rather than 1.
        p.named(Op::ReferenceGlobal, "u");
        p.emit(Op::PreIncrement);
    });
    p.storeGlobal("down", [&] {
        p.named(Op::ReferenceGlobal, "t");
        p.emit(Op::PreDecrement);
    });
    ASSERT_EQ(run(p), runStateFinished);
    EXPECT_EQ(global("old")->getType(), String("String"));
    EXPECT_EQ(textOf(global("old")), "5");
    EXPECT_EQ(global("t")->toNumber(), 5.0);
    EXPECT_TRUE(std::isnan(global("fresh")->toNumber()));
    EXPECT_EQ(global("down")->toNumber(), 5.0);
    // Each storeGlobal takes the one value its body leaves, so a value too many from an increment
    // would show here.
    EXPECT_TRUE(context->valueStack.empty());
}

TEST_F(ReferenceProcedures, AStoreIntoAnObjectNothingElseHoldsIsHarmless) {
    // new Object().x = 1: the reference keeps its owner alive until the store.
    ProgramBuilder p;
    p.emit(Op::NewObject);
    p.named(Op::ReferenceMember, "x");
    p.number(1);
    // AssignPop takes both the value and the reference and pushes nothing, which is why the stack
    // ends empty.
    p.emit(Op::AssignPop);
    ASSERT_EQ(run(p), runStateFinished);
    EXPECT_TRUE(context->valueStack.empty());
}

TEST_F(ReferenceProcedures, StoresNeedAReference) {
    const struct {
        std::uint32_t kind;
        const char* message;
    } cases[] = {
        {72, "assign of a non reference"}, {98, "assign of a non reference"}, {86, "not a reference"}};
    for (const auto& c : cases) {
        ProgramBuilder p;
        // Neither number is a reference, so the kind has to fail whichever of the two it looks at.
        p.number(1);
        p.number(2);
        p.emit(c.kind);
        expectScriptError(p, c.message);
    }
}

TEST_F(ReferenceProcedures, ArrayLiteralsAndElements) {
    // a = [7, 8]; a[1] = a[0]; r = ref to the element after a pushed 9 (kind 83)
    ProgramBuilder p;
    p.storeGlobal("a", [&] {
        p.emit(Op::NewArray);
        p.number(7);
        // Append takes the number and leaves the array on the stack, ready for the next element or
        // for the store.
        p.emit(Op::Append);
        p.number(8);
        p.emit(Op::Append);
    });
    // The target's reference goes on the stack before the right side is read. The store copies
    // element 0 over element 1, so [7, 8] becomes [7, 7].
    p.named(Op::PushGlobal, "a");
    p.number(1);
    p.emit(Op::ReferenceElement);
    p.named(Op::PushGlobal, "a");
    p.number(0);
    p.emit(Op::Element);
    p.emit(Op::AssignPop);
    p.named(Op::PushGlobal, "a");
    p.number(9);
    // The 9 lands at index 2 and the reference left behind leads to index 3, where the 10 goes.
    // The array ends as [7, 7, 9, 10].
    p.emit(Op::AppendReference);
    p.number(10);
    p.emit(Op::AssignPop);
    ASSERT_EQ(run(p), runStateFinished);
    auto* array = static_cast<VariableArray*>(global("a"));
    ASSERT_EQ(array->length(), 4u);
    EXPECT_EQ(array->index(1)->toNumber(), 7.0);
    EXPECT_EQ(array->index(2)->toNumber(), 9.0);
    EXPECT_EQ(array->index(3)->toNumber(), 10.0);
}

TEST_F(ReferenceProcedures, TypeOfTexts) {
    // The texts are this machine's own and differ from JavaScript's typeof, which answers "object"
    // for null and for arrays and writes its names in lower case.
    const struct {
        Variable* value;
        const char* text;
    } cases[] = {{VariableNull::newVariable(), "null"},
                 {VariableArray::newVariable(), "Array"},
                 {VariableNumber::newVariable(1), "Number"},
                 {Variable::newVariable(), "undefined"},
                 {VariableObject::newVariable(), "Object"}};
    for (const auto& c : cases) {
        ProgramBuilder p;
        p.constant(c.value);
        p.emit(Op::TypeOf);
        ASSERT_EQ(run(p), runStateFinished);
        EXPECT_EQ(topText(), c.text);
        // The answer of one case must not lie under the next one.
        context->valueStack.clear();
    }
}

TEST_F(ReferenceProcedures, ConstructedObjectsAreInstancesAndNumbersAreNot) {
    ProgramBuilder p;
    p.defineGlobal("F", 0, [] {});
    p.storeGlobal("o", [&] {
        p.emit(Op::NewObject);
        p.named(Op::PushGlobal, "F");
        p.emit(Op::SetPrototype);
        // SetPrototype leaves a value above the new object. Dropping it uncovers the object, which
        // is what storeGlobal then puts into o.
        p.emit(Op::Pop);
    });
    p.named(Op::PushGlobal, "o");
    p.named(Op::PushGlobal, "F");
    p.emit(Op::InstanceOf);
    // A right side that is no function answers false here and does not fail the run.
    p.number(1);
    p.number(2);
    p.emit(Op::InstanceOf);
    ASSERT_EQ(run(p), runStateFinished);
    // The answer for the two numbers was pushed last, so it comes off first.
    EXPECT_FALSE(context->pop()->toBoolean());
    EXPECT_TRUE(context->pop()->toBoolean());
}

TEST_F(ReferenceProcedures, SetPrototypeOfANonFunctionFails) {
    ProgramBuilder p;
    p.emit(Op::NewObject);
    // Only the number stands where SetPrototype looks for a function, so the run fails instead of
    // leaving the object without a prototype.
    p.number(3);
    p.emit(Op::SetPrototype);
    expectScriptError(p, "assign prototype failed");
}

TEST_F(ReferenceProcedures, ReadingAMissingArgumentOrOuterVariableCreatesIt) {
    // The test holds both arrays by pointers of its own, so it can still look at them after the
    // run.
    const TPointer<VariableArray> arguments(VariableArray::newVariable());
    arguments->index(0) = VariableNumber::newVariable(1);
    arguments->index(1) = VariableNumber::newVariable(2);
    const TPointer<VariableArray> outer(VariableArray::newVariable());
    ProgramBuilder p;
    // Index 5 lies past the two arguments. Reading it answers undefined and also grows the array
    // to 6 elements.
    p.emit(Op::Argument, VariableSymbol::newVariable(5));
    // The operand holds index 3 and level 1, the directly enclosing function. Reading it grows
    // that function's empty variables to 4 elements.
    p.emit(Op::OuterVariable, VariableArgumentLevel::newVariable(3, 1));
    p.emit(Op::ReferenceArgument, VariableSymbol::newVariable(0));
    p.number(4);
    p.emit(Op::AssignPop);
    // The frame and its parent have to be in place before the run, since the instructions find
    // their arrays through them.
    ExecutiveContextFunction* frame = context->pushFunction();
    frame->arguments = arguments.get();
    auto* parent = FunctionParent::newFunctionParent();
    parent->variables = outer.get();
    frame->functionParent = parent;
    ASSERT_EQ(run(p), runStateFinished);
    EXPECT_TRUE(context->pop()->isUndefined());
    EXPECT_TRUE(context->pop()->isUndefined());
    EXPECT_EQ(arguments->length(), 6u);
    EXPECT_EQ(outer->length(), 4u);
    // The store through the reference reaches the array itself, where it replaces the 1 from the
    // start.
    EXPECT_EQ(arguments->index(0)->toNumber(), 4.0);
}

TEST_F(ReferenceProcedures, MissingArraysRaiseTheirKindsError) {
    // No arguments, variables or enclosing function are set up here, so every lookup meets a
    // missing array. The message names the array that was wanted, also for the two operands that
    // carry a level.
    const struct {
        std::uint32_t kind;
        Variable* operand;
        const char* message;
    } cases[] = {{103, VariableSymbol::newVariable(0), "arguments symbol"},
                 {102, VariableSymbol::newVariable(0), "arguments reference"},
                 {109, VariableSymbol::newVariable(0), "variables symbol"},
                 {108, VariableSymbol::newVariable(0), "variables reference"},
                 {107, VariableArgumentLevel::newVariable(0, 1), "arguments symbol"},
                 {110, VariableArgumentLevel::newVariable(0, 2), "variables reference"}};
    for (const auto& c : cases) {
        ProgramBuilder p;
        p.emit(c.kind, c.operand);
        expectScriptError(p, c.message);
    }
}

TEST_F(ReferenceProcedures, DeleteSelfAndArgumentsAtTopLevel) {
    setGlobal("o", VariableObject::newVariable());
    ProgramBuilder p;
    p.named(Op::PushGlobal, "o");
    p.named(Op::ReferenceMember, "x");
    p.number(1);
    p.emit(Op::AssignPop);
    p.named(Op::PushGlobal, "o");
    p.named(Op::DeleteMember, "x");
    // Deleting an element of a number does not fail the run; it answers false, while deleting the
    // member x of o above answers true.
    p.number(3);
    p.number(0);
    p.emit(Op::DeleteElement);
    p.emit(Op::Self);
    p.emit(Op::Arguments);
    ASSERT_EQ(run(p), runStateFinished);
    // From the top of the stack come Arguments and Self, both undefined outside a function call,
    // then the false for the element and the true for the member.
    EXPECT_TRUE(context->pop()->isUndefined());
    EXPECT_TRUE(context->pop()->isUndefined());
    EXPECT_FALSE(context->pop()->toBoolean());
    EXPECT_TRUE(context->pop()->toBoolean());
    EXPECT_TRUE(global("o")->operatorReference(getSymbol(String("x")))->isUndefined());
}

TEST_F(ReferenceProcedures, DereferenceKeepsTheReference) {
    setGlobal("v", VariableNumber::newVariable(3));
    ProgramBuilder p;
    p.named(Op::ReferenceGlobal, "v");
    p.emit(Op::Dereference);
    p.emit(Op::Duplicate);
    ASSERT_EQ(run(p), runStateFinished);
    // From the bottom up these are the reference, the 3 read through it and the duplicate of that
    // 3. A Dereference that used up the reference would leave a depth of 2.
    ASSERT_EQ(context->valueStackDepth(), 3u);
    EXPECT_EQ(context->pop()->toNumber(), 3.0);
    EXPECT_EQ(context->pop()->toNumber(), 3.0);
    EXPECT_EQ(textOf(context->pop().get()), "ReferenceObject");
}

// A dropped reference waits in its pool: it may keep neither its owner nor its key alive.
TEST_F(ReferenceProcedures, ADroppedReferenceLetsGoOfItsOwnerAndKey) {
    const TPointer<Variable> owner(VariableObject::newVariable());
    const TPointer<Variable> key(Variable::newVariable());
    // The second round may get back the object that the first one dropped, so a pointer left in it
    // from before would upset the counts.
    for (int round = 0; round < 2; ++round) {
        TPointer<Variable> reference(VariableReferenceObject::newKey(owner.get(), key.get()));
        // One count is the test's own pointer and the other is the reference's.
        EXPECT_EQ(owner->referenceCount, 2);
        EXPECT_EQ(key->referenceCount, 2);
        reference.reset();
        EXPECT_EQ(owner->referenceCount, 1);
        EXPECT_EQ(key->referenceCount, 1);
    }
    TPointer<Variable> property(VariableReferenceObject::newProperty(owner.get(), getSymbol(String("p"))));
    property.reset();
    EXPECT_EQ(owner->referenceCount, 1);
}
