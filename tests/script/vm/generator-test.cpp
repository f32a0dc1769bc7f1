/*
 * Checks script functions that stop at a yield and go on from there at their next call. The
 * programs define them with hintYield and call them by name, and the answers pile up on the value
 * stack, which the fixture reads back as text in call order. The suspended position belongs to the
 * function value, so it lasts from one run of the machine to the next; the tests follow it through
 * normal ends, throws, tail calls and a resume that is refused.
 */
#include "script/runtime/vm/call-procedures.hpp"
#include "script/runtime/vm/generator.hpp"
#include "tests/script/vm/program-builder.hpp"

using namespace VmTest;

namespace {

class Generators : public MachineTest {
protected:
    // Calls the global with these numbers as arguments; the answer stays on the stack.
    static void callGlobal(ProgramBuilder& p, const char* name, std::initializer_list<double> values = {}) {
        p.arguments(values);
        p.named(Op::CallGlobal, name);
    }

    // The cast is unchecked, so the name must belong to a script function defined by an earlier
    // run.
    VariableVmFunction& function(const char* name) { return *static_cast<VariableVmFunction*>(global(name)); }

    // g() { yield 1; yield 2; }
    static void defineOneTwo(ProgramBuilder& p) {
        p.defineGlobal("g", hintYield, [&] {
            p.number(1);
            p.emit(Op::Yield);
            p.number(2);
            p.emit(Op::Yield);
        });
    }

    std::vector<std::string> drain() {
        // Popped top first, listed bottom first.
        std::vector<std::string> values(context->valueStackDepth());
        for (std::size_t i = values.size(); i > 0; --i) {
            values[i - 1] = textOf(context->pop().get());
        }
        return values;
    }
};

} // namespace

TEST_F(Generators, YieldsInSequenceThenStartsAgain) {
    ProgramBuilder p;
    defineOneTwo(p);
    // The third call goes on behind yield 2, reaches the end of the body and gives undefined. That
    // ends the suspended run, so the fourth call starts over with 1.
    for (int call = 0; call < 4; ++call) {
        callGlobal(p, "g");
    }
    p.emit(Op::Nop);
    ASSERT_EQ(run(p), runStateFinished);
    EXPECT_EQ(drain(), (std::vector<std::string>{"1", "2", "undefined", "1"}));
    EXPECT_TRUE(isSuspended(function("g")));
}

TEST_F(Generators, AThrowOrATailCallEndsTheSuspendedRun) {
    // thrower(x) { yield 1; if (x) throw 5; yield 2 }   tail() { yield 1; return other() }
    ProgramBuilder p;
    p.defineGlobal("thrower", hintYield | hintArguments, [&] {
        Label quiet;
        p.number(1);
        p.emit(Op::Yield);
        p.emit(Op::Argument, VariableSymbol::newVariable(0));
        p.jump(Op::JumpIfFalse, quiet);
        p.number(5);
        p.emit(Op::Throw);
        p.place(quiet);
        p.number(2);
        p.emit(Op::Yield);
    });
    p.defineGlobal("other", 0, [&] {
        p.string("other");
        p.emit(Op::Return);
    });
    p.defineGlobal("tail", hintYield, [&] {
        p.number(1);
        p.emit(Op::Yield);
        p.emit(Op::NewArgumentList);
        p.named(Op::TailCallGlobal, "other");
    });
    callGlobal(p, "thrower", {0});
    // Resumes behind yield 1 with its own argument, 1, in place of the earlier 0, and therefore
    // throws.
    callGlobal(p, "thrower", {1});
    p.emit(Op::Nop);
    ASSERT_EQ(run(p), runStateFailed);
    EXPECT_EQ(topMessage(), "5");
    EXPECT_FALSE(isSuspended(function("thrower")));
    // With the entry back at the start, the next call begins the body anew and does not resume
    // behind the throw.
    EXPECT_EQ(function("thrower").entryPc, function("thrower").startPc);
    // The 1 of the earlier call and the error are still there and would otherwise show up in drain
    // below.
    context->valueStack.clear();

    ProgramBuilder q;
    callGlobal(q, "thrower", {0});
    // The calls give 1, then "other" through the tail call, then 1 again, because the tail call
    // ended the suspended run.
    for (int call = 0; call < 3; ++call) {
        callGlobal(q, "tail");
    }
    q.emit(Op::Nop);
    ASSERT_EQ(run(q), runStateFinished);
    EXPECT_EQ(drain(), (std::vector<std::string>{"1", "1", "other", "1"}));
}

TEST_F(Generators, YieldOutsideAGeneratorRaisesYield) {
    ProgramBuilder p;
    p.number(1);
    p.emit(Op::Yield);
    ASSERT_EQ(run(p), runStateFailed);
    EXPECT_EQ(topMessage(), "yield");
    // The yielded 1 is still on the stack, with the error above it.
    EXPECT_EQ(context->valueStackDepth(), 2u);
}

TEST_F(Generators, ATryMarkFollowsTheCallersStackAcrossAResume) {
    // g() { try { yield 1; throw 5 } catch (e) { return e } }, resumed with values pending below
    ProgramBuilder p;
    p.defineGlobal("g", hintYield, [&] {
        Label caught;
        p.emit(Op::EnterBlock);
        // The mark is taken while the caller has nothing pending, but at the resume 1, 7, 8 and 9
        // lie below. It must move up with them, or the catch would cut the stack back to the old
        // height and lose them.
        p.emit(Op::TryMark);
        p.jump(Op::SetCatch, caught);
        p.number(1);
        p.emit(Op::Yield);
        p.number(5);
        p.emit(Op::Throw);
        p.place(caught);
        p.emit(Op::CatchStackTrace);
        p.emit(Op::Return);
    });
    callGlobal(p, "g");
    p.number(7);
    p.number(8);
    p.number(9);
    callGlobal(p, "g");
    p.named(Op::Member, "message");
    p.emit(Op::Nop);
    ASSERT_EQ(run(p), runStateFinished);
    EXPECT_EQ(drain(), (std::vector<std::string>{"1", "7", "8", "9", "5"}));
}

TEST_F(Generators, ResumedRunsGetTheNewArgumentsAndKeepTheirVariables) {
    // g(x) { var v = x; yield v; yield v + x }
    ProgramBuilder p;
    p.defineGlobal("g", hintYield | hintArguments | hintVariables, [&] {
        p.emit(Op::ReferenceVariable, VariableSymbol::newVariable(0));
        p.emit(Op::Argument, VariableSymbol::newVariable(0));
        p.emit(Op::AssignPop);
        p.emit(Op::Variable, VariableSymbol::newVariable(0));
        p.emit(Op::Yield);
        p.emit(Op::Variable, VariableSymbol::newVariable(0));
        // At the resume v is still 10 from the first call while x is the new 5, giving 15. The old
        // argument would give 20, and a fresh start 5.
        p.emit(Op::Argument, VariableSymbol::newVariable(0));
        p.emit(Op::Add);
        p.emit(Op::Yield);
    });
    callGlobal(p, "g", {10});
    callGlobal(p, "g", {5});
    p.emit(Op::Nop);
    ASSERT_EQ(run(p), runStateFinished);
    EXPECT_EQ(drain(), (std::vector<std::string>{"10", "15"}));
}

TEST_F(Generators, AResumeWithoutRoomForItsFrameLeavesTheGeneratorSuspended) {
    ProgramBuilder p;
    defineOneTwo(p);
    callGlobal(p, "g");
    p.emit(Op::Nop);
    ASSERT_EQ(run(p), runStateFinished);
    EXPECT_EQ(drain(), std::vector<std::string>{"1"});

    // Takes up all the frames the thread may have, so the resume below has no room for its own.
    while (context->functionContextCount() < InstructionContext::maximumFunctionContexts) {
        context->pushFunction();
    }
    ProgramBuilder q;
    // The try block adds no function frame, so it still fits and can catch the refusal.
    q.tryCatch([&] { callGlobal(q, "g"); });
    ASSERT_EQ(run(q), runStateFinished);
    EXPECT_EQ(topMessage(), "too much recursion");
    EXPECT_TRUE(isSuspended(function("g")));
    context->valueStack.clear();

    // Gives the frames back down to the root, after which the same call has room.
    while (context->functionContextCount() > 1) {
        context->popContext();
    }
    ProgramBuilder r;
    callGlobal(r, "g");
    r.emit(Op::Nop);
    ASSERT_EQ(run(r), runStateFinished);
    // Getting 2 shows that the refused call neither moved the generator on nor sent it back to its
    // start.
    EXPECT_EQ(drain(), std::vector<std::string>{"2"});
}
