/*
 * Follows failures through the run loop. A thrown value that is no object, or a native language
 * error, becomes an error object on top of the value stack; without a catch the run ends as
 * failed, with one it goes on after the try. Message and stack trace are properties of that
 * object, found under symbols of the context. Programs set source places with at, and the traces
 * quote those places later. The last test turns a trace into text without running anything.
 */
#include "script/runtime/value/variable-object.hpp"
#include "script/runtime/value/variable-vm-function.hpp"
#include "script/runtime/vm/script-error.hpp"
#include "script/runtime/vm/variable-stack-trace.hpp"
#include "tests/script/vm/program-builder.hpp"

#include "base/language/error.hpp"

using namespace VmTest;

namespace {

// Throws the error type that the run loop turns into a script error.
void failNatively(InstructionContext*, Variable*) {
    throw Zelo::Kor::Language::Error("native failure");
}

// Throws a type that the run loop does not convert, so it has to reach the caller of run.
void throwUnexpected(InstructionContext*, Variable*) {
    throw std::runtime_error("not a script error");
}

class ScriptErrors : public MachineTest {
protected:
    // Needs an error object on top of the stack and leaves it there.
    std::string topStackTrace() {
        return textOf(context->top()->operatorReference(context->symbolStackTrace));
    }
};

} // namespace

TEST_F(ScriptErrors, ThrownValuesThatAreNoObjectsBecomeErrorsWithTheirText) {
    for (const char* text : {"oops", "5"}) {
        ProgramBuilder p;
        p.string(text);
        // Kind 63 throws the value on top of the stack.
        p.emit(63);
        EXPECT_EQ(run(p), runStateFailed);
        EXPECT_TRUE(isVariable<VariableObject>(context->top()));
        EXPECT_EQ(topMessage(), text);
        // A failed run leaves its error behind, and the next text has to start on an empty stack.
        context->cutValueStack(0);
    }
}

TEST_F(ScriptErrors, AThrownObjectIsThrownAsItIs) {
    ProgramBuilder p;
    VariableObject* object = VariableObject::newVariable();
    p.constant(object);
    p.emit(63);
    EXPECT_EQ(run(p), runStateFailed);
    // The same pointer must come back: an object is neither wrapped nor copied on its way out.
    EXPECT_EQ(context->top(), object);
}

TEST_F(ScriptErrors, NativeErrorsBecomeScriptErrorsCaughtOrNot) {
    {
        ProgramBuilder p;
        p.tryCatch([&] {
            p.named(4, "nothing");
            p.named(46, "member");
        });
        // The catch leaves the error on the stack and the run goes on, so the 1 ends up above it.
        // That is why the message is checked only after a pop.
        p.number(1);
        EXPECT_EQ(run(p), runStateFinished);
        EXPECT_EQ(topText(), "1");
        context->pop();
        EXPECT_EQ(topMessage(), "operatorReference");
        context->cutValueStack(0);
    }
    ProgramBuilder p;
    p.emitProcedure(failNatively, nullptr);
    // Never reached: the uncaught error ends the run one step earlier, so the stack holds the
    // error alone and its depth is 1, not 2.
    p.number(1);
    EXPECT_EQ(run(p), runStateFailed);
    EXPECT_EQ(context->valueStackDepth(), 1u);
    EXPECT_EQ(topMessage(), "native failure");
}

TEST_F(ScriptErrors, PoppingAnEmptyValueStackIsAScriptError) {
    ProgramBuilder p;
    p.emit(57);
    EXPECT_EQ(run(p), runStateFailed);
    EXPECT_EQ(topMessage(), "value stack empty");
}

TEST_F(ScriptErrors, OtherExceptionsLeaveTheRunLoop) {
    ProgramBuilder p;
    p.emitProcedure(throwUnexpected, nullptr);
    EXPECT_THROW(run(p), std::runtime_error);
}

TEST_F(ScriptErrors, ErrorsAreObjectsOfTheirOwnWhenNoScriptErrorFunctionExists) {
    const TPointer<Variable> error = newError(*context, String("plain"));
    EXPECT_EQ(textOf(error->operatorReference(context->symbolMessage)), "plain");
    TPointer<Variable> found;
    // A global named Error that is no function does not count. The lookup answers false and leaves
    // the pointer null.
    setGlobal("Error", VariableNumber::newVariable(1));
    EXPECT_FALSE(getErrorFunction(context->symbolError, found));
    EXPECT_EQ(found.get(), nullptr);
}

TEST_F(ScriptErrors, ErrorsInheritFromTheScriptErrorFunctionsPrototype) {
    VariableVmFunction* errorFunction = VariableVmFunction::newVariable();
    // Two steps lead to the prototype: the function holds a holder, and the holder holds the
    // object. New errors inherit from that inner object, not from the holder.
    Prototype* holder = Prototype::newPrototype();
    holder->prototype = VariableObject::newVariable();
    errorFunction->prototype = holder;
    setGlobal("Error", errorFunction);
    const TPointer<Variable> error = newError(*context, String("inherits"));
    EXPECT_EQ(error->instancePrototype(), holder->prototype.get());
    EXPECT_EQ(textOf(error->operatorReference(context->symbolMessage)), "inherits");
}

TEST_F(ScriptErrors, AnErrorCaughtInTheThrowingFunctionHasAnEmptyTrace) {
    ProgramBuilder p;
    const std::string source = "@throw 5;";
    // Position 7 counts from the @ in front of the source and falls on the 5.
    p.at(getSymbol(String(source.c_str())), 7, 1, 8);
    p.tryCatch([&] {
        p.number(5);
        p.emit(63);
    });
    EXPECT_EQ(run(p), runStateFinished);
    EXPECT_EQ(topMessage(), "5");
    EXPECT_EQ(topStackTrace(), "");
    // A trace still pending after the catch could end up on a later error.
    EXPECT_EQ(context->pendingStackTrace, nullptr);
}

TEST_F(ScriptErrors, AnErrorThrownInACalledFunctionCarriesTheThrowSite) {
    const std::string source = "@function f() {\n  throw 'x';\n}\ntry { f(); } catch (e) {}\n";
    const Symbol sourceSymbol = getSymbol(String(source.c_str()));
    ProgramBuilder p;
    Label back;
    p.at(sourceSymbol, 43, 4, 11);
    p.tryCatch([&] {
        // The instructions that follow are the body of the called function, and back is where the
        // call would return to. The error leaves this function before it is caught, which is what
        // gives it a trace entry.
        p.jumpWith(enterCall, back);
        p.at(sourceSymbol, 26, 2, 10);
        p.string("x");
        p.emit(63);
        // Puts the place back to the call, so the code from here on no longer counts as part of
        // the throw line.
        p.at(sourceSymbol, 43, 4, 11);
        p.place(back);
        p.emit(1);
    });
    EXPECT_EQ(run(p), runStateFinished);
    EXPECT_EQ(topMessage(), "x");
    // The caret follows 15 blanks: 5 for the dots and blanks before the excerpt, and 10 for the
    // characters between the line's start at position 16 and the throw at 26.
    EXPECT_EQ(topStackTrace(),
              "- memory line 2 column 10 pos 26\n...    throw 'x';  ...\n" + std::string(15, ' ') + "^\n");
}

TEST_F(ScriptErrors, AnErrorThrownOnAfterFinallyCodeKeepsTheTraceOfItsThrow) {
    const Symbol sourceSymbol = getSymbol(String("@function f() {\n  try { throw 1; } finally {}\n}\n"));
    ProgramBuilder p;
    Label back;
    p.tryCatch([&] {
        p.jumpWith(enterCall, back);
        Label finallyBody, k4;
        p.emit(47);
        p.jump(62, finallyBody);
        p.jump(70, k4);
        p.at(sourceSymbol, 31, 2, 16);
        p.number(1);
        p.emit(63);
        // The error is thrown a second time from here, at column 29. The trace must still show
        // column 16, the place of the first throw, and must not gain a second entry.
        p.at(sourceSymbol, 44, 2, 29);
        p.place(k4);
        p.emit(63);
        p.emit(47);
        p.place(finallyBody);
        p.emit(48);
        p.at(0, 0, 0, 0);
        p.place(back);
        p.emit(1);
    });
    EXPECT_EQ(run(p), runStateFinished);
    EXPECT_EQ(topMessage(), "1");
    auto* stackTrace =
        static_cast<VariableStackTrace*>(context->top()->operatorReference(context->symbolStackTrace));
    ASSERT_TRUE(isVariable<VariableStackTrace>(stackTrace));
    ASSERT_EQ(stackTrace->trace->size(), 1u);
    EXPECT_EQ(stackTrace->trace->front().column, 16);
    // The error kept for throwing on has to be let go once it is caught.
    EXPECT_EQ(context->pendingThrown.get(), nullptr);
}

TEST_F(ScriptErrors, TheStackTraceLevelLimitsTheEntries) {
    const Symbol sourceSymbol = getSymbol(String("@a;\nb;\n"));
    auto trace = std::make_shared<StackTrace>();
    trace->push_back({sourceSymbol, 2, 1, 2});
    // An entry without a source symbol adds no text, so three entries give at most two excerpts.
    trace->push_back({0, 0, 0, 0});
    trace->push_back({sourceSymbol, 5, 2, 1});
    const auto text = [&](std::uint32_t level) { return textOf(stackTraceToString(trace.get(), level)); };
    EXPECT_EQ(text(0), "");
    EXPECT_EQ(text(1), "- memory line 1 column 2 pos 2\n...  a;  ...\n      ^\n");
    EXPECT_EQ(text(16), "- memory line 1 column 2 pos 2\n...  a;  ...\n      ^\n"
                        "- memory line 2 column 1 pos 5\n...  b;  ...\n      ^\n");
    const TPointer<VariableStackTrace> value(VariableStackTrace::newVariable(trace, context.get()));
    // The level stored in the value limits its own text, which must then equal the text made
    // directly with level 1.
    value->stackTraceLevel = 1;
    EXPECT_EQ(value->getType(), String("StackTrace"));
    EXPECT_EQ(textOf(value.get()), text(1));
}
