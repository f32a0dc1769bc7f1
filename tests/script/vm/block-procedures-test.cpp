/*
 * Builds small programs out of numbered procedures, runs them, and checks where jumps, throws and
 * returns lead and what they leave on the value and context stacks. ProgramBuilder's emit adds a
 * procedure, jump adds one that refers to a label, and place fixes the label's position, so a
 * label can be used before it is placed. Many programs push a number such as 99 just after a jump;
 * it would turn up on the stack if control fell through. A final context depth of 1 means that the
 * blocks opened on the way are gone.
 */
#include "script/runtime/vm/unwind.hpp"
#include "script/runtime/vm/variable-reference-object.hpp"
#include "tests/script/vm/program-builder.hpp"

using namespace VmTest;

namespace {

// A test procedure standing in for a return.
void returnFromCall(InstructionContext* context, Variable*) {
    // The value to return is not passed in: it is the one on top of the value stack.
    unwindForReturn(*context);
}

class BlockProcedures : public MachineTest {
protected:
    // global name := number, value discarded.
    void assignGlobal(ProgramBuilder& p, const char* name, double value) {
        // The reference goes onto the stack before the value. Since the result is discarded, the
        // stack ends as it began and the depths checked by tests are not affected.
        p.constant(VariableReferenceObject::newProperty(getGlobalObject().get(), getSymbol(String(name))));
        p.number(value);
        p.emit(8);
        p.emit(57);
    }

    // try { body } finally { f = 1 }, as the compiler lays it out: the finally target is the
    // first instruction of the finally body, and the four continuations follow the try block.
    void tryFinally(ProgramBuilder& p, const std::function<void()>& body) {
        // A break in the body goes to finallyBody, sets f, and when that code ends goes on at k1,
        // which issues the break again, now outside the try block. k2, k3 and k4 do the same for
        // continue, return and throw.
        Label finallyBody, afterTry, k1, k2, k3, k4;
        p.emit(47);
        p.emit(136);
        p.jump(62, finallyBody);
        p.jump(67, k1);
        p.jump(68, k2);
        p.jump(69, k3);
        p.jump(70, k4);
        body();
        p.emit(48);
        // The normal path jumps over the four continuations, which are meant only for a body that
        // was left early.
        p.jump(50, afterTry);
        p.place(k1);
        p.emit(53);
        p.place(k2);
        p.emit(54);
        p.place(k3);
        p.emitProcedure(returnFromCall, nullptr);
        p.place(k4);
        p.emit(63);
        p.place(afterTry);
        p.emit(47);
        // Placed after the 47 that the normal path runs, so control sent here by an early exit
        // does not run that 47.
        p.place(finallyBody);
        assignGlobal(p, "f", 1);
        p.emit(48);
    }

    double globalNumber(const char* name) { return global(name)->toNumber(); }
};

} // namespace

TEST_F(BlockProcedures, BreakLeavesNestedBlocksUpToTheOneNamingTheTarget) {
    ProgramBuilder p;
    Label out;
    p.emit(47);
    p.jump(51, out);
    p.emit(47);
    p.emit(47);
    // Neither inner block names a target, so the break drops both and then the outer one, which
    // does. The three closing 48s are skipped along with 99.
    p.emit(53);
    p.number(99);
    p.emit(48);
    p.emit(48);
    p.emit(48);
    p.place(out);
    p.number(1);
    EXPECT_EQ(run(p), runStateFinished);
    EXPECT_EQ(context->contextDepth(), 1u);
    EXPECT_EQ(context->valueStackDepth(), 1u);
    EXPECT_EQ(topText(), "1");
}

TEST_F(BlockProcedures, ContinueGoesToTheContinueTarget) {
    ProgramBuilder p;
    Label next;
    p.emit(47);
    p.jump(52, next);
    p.emit(47);
    p.emit(54);
    p.number(99);
    // No 48 stands before or after this label, so the depth of 1 below shows that the block naming
    // the target was left as well.
    p.place(next);
    p.number(2);
    EXPECT_EQ(run(p), runStateFinished);
    EXPECT_EQ(context->contextDepth(), 1u);
    EXPECT_EQ(topText(), "2");
}

// A jump that no running block can take is a script error raised before any block is left (ending the run
// there would report a failure as success); a catch around it still catches it.
TEST_F(BlockProcedures, BreakOrContinueWithoutTargetIsAScriptError) {
    for (const std::uint32_t kind : {53u, 54u}) {
        ProgramBuilder p;
        p.emit(47);
        p.emit(kind);
        p.number(99);
        EXPECT_EQ(run(p), runStateFailed);
        EXPECT_EQ(topMessage(), kind == 53 ? "break outside a loop or switch" : "continue outside a loop");
        // Both rounds use the same context, so the error value of the first must go before the
        // second runs.
        context->valueStack.clear();
    }
    ProgramBuilder q;
    Label end;
    q.emit(47);
    q.jump(51, end); // a switch's block: break has a target, continue none
    // The error is raised inside the switch's block and caught there, so the run carries on and
    // still finishes.
    q.tryCatch([&q] { q.emit(54); });
    q.emit(48);
    q.place(end);
    q.emit(1);
    EXPECT_EQ(run(q), runStateFinished);
    EXPECT_EQ(topMessage(), "continue outside a loop");
}

TEST_F(BlockProcedures, AJumpToNothingEndsTheRunNormally) {
    ProgramBuilder p;
    // Deliberately left unplaced: the jump has nowhere to go, which counts as a normal finish, and
    // 5 is not pushed.
    Label never;
    p.jump(50, never);
    p.number(5);
    EXPECT_EQ(run(p), runStateFinished);
    EXPECT_EQ(context->valueStackDepth(), 0u);
}

TEST_F(BlockProcedures, ConditionalJumpsCaseAndStackValues) {
    ProgramBuilder p;
    Label skip, taken;
    p.number(0);
    p.jump(49, skip);
    p.number(1);
    p.place(skip);
    p.string("x");
    p.jump(55, taken);
    p.number(2);
    p.place(taken);
    p.number(3);
    p.number(3);
    // Compares the two 3s but uses up only the upper one. The lower stays beneath the result,
    // which is why the depth is 2, so a further case could be compared with it.
    p.emit(56);
    EXPECT_EQ(run(p), runStateFinished);
    ASSERT_EQ(context->valueStackDepth(), 2u);
    EXPECT_EQ(topText(), "true");
    context->pop();
    EXPECT_EQ(topText(), "3");
}

TEST_F(BlockProcedures, FunctionContextIsItsOwnFunctionAndThisTravels) {
    ProgramBuilder p;
    p.emit(71);
    p.string("me");
    p.emit(64);
    p.emit(65);
    p.emit(160);
    EXPECT_EQ(run(p), runStateFinished);
    // The innermost context is itself the function's, so both pointers name the same object.
    EXPECT_EQ(context->contextPc, context->contextFunction);
    EXPECT_TRUE(context->contextPc->isFunctionContext());
    EXPECT_EQ(context->contextDepth(), 2u);
    EXPECT_EQ(topText(), "Object");
    context->pop();
    EXPECT_EQ(topText(), "me");
}

TEST_F(BlockProcedures, ThrowCutsTheValueStackBackToTheTryMarkAlsoFromAnEmptyStack) {
    ProgramBuilder p;
    Label caught;
    p.emit(47);
    // The mark is taken while the stack is empty, so the depth to cut back to is 0; that must
    // still count as a mark. The values 1 and 2 go, and "boom" is put back alone.
    p.emit(136);
    p.jump(61, caught);
    p.number(1);
    p.number(2);
    p.string("boom");
    p.emit(63);
    p.place(caught);
    p.emit(1);
    EXPECT_EQ(run(p), runStateFinished);
    EXPECT_EQ(context->valueStackDepth(), 1u);
    EXPECT_EQ(topMessage(), "boom");
    EXPECT_EQ(context->contextDepth(), 1u);
}

TEST_F(BlockProcedures, AMarkedBlockWithoutCatchStillCutsWhenTheThrowPasses) {
    ProgramBuilder p;
    Label caught;
    p.emit(47);
    p.jump(61, caught);
    // Pushed before the inner block takes its mark, so it must survive the throw.
    p.number(0);
    p.emit(47);
    // The outer block has the catch target but no mark, so only this mark can remove 1 and 2 as
    // the throw passes. Left are 0 and the thrown 5.
    p.emit(136);
    p.number(1);
    p.number(2);
    p.number(5);
    p.emit(63);
    p.place(caught);
    p.emit(1);
    EXPECT_EQ(run(p), runStateFinished);
    ASSERT_EQ(context->valueStackDepth(), 2u);
    EXPECT_EQ(topMessage(), "5");
    context->pop();
    EXPECT_EQ(topText(), "0");
}

TEST_F(BlockProcedures, FinallyRunsWhenTheTryBlockEndsNormally) {
    ProgramBuilder p;
    tryFinally(p, [] {});
    // Runs after the finally code and shows that control moved on past it with nothing extra on
    // the stack.
    p.number(7);
    EXPECT_EQ(run(p), runStateFinished);
    EXPECT_EQ(globalNumber("f"), 1);
    EXPECT_EQ(topText(), "7");
    EXPECT_EQ(context->valueStackDepth(), 1u);
    EXPECT_EQ(context->contextDepth(), 1u);
}

TEST_F(BlockProcedures, FinallyRunsOnBreakAndContinueAndThenTheJumpGoesOn) {
    for (std::uint32_t jumpKind : {53u, 54u}) {
        ProgramBuilder p;
        Label out;
        p.emit(47);
        // The same label serves as break target in one round and as continue target in the other.
        p.jump(jumpKind == 53 ? 51 : 52, out);
        tryFinally(p, [&] {
            p.emit(jumpKind);
            // Stands behind the jump, so g must stay 0.
            assignGlobal(p, "g", 1);
        });
        p.number(99);
        p.emit(48);
        p.place(out);
        p.number(42);
        // The globals outlive a round, so without this the second would find f already 1 and prove
        // nothing.
        setGlobal("f", VariableNumber::newVariable(0));
        setGlobal("g", VariableNumber::newVariable(0));
        EXPECT_EQ(run(p), runStateFinished) << jumpKind;
        EXPECT_EQ(globalNumber("f"), 1) << jumpKind;
        EXPECT_EQ(globalNumber("g"), 0) << jumpKind;
        EXPECT_EQ(topText(), "42");
        EXPECT_EQ(context->valueStackDepth(), 1u);
        EXPECT_EQ(context->contextDepth(), 1u);
        context->cutValueStack(0);
    }
}

TEST_F(BlockProcedures, FinallyRunsOnThrowAndTheThrowGoesOn) {
    ProgramBuilder p;
    Label caught;
    p.emit(47);
    p.jump(61, caught);
    tryFinally(p, [&] {
        // An unfinished value below the thrown one; the try block's mark must cut it, leaving "e"
        // alone.
        p.number(3);
        p.string("e");
        p.emit(63);
    });
    p.place(caught);
    p.emit(1);
    EXPECT_EQ(run(p), runStateFinished);
    EXPECT_EQ(globalNumber("f"), 1);
    EXPECT_EQ(context->valueStackDepth(), 1u);
    EXPECT_EQ(topMessage(), "e");
    EXPECT_EQ(context->contextDepth(), 1u);
}

TEST_F(BlockProcedures, ABreakInFinallyCodeGivesUpThePendingThrow) {
    ProgramBuilder p;
    // Laid out by hand because the finally body itself breaks. Only the continuation for a throw
    // is named, since nothing else leaves this try block.
    Label out, finallyBody, k4;
    p.emit(47);
    p.jump(51, out);
    p.emit(47);
    p.emit(136);
    p.jump(62, finallyBody);
    p.jump(70, k4);
    p.string("dropped");
    p.emit(63);
    p.place(k4);
    p.emit(63);
    p.emit(47);
    p.place(finallyBody);
    // Leaves for out before the finally code ends, so the rethrow at k4 is not reached.
    p.emit(53);
    p.emit(48);
    p.place(out);
    p.number(5);
    EXPECT_EQ(run(p), runStateFinished);
    ASSERT_EQ(context->valueStackDepth(), 1u);
    EXPECT_EQ(topText(), "5");
    EXPECT_EQ(context->contextDepth(), 1u);
    // The pending throw must be cleared, not just skipped, or its value would stay behind in the
    // context.
    EXPECT_EQ(context->pendingThrown.get(), nullptr);
}

TEST_F(BlockProcedures, FinallyRunsOnReturnAndTheCallerGetsTheValue) {
    ProgramBuilder p;
    Label back;
    // Belongs to the caller and lies below the call. The return must leave it in place and put 11
    // on top, which gives a depth of 2.
    p.number(10);
    p.jumpWith(enterCall, back);
    tryFinally(p, [&] {
        p.number(11);
        // The first return only starts the finally code; the one at k3 then completes it and goes
        // to back.
        p.emitProcedure(returnFromCall, nullptr);
    });
    p.number(99);
    p.place(back);
    p.emit(1);
    EXPECT_EQ(run(p), runStateFinished);
    EXPECT_EQ(globalNumber("f"), 1);
    ASSERT_EQ(context->valueStackDepth(), 2u);
    EXPECT_EQ(topText(), "11");
    EXPECT_EQ(context->contextDepth(), 1u);
}

TEST_F(BlockProcedures, AThrowFromFinallyCodeDropsTheValueAReturnLeftPending) {
    ProgramBuilder p;
    Label back, caught;
    p.emit(47);
    p.jump(61, caught);
    // The call is entered inside the outer try block, so a throw that leaves the function reaches
    // that block's catch.
    p.jumpWith(enterCall, back);
    // try { return 11 } finally { throw 'late' }
    Label finallyBody, k3;
    p.emit(47);
    p.emit(136);
    p.jump(62, finallyBody);
    p.jump(69, k3);
    p.number(11);
    p.emitProcedure(returnFromCall, nullptr);
    p.place(k3);
    p.emitProcedure(returnFromCall, nullptr);
    p.emit(47);
    p.place(finallyBody);
    p.string("late");
    p.emit(63);
    // Both labels share one position, so a return and a caught throw would arrive at the same
    // place; the depth and the message tell which one happened.
    p.place(back);
    p.place(caught);
    p.emit(1);
    EXPECT_EQ(run(p), runStateFinished);
    ASSERT_EQ(context->valueStackDepth(), 1u);
    EXPECT_EQ(topMessage(), "late");
    EXPECT_EQ(context->contextDepth(), 1u);
}

TEST_F(BlockProcedures, ReturnWithNoFunctionLeftEndsTheRun) {
    ProgramBuilder p;
    p.number(1);
    // No call was entered, so there is nowhere to return to. The run stops with runStateEnded
    // instead of runStateFinished, 1 stays on the stack and 2 is not pushed.
    p.emitProcedure(returnFromCall, nullptr);
    p.number(2);
    EXPECT_EQ(run(p), runStateEnded);
    EXPECT_EQ(topText(), "1");
}
