/*
 * Builds small programs around the call instructions, runs them and checks what the callee is
 * given and what the caller gets back. Script functions are defined as globals, and their answers
 * are read from the value stack or from globals they were stored in. Native procedures placed in a
 * body look at the running frame or the context depth from inside the call, and leave their
 * findings in file-level variables that the tests reset before use. Other tests cover the state a
 * run ends with, the errors of a failed call and the lifetime of a callee that only the call
 * holds.
 */
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-function.hpp"
#include "script/runtime/value/variable-null.hpp"
#include "script/runtime/value/variable-object.hpp"
#include "script/runtime/vm/call-procedures.hpp"
#include "script/runtime/vm/function-parent.hpp"
#include "script/runtime/vm/variable-argument-level.hpp"
#include "tests/script/vm/program-builder.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <new>

using namespace VmTest;

namespace {

class CallProcedures : public MachineTest {};

std::size_t deepestContextStack = 0;

// Counts block contexts as well as function frames, so a loop's block shows up in the result.
void noteContextDepth(InstructionContext* context, Variable*) {
    deepestContextStack = std::max(deepestContextStack, context->contextDepth());
}

TPointer<Variable> answerSeven(VariableFunction*, Variable*, VariableArray*) {
    return VariableNumber::newVariable(7);
}

std::size_t freedCallees = 0;

// A value from the heap whose free is counted.
template <class T> T* countedValue() {
    T* value = ::new (::operator new(sizeof(T))) T;
    // The hook gets an untyped pointer and casts it back to T, so it must be handed the address of
    // the T itself. It pairs destroy_at and the global operator delete with the placement new and
    // global operator new used above.
    value->deleteMemory = [](void* memory) {
        ++freedCallees;
        std::destroy_at(static_cast<T*>(memory));
        ::operator delete(memory);
    };
    value->memoryThis = value;
    return value;
}

// An object whose members are made afresh by every look-up, so that only the call holds them.
class FreshMembers : public VariableObject {
public:
    std::function<Variable*()> make;
    // The symbol is ignored, so whichever name a program asks for leads to a new value from make.
    Variable* operatorReference(Symbol) override { return make(); }
};

} // namespace

TEST_F(CallProcedures, ThisFollowsTheCallKind) {
    setGlobal("o", VariableObject::newVariable());
    ProgramBuilder p;
    p.defineGlobal("me", hintThis, [&] {
        p.emit(Op::PushThis);
        p.emit(Op::Return);
    });
    p.storeGlobal("plain", [&] {
        p.arguments({});
        p.named(Op::CallGlobal, "me");
        p.emit(Op::TypeOf);
    });
    p.storeGlobal("given", [&] {
        // CallWithThis finds the callee lowest, then the value for this, then the argument list on
        // top.
        p.named(Op::PushGlobal, "me");
        p.number(5);
        p.arguments({});
        p.emit(Op::CallWithThis);
    });
    p.named(Op::PushGlobal, "o");
    // Leaves a reference to o.me on the stack, through which AssignPop then stores the function.
    p.named(Op::ReferenceMember, "me");
    p.named(Op::PushGlobal, "me");
    p.emit(Op::AssignPop);
    p.storeGlobal("method", [&] {
        p.named(Op::PushGlobal, "o");
        p.arguments({});
        p.named(Op::CallMember, "me");
    });
    ASSERT_EQ(run(p), runStateFinished);
    EXPECT_EQ(textOf(global("plain")), "undefined");
    EXPECT_EQ(global("given")->toNumber(), 5.0);
    // Compares pointers: the callee must see the very object the member was looked up on, not an
    // equal one.
    EXPECT_EQ(global("method"), global("o"));
}

TEST_F(CallProcedures, ConstructorResultsReplaceTheObjectUnlessUndefined) {
    const TPointer<Variable> own(VariableObject::newVariable());
    const struct {
        Variable* returned; // null: the body returns nothing
        const char* type;
    } cases[] = {{nullptr, "Object"},
                 {VariableNull::newVariable(), "null"},
                 {VariableNumber::newVariable(5), "Number"},
                 {own.get(), "Object"}};
    for (const auto& c : cases) {
        ProgramBuilder p;
        p.defineGlobal("F", VariableVmFunction::allHints, [&] {
            // With a null entry the body stays empty, so the call runs into the closing return and
            // its value is undefined.
            if (c.returned != nullptr) {
                p.constant(c.returned);
                p.emit(Op::Return);
            }
        });
        p.emit(Op::NewObject);
        // The object is on the stack twice so that one is still there for ConstructResult when the
        // body returns nothing.
        p.emit(Op::Duplicate);
        p.named(Op::PushGlobal, "F");
        p.emit(Op::SetPrototype);
        p.arguments({1});
        p.emit(Op::CallConstructor);
        p.emit(Op::ConstructResult);
        ASSERT_EQ(run(p), runStateFinished) << c.type;
        ASSERT_EQ(context->valueStackDepth(), 1u);
        EXPECT_EQ(context->top()->getType(), String(c.type));
        // The type can't tell the last case from the empty body, since both give Object. Identity
        // shows that the returned object replaced the constructed one.
        if (c.returned != nullptr) {
            EXPECT_EQ(context->top(), c.returned);
        }
        // The result stays on the stack after a run, and the next round expects a depth of exactly
        // one.
        context->valueStack.clear();
    }
}

namespace {

// What the running frame was given, seen from inside the callee.
struct FrameSeen {
    bool callee = false;
    bool arguments = false;
    bool variables = false;
};
FrameSeen frameSeen;

void noteFrame(InstructionContext* context, Variable*) {
    const ExecutiveContextFunction& frame = context->currentFunction();
    // Keeps only whether each slot was filled, so the record holds no value of the frame after the
    // call.
    frameSeen = {!frame.callee.isNull(), !frame.arguments.isNull(), !frame.variables.isNull()};
}

} // namespace

// A member call fills the callee and the arguments whatever the callee's flags (they keep both
// alive for the call), and a variables array only for a function that uses locals.
TEST_F(CallProcedures, MemberCallsFillLocalsOnlyForFunctionsWithLocals) {
    setGlobal("o", VariableObject::newVariable());
    for (const std::uint32_t flags : {0u, std::uint32_t{hintVariables}}) {
        ProgramBuilder p;
        p.named(Op::PushGlobal, "o");
        // This reference waits below while f is defined and pushed, so the definition must leave
        // the stack as it found it.
        p.named(Op::ReferenceMember, "m");
        p.defineGlobal("f", flags, [&] { p.emitProcedure(noteFrame, nullptr); });
        p.named(Op::PushGlobal, "f");
        p.emit(Op::AssignPop);
        p.named(Op::PushGlobal, "o");
        p.arguments({1});
        p.named(Op::CallMember, "m");
        p.emit(Op::Pop);
        // Cleared before the run, so a callee that was not reached shows as a failure and not as
        // the answer of the round before.
        frameSeen = {};
        ASSERT_EQ(run(p), runStateFinished) << flags;
        EXPECT_TRUE(frameSeen.callee) << flags;
        EXPECT_TRUE(frameSeen.arguments) << flags;
        EXPECT_EQ(frameSeen.variables, flags != 0) << flags;
    }
}

TEST_F(CallProcedures, ArgumentsAreFilledOnlyWhenAsked) {
    ProgramBuilder p;
    // Two arguments are passed to this function as well, but without hintArguments its frame has
    // no list and Op::Arguments gives undefined.
    p.defineGlobal("without", 0, [&] {
        p.emit(Op::Arguments);
        p.emit(Op::Return);
    });
    p.defineGlobal("with", hintArguments, [&] {
        p.emit(Op::Arguments);
        p.emit(Op::Return);
    });
    p.storeGlobal("a", [&] {
        p.arguments({1, 2});
        p.named(Op::CallGlobal, "without");
    });
    p.storeGlobal("b", [&] {
        p.arguments({1, 2});
        p.named(Op::CallGlobal, "with");
    });
    ASSERT_EQ(run(p), runStateFinished);
    EXPECT_TRUE(global("a")->isUndefined());
    // Has to stop the test on a mismatch, because the cast in the next line is unchecked.
    ASSERT_EQ(global("b")->getType(), String("Array"));
    EXPECT_EQ(static_cast<VariableArray*>(global("b"))->length(), 2u);
}

TEST_F(CallProcedures, ClosuresShareTheRunThatMadeThem) {
    // counter() { var n = 0; return function() { return ++n; } }
    ProgramBuilder p;
    p.defineGlobal("counter", hintVariables, [&] {
        p.emit(Op::ReferenceVariable, VariableSymbol::newVariable(0));
        p.number(0);
        p.emit(Op::AssignPop);
        p.function(0, [&] {
            // Slot 0 one level out is the n of the counter run that made this function. Level 1 is
            // the nearest enclosing run.
            p.emit(Op::ReferenceOuterVariable, VariableArgumentLevel::newVariable(0, 1));
            p.emit(Op::PreIncrement);
            p.emit(Op::Return);
        });
        p.emit(Op::Return);
    });
    p.storeGlobal("c1", [&] {
        p.arguments({});
        p.named(Op::CallGlobal, "counter");
    });
    p.storeGlobal("c2", [&] {
        p.arguments({});
        p.named(Op::CallGlobal, "counter");
    });
    for (const char* name : {"c1", "c1", "c2"}) {
        p.arguments({});
        p.named(Op::CallGlobal, name);
    }
    p.emit(Op::Nop); // where the last call returns to
    ASSERT_EQ(run(p), runStateFinished);
    // Popped last call first: 1 from c2, then 2 and 1 from c1. One n shared by both closures would
    // give 3, 2, 1.
    EXPECT_EQ(context->pop()->toNumber(), 1.0);
    EXPECT_EQ(context->pop()->toNumber(), 2.0);
    EXPECT_EQ(context->pop()->toNumber(), 1.0);
    auto* c1 = static_cast<VariableVmFunction*>(global("c1"));
    auto* c2 = static_cast<VariableVmFunction*>(global("c2"));
    // Each run of counter makes a new function with a prototype object of its own, while the code
    // segment is shared.
    EXPECT_NE(c1, c2);
    EXPECT_EQ(c1->codeSegment, c2->codeSegment);
    EXPECT_NE(prototypeObject(c1->prototype), prototypeObject(c2->prototype));
    // The top-level run has no local-variable array to capture.
    auto* counter = static_cast<VariableVmFunction*>(global("counter"));
    EXPECT_EQ(static_cast<FunctionParent*>(counter->functionParent.get())->variables.get(), nullptr);
}

TEST_F(CallProcedures, TailCallsRunInConstantContextDepth) {
    // down(n) { if (n == 0) return "done"; return down(n - 1); }, and the same inside
    // while (true) { ... }: the tail call leaves the loop's block as a return would.
    for (const bool inLoop : {false, true}) {
        // A recorded maximum can't fall, so each round has to start from zero to show its own
        // depth.
        deepestContextStack = 0;
        ProgramBuilder p;
        Label loop, more, out; // out names the body's closing return, emitted after the lambda
        p.defineGlobal("down", hintArguments, [&] {
            if (inLoop) {
                p.place(loop);
                p.emit(Op::EnterBlock);
                // Gives the block a place to break to, the closing return, so the tail call has a
                // block with a live target to leave.
                p.jump(Op::SetBreak, out);
            }
            // Placed after EnterBlock, so the loop round counts its block too.
            p.emitProcedure(noteContextDepth, nullptr);
            p.emit(Op::Argument, VariableSymbol::newVariable(0));
            p.number(0);
            p.emit(Op::Equal);
            p.jump(Op::JumpIfFalse, more);
            p.string("done");
            p.emit(Op::Return);
            p.place(more);
            p.nextArguments(Op::Subtract);
            p.named(Op::TailCallGlobal, "down");
            if (inLoop) {
                // Control doesn't come here: n == 0 returns above and any other n leaves by the
                // tail call. The two instructions only complete the loop's shape.
                p.emit(Op::LeaveBlock);
                p.jump(Op::Jump, loop);
                p.place(out);
            }
        });
        // If each tail call kept its caller's frame, the depth would grow with each of the 20000
        // steps instead of staying at two or three.
        p.arguments({20000});
        p.named(Op::CallGlobal, "down");
        p.emit(Op::Nop);
        ASSERT_EQ(run(p), runStateFinished) << inLoop;
        EXPECT_EQ(topText(), "done");
        // The root, the one reused frame and the loop's block.
        EXPECT_EQ(deepestContextStack, inLoop ? 3u : 2u);
        EXPECT_EQ(context->contextDepth(), 1u);
        context->valueStack.clear();
    }
}

TEST_F(CallProcedures, ApplyTakesElementZeroOfItsWrapper) {
    ProgramBuilder p;
    p.defineGlobal("count", hintArguments, [&] {
        p.emit(Op::Arguments);
        p.named(Op::Member, "length");
        p.emit(Op::Return);
    });
    p.named(Op::PushGlobal, "count");
    p.emit(Op::PushUndefined);
    p.emit(Op::NewArray);
    p.arguments({4, 5, 6});
    // Puts the list [4, 5, 6] into the new array as its element 0, so the wrapper is [[4, 5, 6]].
    // The callee then counts three arguments; spreading the wrapper itself would give one.
    p.emit(Op::Append);
    p.emit(Op::Apply);
    p.emit(Op::Nop);
    ASSERT_EQ(run(p), runStateFinished);
    EXPECT_EQ(context->pop()->toNumber(), 3.0);

    // An empty wrapper has no element 0, and [5] has one that is not an array; both must end in
    // the same error.
    for (const bool withFive : {false, true}) {
        ProgramBuilder q;
        q.named(Op::PushGlobal, "count");
        q.emit(Op::PushUndefined);
        q.emit(Op::NewArray);
        if (withFive) {
            q.number(5);
            q.emit(Op::Append);
        }
        q.emit(Op::Apply);
        expectScriptError(q, "parameter not an Array");
    }
}

TEST_F(CallProcedures, CallErrors) {
    setGlobal("o", VariableObject::newVariable());
    const struct {
        const char* object; // null: undefined
        // An object lacks the member and fails only when the absent value is called, whereas
        // undefined already fails at the look-up, hence the two messages.
        const char* message;
    } cases[] = {{"o", "functionApply"}, {nullptr, "operatorReference"}};
    for (const auto& c : cases) {
        ProgramBuilder p;
        if (c.object != nullptr) {
            p.named(Op::PushGlobal, c.object);
        } else {
            p.emit(Op::PushUndefined);
        }
        p.arguments({});
        p.named(Op::CallMember, "missing");
        expectScriptError(p, c.message);
    }
    ProgramBuilder p;
    p.arguments({});
    p.named(Op::CallGlobal, "undefinedGlobal");
    expectScriptError(p, "functionApply");
}

TEST_F(CallProcedures, NativeCalleesAnswerAtOnce) {
    setGlobal("seven", VariableFunction::newVariable(answerSeven));
    ProgramBuilder p;
    p.arguments({});
    p.named(Op::CallGlobal, "seven");
    p.named(Op::PushGlobal, "seven");
    p.arguments({});
    // In the root frame this acts as a call followed by a return. No context is left to go back
    // to, so the state is runStateEnded and not runStateFinished.
    p.emit(Op::TailCall);
    ASSERT_EQ(run(p), runStateEnded);
    EXPECT_EQ(context->pop()->toNumber(), 7.0);
    EXPECT_EQ(context->pop()->toNumber(), 7.0);
}

TEST_F(CallProcedures, ReturnWithNoContextLeftEndsTheRun) {
    ProgramBuilder p;
    p.number(1);
    p.emit(Op::Return);
    p.number(2);
    ASSERT_EQ(run(p), runStateEnded);
    // The one value is the returned 1. Return took the root context away, so the 2 behind it was
    // not pushed.
    EXPECT_EQ(context->valueStackDepth(), 1u);
    EXPECT_FALSE(context->hasContexts());
}

TEST_F(CallProcedures, StopKeepsTheValueAndHaltKeepsNothing) {
    ProgramBuilder p;
    p.number(9);
    p.emit(Op::Stop);
    p.number(1);
    ASSERT_EQ(run(p), runStateFinished);
    // Stop moves the value from the stack to returnValue, which is why the stack is empty although
    // 9 was pushed.
    EXPECT_EQ(context->returnValue->toNumber(), 9.0);
    EXPECT_TRUE(context->valueStack.empty());
    ProgramBuilder q;
    q.emit(Op::Halt);
    q.number(1);
    ASSERT_EQ(run(q), runStateFinished);
    EXPECT_TRUE(context->valueStack.empty());
}

TEST_F(CallProcedures, CalleesThatOnlyTheLookUpMadeAreFreedAfterTheCall) {
    ProgramBuilder p;
    p.defineGlobal("body", 0, [&] {
        p.number(4);
        p.emit(Op::Return);
    });
    // This run only defines body, whose code positions the hand-made script callee below borrows.
    ASSERT_EQ(run(p), runStateFinished);
    const auto* body = static_cast<VariableVmFunction*>(global("body"));
    const struct {
        std::function<Variable*()> make;
        double answer;
    } cases[] = {{[] {
                      auto* native = countedValue<VariableFunction>();
                      native->procedure = answerSeven;
                      return native;
                  },
                  7},
                 {[body] {
                      // A function put together by hand needs the code segment and all three
                      // positions. They come from body, which the global keeps in place meanwhile.
                      auto* script = countedValue<VariableVmFunction>();
                      script->hintFlags = 0;
                      script->codeSegment = body->codeSegment;
                      script->entryPc = body->entryPc;
                      script->startPc = body->startPc;
                      script->endPc = body->endPc;
                      return script;
                  },
                  4}};
    FreshMembers fresh;
    // Holds the real global object while fresh stands in for it during the run.
    const TPointer<Variable> globalObject = getGlobalObject().get();
    for (const auto& c : cases) {
        fresh.make = c.make;
        for (const bool member : {true, false}) {
            freedCallees = 0;
            ProgramBuilder q;
            if (member) {
                q.constant(&fresh);
                q.arguments({});
                q.named(Op::CallMember, "m");
            } else {
                q.arguments({});
                q.named(Op::CallGlobal, "m");
            }
            q.emit(Op::Nop);
            getGlobalObject() = member ? globalObject.get() : &fresh;
            // The state is kept and the global object put back before anything is asserted,
            // because a failing ASSERT leaves the test at once and later tests would then look up
            // their globals in fresh.
            const std::int32_t state = run(q);
            getGlobalObject() = globalObject.get();
            ASSERT_EQ(state, runStateFinished);
            EXPECT_EQ(context->pop()->toNumber(), c.answer);
            // Exactly one free means the callee was neither kept after the call nor freed twice.
            EXPECT_EQ(freedCallees, 1u) << c.answer << (member ? " member" : " global");
        }
    }
}
