/*
 * Works on the machine's context object directly, without running a program. The tests push and
 * pop function frames, blocks and values by hand, then compare pointers, reference counts and
 * holder links to see who still owns what. Popped contexts go to a pool: one that nothing else
 * holds is cleared and handed out again, while one still held stays as it was. Other tests cover
 * the look-up of enclosing runs, the operand values that instructions carry and numbers kept
 * unboxed on the value stack.
 */
#include "base/language/error.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/vm/function-parent.hpp"
#include "script/runtime/vm/variable-argument-level.hpp"
#include "script/runtime/vm/variable-operator.hpp"
#include "tests/script/vm/program-builder.hpp"

using namespace VmTest;

namespace {

class InstructionContextTest : public MachineTest {};

} // namespace

TEST_F(InstructionContextTest, InitSymbolsSetsTheLevelAndAnUndefinedReturnValue) {
    EXPECT_EQ(context->stackTraceLevel, 16u);
    ASSERT_NE(context->returnValue.get(), nullptr);
    EXPECT_TRUE(context->returnValue->isUndefined());
    EXPECT_EQ(context->symbolMessage, getSymbol(String("message")));
    EXPECT_EQ(context->nameStackTrace, String("stackTrace"));
}

TEST_F(InstructionContextTest, ContextsFollowTheTopOfTheStack) {
    ExecutiveContextFunction* function = context->contextFunction;
    ExecutiveContextPc* block = context->pushBlock();
    EXPECT_EQ(context->contextPc, block);
    EXPECT_EQ(block->functionContext, function);
    EXPECT_FALSE(block->isFunctionContext());
    context->popContext();
    // The pop before took the block; this one takes the root frame. Both tops must then be null,
    // and another pop must throw.
    context->popContext();
    EXPECT_EQ(context->contextPc, nullptr);
    EXPECT_EQ(context->contextFunction, nullptr);
    EXPECT_THROW(context->popContext(), Zelo::Kor::Language::Error);
    EXPECT_THROW(context->pop(), Zelo::Kor::Language::Error);
}

TEST_F(InstructionContextTest, OuterLevelsFollowTheClosureChain) {
    TPointer<VariableArray> inner(VariableArray::newVariable());
    TPointer<VariableArray> outer(VariableArray::newVariable());
    FunctionParent* level1 = FunctionParent::newFunctionParent();
    FunctionParent* level2 = FunctionParent::newFunctionParent();
    // Level 2 has only arguments and level 1 only variables, so a look-up that lands on the wrong
    // level gives null.
    level2->arguments = outer;
    level1->variables = inner;
    level1->parent = level2;
    context->contextFunction->functionParent = level1;
    EXPECT_EQ(context->getOuterVariables(0).get(), nullptr);
    EXPECT_EQ(context->getOuterVariables(1).get(), inner.get());
    EXPECT_EQ(context->getOuterArguments(1).get(), nullptr);
    EXPECT_EQ(context->getOuterArguments(2).get(), outer.get());
    // The chain ends after level 2; going past it gives null and raises nothing.
    EXPECT_EQ(context->getOuterVariables(3).get(), nullptr);
}

TEST_F(InstructionContextTest, OperandValuesNameThemselvesOrReadAsUndefined) {
    // A null target will do, since only the name of the operand is read here.
    const TPointer<Variable> counter(VariableVmProgramCounter::newVariable(nullptr));
    const TPointer<Variable> level(VariableArgumentLevel::newVariable(1, 2));
    EXPECT_EQ(textOf(counter.get()), "ProgramCounter");
    EXPECT_EQ(counter->getType(), String("ProgramCounter"));
    EXPECT_EQ(textOf(level.get()), "ArgumentLevel");
    EXPECT_EQ(level->getType(), String("ArgumentLevel"));
    const TPointer<Variable> fused[] = {
        TPointer<Variable>(VariableOperator21::newVariable(1, 2)),
        TPointer<Variable>(VariableOperator22::newVariable(1, 2)),
        TPointer<Variable>(VariableOperator31::newVariable(1, 2, nullptr)),
        TPointer<Variable>(VariableOperator23::newVariable(nullptr, nullptr)),
    };
    for (const auto& operand : fused) {
        EXPECT_EQ(textOf(operand.get()), "undefined");
        EXPECT_EQ(operand->getType(), String("undefined"));
        // These operands read as undefined in text and type, yet count as true.
        EXPECT_TRUE(operand->toBoolean());
    }
    // Text and type name are the same for these operands, so variableType is what tells one kind
    // from another.
    EXPECT_NE(fused[0]->variableType, fused[1]->variableType);
}

// Loops and calls take their contexts back from the pool: nothing of the last use may show.
TEST_F(InstructionContextTest, PooledContextsComeBackCleared) {
    const TPointer<Variable> held(Variable::newVariable());
    // Only the address matters: it makes each position non-null, so a field that clearing forgets
    // would show.
    InstructionNode target;
    ExecutiveContextPc* block = context->pushBlock();
    for (InstructionNode** pc :
         {&block->catchPc, &block->finallyPc, &block->breakPc, &block->continuePc, &block->breakAfterFinally,
          &block->continueAfterFinally, &block->returnAfterFinally, &block->throwAfterFinally,
          &block->resumePc, &block->finallyResumePc}) {
        *pc = &target;
    }
    block->valueStackMark = 3;
    block->switchValue = held.get();
    block->iteratorReference = held.get();
    context->popContext();
    // Read before the context is used again: the pop itself must let go of the values, or a pooled
    // context would keep them alive.
    EXPECT_EQ(held->referenceCount, 1);
    EXPECT_EQ(held->pointerXList, nullptr);

    ExecutiveContextPc* again = context->pushBlock();
    // The checks below mean something only if this is the same context, so the test stops here
    // otherwise.
    ASSERT_EQ(again, block);
    for (InstructionNode* pc :
         {again->catchPc, again->finallyPc, again->breakPc, again->continuePc, again->breakAfterFinally,
          again->continueAfterFinally, again->returnAfterFinally, again->throwAfterFinally, again->resumePc,
          again->finallyResumePc}) {
        EXPECT_EQ(pc, nullptr);
    }
    EXPECT_FALSE(again->hasValueStackMark());
    EXPECT_EQ(again->switchValue.get(), nullptr);
    EXPECT_EQ(again->iteratorReference.get(), nullptr);
    // The link to the enclosing function must be set anew at each push, as a pooled block may come
    // back under another frame.
    EXPECT_EQ(again->functionContext, context->contextFunction);
    context->popContext();

    ExecutiveContextFunction* function = context->pushFunction();
    function->thisObject = held.get();
    function->variables = VariableArray::newVariable();
    function->includedFilesMark = 0;
    // Asking for a slot reference makes the frame count its own array, so the pop has this to undo
    // as well.
    ASSERT_NE(function->ownReference(false, 1), nullptr);
    context->popContext();
    ExecutiveContextFunction* next = context->pushFunction();
    ASSERT_EQ(next, function);
    EXPECT_TRUE(next->isFunctionContext());
    EXPECT_EQ(next->thisObject.get(), nullptr);
    EXPECT_EQ(next->variables.get(), nullptr);
    EXPECT_EQ(next->includedFilesMark, ExecutiveContextPc::noIncludedFilesMark);
    EXPECT_EQ(held->pointerXList, nullptr);
    context->popContext();
}

// A context that something else still holds when it is popped (a suspended generator's frame)
// stays as it was for that holder and is never handed out again.
TEST_F(InstructionContextTest, HeldContextsAreNotReused) {
    const TPointer<Variable> held(Variable::newVariable());
    ExecutiveContextFunction* function = context->pushFunction();
    function->thisObject = held.get();
    // Stands in for a generator that keeps its frame; this extra holder is what keeps the context
    // out of the pool.
    const TPointer<ExecutiveContextPc> keeper(function);
    ExecutiveContextPc* block = context->pushBlock();
    InstructionNode target;
    block->breakPc = &target;
    const TPointer<ExecutiveContextPc> blockKeeper(block);
    context->popContext();
    context->popContext();
    // Clearing a held context would wipe the positions and values its holder still needs to go on.
    EXPECT_EQ(block->breakPc, &target);
    EXPECT_EQ(function->thisObject.get(), held.get());
    EXPECT_NE(context->pushFunction(), function);
    EXPECT_NE(context->pushBlock(), block);
    context->popContext();
    context->popContext();
}

// A frame counts its own arrays (through a reference to a slot, or held at a store) only while it
// is on the context stack, each array once however often it is asked; arrays given to the frame
// since (a tail call) take the count over; a popped frame, such as one a suspended generator
// keeps, counts nothing.
TEST_F(InstructionContextTest, FramesCountTheirOwnArraysOnlyWhileRunning) {
    const TPointer<VariableArray> arguments(VariableArray::newVariable());
    const TPointer<VariableArray> variables(VariableArray::newVariable());
    const TPointer<VariableArray> later(VariableArray::newVariable());
    ExecutiveContextFunction* function = context->pushFunction();
    const TPointer<ExecutiveContextPc> keeper(function);
    function->arguments = arguments.get();
    function->variables = variables.get();
    function->holdOwnArray(true);
    function->holdOwnArray(false);
    function->holdOwnArray(false);
    ASSERT_NE(function->ownReference(false, 2), nullptr);
    // One count is the test's own pointer and one the frame's hold. Storing the array in the
    // frame's field adds none.
    EXPECT_EQ(arguments->referenceCount, 2);
    EXPECT_EQ(variables->referenceCount, 3) << "held once, and once by the reference";
    function->variables = later.get();
    // The hold moves to the new array: later goes from 1 to 2 and variables from 3 to 2.
    function->holdOwnArray(false);
    EXPECT_EQ(later->referenceCount, 2);
    EXPECT_EQ(variables->referenceCount, 2) << "the reference still counts it";
    context->popContext();
    for (const TPointer<VariableArray>* array : {&arguments, &variables, &later}) {
        // The pop ends the frame's holds and the count of the slot reference, leaving only the
        // test's pointers, although keeper still has the frame.
        EXPECT_EQ((*array)->referenceCount, 1);
    }
    EXPECT_EQ(function->arguments.get(), arguments.get()) << "the kept frame is left as it was";
}

// Numbers pushed unboxed come back as boxes of their own wherever a value is asked for, through
// growth of the stack past its first room; counted values keep their counts.
TEST_F(InstructionContextTest, UnboxedNumbersPopAsValuesOfTheirOwn) {
    const TPointer<Variable> held(VariableArray::newVariable());
    const std::int32_t count = held->referenceCount;
    for (int i = 0; i < 200; ++i) {
        if (i % 2 == 0) {
            context->pushNumber(i);
        } else {
            context->push(held.get());
        }
    }
    // Only the 100 odd steps pushed the shared array; the numbers between them touch no count.
    EXPECT_EQ(held->referenceCount, count + 100);
    for (int i = 199; i >= 0; --i) {
        const TPointer<Variable> value = context->pop();
        if (i % 2 != 0) {
            EXPECT_EQ(value.get(), held.get());
            continue;
        }
        ASSERT_TRUE(isVariable<VariableNumber>(value.get()));
        EXPECT_EQ(static_cast<VariableNumber*>(value.get())->value, i);
        // A count of one means this pointer is the box's only holder, so changing the number can't
        // affect another value.
        EXPECT_EQ(value->referenceCount, 1);
    }
    EXPECT_EQ(held->referenceCount, count);
    context->pushNumber(-0.5);
    Variable* boxed = context->top();
    // The first look boxes the number in its place on the stack, so a second look finds the same
    // box and not a new one.
    EXPECT_EQ(context->top(), boxed);
    EXPECT_EQ(textOf(context->pop().get()), "-0.5");
}

TEST_F(InstructionContextTest, ANullValueIsPushedAsUndefined) {
    // The cast says which kind of pointer is meant, as a bare nullptr would not; the next line
    // passes an empty counted pointer.
    context->push(static_cast<Variable*>(nullptr));
    context->push(TPointer<Variable>());
    EXPECT_TRUE(context->pop()->isUndefined());
    EXPECT_TRUE(context->pop()->isUndefined());
}
