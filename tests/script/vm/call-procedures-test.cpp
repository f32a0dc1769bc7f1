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
    Variable* operatorReference(Symbol) override { return make(); }
};

} // namespace

TEST_F(CallProcedures, ThisFollowsTheCallKind) {
    setGlobal("o", VariableObject::newVariable());
    ProgramBuilder p;
    p.defineGlobal("me", hintThis, [&] {
        p.emit(65);
        p.emit(60);
    });
    p.storeGlobal("plain", [&] {
        p.arguments({});
        p.named(97, "me");
        p.emit(81);
    });
    p.storeGlobal("given", [&] {
        p.named(4, "me");
        p.number(5);
        p.arguments({});
        p.emit(94);
    });
    p.named(4, "o");
    p.named(78, "me");
    p.named(4, "me");
    p.emit(72);
    p.storeGlobal("method", [&] {
        p.named(4, "o");
        p.arguments({});
        p.named(96, "me");
    });
    ASSERT_EQ(run(p), runStateFinished);
    EXPECT_EQ(textOf(global("plain")), "undefined");
    EXPECT_EQ(global("given")->toNumber(), 5.0);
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
            if (c.returned != nullptr) {
                p.constant(c.returned);
                p.emit(60);
            }
        });
        p.emit(160);
        p.emit(99);
        p.named(4, "F");
        p.emit(101);
        p.arguments({1});
        p.emit(93);
        p.emit(104);
        ASSERT_EQ(run(p), runStateFinished) << c.type;
        ASSERT_EQ(context->valueStackDepth(), 1u);
        EXPECT_EQ(context->top()->getType(), String(c.type));
        if (c.returned != nullptr) {
            EXPECT_EQ(context->top(), c.returned);
        }
        context->valueStack.clear();
    }
}

TEST_F(CallProcedures, ArgumentsAreFilledOnlyWhenAsked) {
    ProgramBuilder p;
    p.defineGlobal("without", 0, [&] {
        p.emit(123);
        p.emit(60);
    });
    p.defineGlobal("with", hintArguments, [&] {
        p.emit(123);
        p.emit(60);
    });
    p.storeGlobal("a", [&] {
        p.arguments({1, 2});
        p.named(97, "without");
    });
    p.storeGlobal("b", [&] {
        p.arguments({1, 2});
        p.named(97, "with");
    });
    ASSERT_EQ(run(p), runStateFinished);
    EXPECT_TRUE(global("a")->isUndefined());
    ASSERT_EQ(global("b")->getType(), String("Array"));
    EXPECT_EQ(static_cast<VariableArray*>(global("b"))->length(), 2u);
}

TEST_F(CallProcedures, ClosuresShareTheRunThatMadeThem) {
    // counter() { var n = 0; return function() { return ++n; } }
    ProgramBuilder p;
    p.defineGlobal("counter", hintVariables, [&] {
        p.emit(108, VariableSymbol::newVariable(0));
        p.number(0);
        p.emit(72);
        p.function(0, [&] {
            p.emit(110, VariableArgumentLevel::newVariable(0, 1));
            p.emit(86);
            p.emit(60);
        });
        p.emit(60);
    });
    p.storeGlobal("c1", [&] {
        p.arguments({});
        p.named(97, "counter");
    });
    p.storeGlobal("c2", [&] {
        p.arguments({});
        p.named(97, "counter");
    });
    for (const char* name : {"c1", "c1", "c2"}) {
        p.arguments({});
        p.named(97, name);
    }
    p.emit(1); // where the last call returns to
    ASSERT_EQ(run(p), runStateFinished);
    EXPECT_EQ(context->pop()->toNumber(), 1.0);
    EXPECT_EQ(context->pop()->toNumber(), 2.0);
    EXPECT_EQ(context->pop()->toNumber(), 1.0);
    auto* c1 = static_cast<VariableVmFunction*>(global("c1"));
    auto* c2 = static_cast<VariableVmFunction*>(global("c2"));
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
        deepestContextStack = 0;
        ProgramBuilder p;
        Label loop, more, out; // out names the body's closing return, emitted after the lambda
        p.defineGlobal("down", hintArguments, [&] {
            if (inLoop) {
                p.place(loop);
                p.emit(47);
                p.jump(51, out);
            }
            p.emitProcedure(noteContextDepth, nullptr);
            p.emit(103, VariableSymbol::newVariable(0));
            p.number(0);
            p.emit(9);
            p.jump(49, more);
            p.string("done");
            p.emit(60);
            p.place(more);
            p.nextArguments(12);
            p.named(144, "down");
            if (inLoop) {
                p.emit(48);
                p.jump(50, loop);
                p.place(out);
            }
        });
        p.arguments({20000});
        p.named(97, "down");
        p.emit(1);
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
        p.emit(123);
        p.named(46, "length");
        p.emit(60);
    });
    p.named(4, "count");
    p.emit(3);
    p.emit(74);
    p.arguments({4, 5, 6});
    p.emit(75);
    p.emit(95);
    p.emit(1);
    ASSERT_EQ(run(p), runStateFinished);
    EXPECT_EQ(context->pop()->toNumber(), 3.0);

    for (const bool withFive : {false, true}) {
        ProgramBuilder q;
        q.named(4, "count");
        q.emit(3);
        q.emit(74);
        if (withFive) {
            q.number(5);
            q.emit(75);
        }
        q.emit(95);
        expectScriptError(q, "parameter not an Array");
    }
}

TEST_F(CallProcedures, CallErrors) {
    setGlobal("o", VariableObject::newVariable());
    const struct {
        const char* object; // null: undefined
        const char* message;
    } cases[] = {{"o", "functionApply"}, {nullptr, "operatorReference"}};
    for (const auto& c : cases) {
        ProgramBuilder p;
        if (c.object != nullptr) {
            p.named(4, c.object);
        } else {
            p.emit(3);
        }
        p.arguments({});
        p.named(96, "missing");
        expectScriptError(p, c.message);
    }
    ProgramBuilder p;
    p.arguments({});
    p.named(97, "undefinedGlobal");
    expectScriptError(p, "functionApply");
}

TEST_F(CallProcedures, NativeCalleesAnswerAtOnce) {
    setGlobal("seven", VariableFunction::newVariable(answerSeven));
    ProgramBuilder p;
    p.arguments({});
    p.named(97, "seven");
    p.named(4, "seven");
    p.arguments({});
    p.emit(139);
    ASSERT_EQ(run(p), runStateEnded);
    EXPECT_EQ(context->pop()->toNumber(), 7.0);
    EXPECT_EQ(context->pop()->toNumber(), 7.0);
}

TEST_F(CallProcedures, ReturnWithNoContextLeftEndsTheRun) {
    ProgramBuilder p;
    p.number(1);
    p.emit(60);
    p.number(2);
    ASSERT_EQ(run(p), runStateEnded);
    EXPECT_EQ(context->valueStackDepth(), 1u);
    EXPECT_FALSE(context->hasContexts());
}

TEST_F(CallProcedures, StopKeepsTheValueAndHaltKeepsNothing) {
    ProgramBuilder p;
    p.number(9);
    p.emit(122);
    p.number(1);
    ASSERT_EQ(run(p), runStateFinished);
    EXPECT_EQ(context->returnValue->toNumber(), 9.0);
    EXPECT_TRUE(context->valueStack.empty());
    ProgramBuilder q;
    q.emit(112);
    q.number(1);
    ASSERT_EQ(run(q), runStateFinished);
    EXPECT_TRUE(context->valueStack.empty());
}

TEST_F(CallProcedures, CalleesThatOnlyTheLookUpMadeAreFreedAfterTheCall) {
    ProgramBuilder p;
    p.defineGlobal("body", 0, [&] {
        p.number(4);
        p.emit(60);
    });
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
    const TPointer<Variable> globalObject = getGlobalObject().get();
    for (const auto& c : cases) {
        fresh.make = c.make;
        for (const bool member : {true, false}) {
            freedCallees = 0;
            ProgramBuilder q;
            if (member) {
                q.constant(&fresh);
                q.arguments({});
                q.named(96, "m");
            } else {
                q.arguments({});
                q.named(97, "m");
            }
            q.emit(1);
            getGlobalObject() = member ? globalObject.get() : &fresh;
            const std::int32_t state = run(q);
            getGlobalObject() = globalObject.get();
            ASSERT_EQ(state, runStateFinished);
            EXPECT_EQ(context->pop()->toNumber(), c.answer);
            EXPECT_EQ(freedCallees, 1u) << c.answer << (member ? " member" : " global");
        }
    }
}
