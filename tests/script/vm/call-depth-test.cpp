/*
 * Checks that the machine limits how many function frames a thread may hold, and that going past
 * the limit raises an error a script can catch. A script function calls itself without end while a
 * native procedure in its body records the highest frame count. The tests then look at what is
 * left on the context stack with and without a catching block, at a deep recursion that fits, and
 * at frames spread over two contexts.
 */
#include "script/runtime/vm/call-procedures.hpp"
#include "tests/script/vm/program-builder.hpp"

#include "base/language/error.hpp"

#include <algorithm>

using namespace VmTest;

namespace {

class CallDepth : public MachineTest {
protected:
    // runaway(n) { return runaway(n + 1) } as a plain call: its value is kept, so no tail call.
    static void defineRunaway(ProgramBuilder& p) {
        p.defineGlobal("runaway", hintArguments, [&p] {
            p.emitProcedure(noteDepth, nullptr);
            p.nextArguments(Op::Add);
            p.named(Op::CallGlobal, "runaway");
            p.emit(Op::Return);
        });
    }

    // Runs inside the body, after the frame of that call was pushed, so a call the bound refuses
    // is not counted.
    static void noteDepth(InstructionContext* context, Variable*) {
        deepestFunctions = std::max(deepestFunctions, context->functionContextCount());
    }

    static inline std::size_t deepestFunctions = 0;

    void SetUp() override {
        MachineTest::SetUp();
        // The static maximum outlives the fixture, and a peak left by an earlier test would hide a
        // lower one.
        deepestFunctions = 0;
    }
};

} // namespace

TEST_F(CallDepth, RecursionPastTheBoundIsACatchableScriptError) {
    ProgramBuilder p;
    defineRunaway(p);
    p.tryCatch([&] {
        p.arguments({0});
        p.named(Op::CallGlobal, "runaway");
    });
    p.string("went on");
    ASSERT_EQ(run(p), runStateFinished);
    EXPECT_EQ(topText(), "went on");
    // The text was pushed after the block and lies above the caught error, so it has to go before
    // the error can be read.
    context->pop();
    EXPECT_EQ(topMessage(), "too much recursion");
    EXPECT_EQ(deepestFunctions, InstructionContext::maximumFunctionContexts);
    EXPECT_EQ(context->functionContextCount(), 1u);
    EXPECT_EQ(context->contextDepth(), 1u);
}

TEST_F(CallDepth, UncaughtRunawayRecursionEndsTheRunWithTheError) {
    ProgramBuilder p;
    defineRunaway(p);
    p.arguments({0});
    p.named(Op::CallGlobal, "runaway");
    expectScriptError(p, "too much recursion");
    // Nothing caught the error, so the unwinding took the root frame as well; the caught case
    // above keeps that one.
    EXPECT_EQ(context->functionContextCount(), 0u);
}

TEST_F(CallDepth, DeepButBoundedRecursionRuns) {
    // sum(n) { if (n == 0) return 0; return n + sum(n - 1); }
    ProgramBuilder p;
    p.defineGlobal("sum", hintArguments, [&] {
        Label more;
        p.emit(Op::Argument, VariableSymbol::newVariable(0));
        p.number(0);
        p.emit(Op::Equal);
        p.jump(Op::JumpIfFalse, more);
        p.number(0);
        p.emit(Op::Return);
        p.place(more);
        // This n stays on the stack during the inner call, so Add finds n below sum(n - 1).
        p.emit(Op::Argument, VariableSymbol::newVariable(0));
        p.nextArguments(Op::Subtract);
        p.named(Op::CallGlobal, "sum");
        p.emit(Op::Add);
        p.emit(Op::Return);
    });
    // Nests 10001 calls, n from 10000 down to 0, above the root frame; the sum is 10000 * 10001 /
    // 2 = 50005000.
    p.arguments({10000});
    p.named(Op::CallGlobal, "sum");
    p.emit(Op::Nop);
    ASSERT_EQ(run(p), runStateFinished);
    EXPECT_EQ(topText(), "50005000");
}

TEST_F(CallDepth, TheBoundCountsTheFramesOfEveryContextOfTheThread) {
    // A native calling back into a script runs the call on a fresh context of the same thread.
    TPointer<InstructionContext> nested = InstructionContext::newContext();
    // Stops when both contexts together stand at the bound, so one more push on either is too
    // many.
    while (context->functionContextCount() + nested->functionContextCount() <
           InstructionContext::maximumFunctionContexts) {
        nested->pushFunction();
    }
    EXPECT_THROW(context->pushFunction(), Zelo::Kor::Language::Error);
    EXPECT_EQ(context->functionContextCount(), 1u);
    // Dropping the nested context gives its frames back to the thread, which makes room for the
    // push below.
    nested.reset();
    context->pushFunction();
    EXPECT_EQ(context->functionContextCount(), 2u);
}
