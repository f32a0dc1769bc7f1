/*
 * Checks what happens when native code calls a script function through callVmFunction: which
 * arguments and this value arrive, what comes back, and how errors, traces and deep nesting are
 * handled. startWithFunctions builds an executive with a few global functions, which the tests
 * then fetch by name with global(). The calls work on the executive of the current thread, so
 * set-up and calls have to share one inScriptThread block. The last two tests start from
 * executeString instead, because they look at runs nested inside a native.
 */
#include "executive-fixture.hpp"

#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-string.hpp"

namespace ExecutiveTest {
namespace {

// Calls its first argument back from native code: every level nests one more run.
TPointer<Variable> reenter(VariableFunction*, Variable*, VariableArray* arguments) {
    // The array is held in a TPointer so that it lives until the nested call has returned.
    const TPointer<VariableArray> none(VariableArray::newVariable());
    return arguments->index(0)->functionApply(getValueUndefined().get(), none.get());
}

// Returns void because gtest's ASSERT macros leave the enclosing function with a plain return.
// Test is compiled before setFunction, since Test.reenter needs an object to be stored on.
void startWithFunctions() {
    ASSERT_TRUE(initExecutive(0, nullptr, [](ExecutiveX_* e) {
        e->compileStringX("var Test = {};");
        e->setFunction("Test.reenter(f)", reenter);
    })) << textOf(getExecutive().errorText);
    ASSERT_TRUE(executeString("count = function() { return arguments.length; };\n"
                              "withThis = function() { return this; };\n"
                              "thrower = function() {\n  throw 5;\n};\n"
                              "deep = function() { return Test.reenter(deep); };"))
        << textOf(getExecutive().errorText);
}

TEST(CallFromNative, ArgumentsThisAndResult) {
    SKIP_UNLESS_MACHINE_RUNS();
    inScriptThread([] {
        startWithFunctions();
        ExecutiveX_& executive = getExecutive();
        const TPointer<VariableArray> empty(VariableArray::newVariable());
        // Null, undefined and an empty array are three ways to pass no arguments; arguments.length
        // is 0 for them.
        for (Variable* arguments : {static_cast<Variable*>(nullptr), getValueUndefined().get(),
                                    static_cast<Variable*>(empty.get())}) {
            EXPECT_EQ(textOf(executive.callVmFunction(global("count"), nullptr, arguments).get()), "0");
        }
        const TPointer<VariableArray> two(VariableArray::newVariable());
        // Writing index 1 alone makes the length 2, so the callee counts two arguments although
        // index 0 was not set.
        two->index(1) = VariableNumber::newVariable(2);
        EXPECT_EQ(textOf(executive.callVmFunction(global("count"), nullptr, two.get()).get()), "2");
        const TPointer<Variable> me(VariableString::newVariable("me"));
        EXPECT_EQ(textOf(executive.callVmFunction(global("withThis"), me.get(), nullptr).get()), "me");
    });
}

TEST(CallFromNative, NoRunForWhatIsNoScriptFunction) {
    SKIP_UNLESS_MACHINE_RUNS();
    inScriptThread([] {
        startWithFunctions();
        ExecutiveX_& executive = getExecutive();
        const TPointer<Variable> number(VariableNumber::newVariable(1));
        EXPECT_TRUE(executive.callVmFunction(number.get(), nullptr, nullptr)->isUndefined());
        // Test.reenter is native, not script, so the call yields undefined just as it does for a
        // number.
        EXPECT_TRUE(executive
                        .callVmFunction(global("Test")->operatorReference(getSymbol(String("reenter"))),
                                        nullptr, nullptr)
                        ->isUndefined());
        EXPECT_TRUE(executive.callVmFunction(global("count"), nullptr, number.get())->isUndefined())
            << "arguments that are no array";
    });
    // This thread does not call initExecutive, so its executive has no machine; the call must
    // still answer undefined, even for a null function.
    inScriptThread([] {
        EXPECT_TRUE(getExecutive().callVmFunction(nullptr, nullptr, nullptr)->isUndefined())
            << "no machine yet";
    });
}

TEST(CallFromNative, UncaughtErrorComesBackWithItsTrace) {
    SKIP_UNLESS_MACHINE_RUNS();
    inScriptThread([] {
        startWithFunctions();
        ExecutiveX_& executive = getExecutive();
        EXPECT_EQ(errorOf([&] { executive.callVmFunction(global("thrower"), nullptr, nullptr); }), "5");
        const std::string trace = textOf(executive.stackTraceText);
        // rfind with position 0 tests for a prefix, which leaves the column number open.
        EXPECT_EQ(trace.rfind("- memory line 4 column ", 0), 0u) << trace;
        EXPECT_NE(trace.find("throw 5;"), std::string::npos) << trace;
    });
}

TEST(CallFromNative, TraceOfAFunctionCompiledFromAFile) {
    SKIP_UNLESS_MACHINE_RUNS();
    // Static storage lets the captureless callback below name the file without capturing it.
    static const SourceFile file("throw 7;\n");
    inScriptThread([] {
        ASSERT_TRUE(initExecutive(0, nullptr, [](ExecutiveX_* e) {
            e->compileStringX("var Test = {};");
            EXPECT_EQ(e->compileFunctionFromFile("Test.fromFile()", file.name()), compileSucceeded);
        })) << textOf(getExecutive().errorText);
        ExecutiveX_& executive = getExecutive();
        Variable* function = global("Test")->operatorReference(getSymbol(String("fromFile")));
        EXPECT_EQ(errorOf([&] { executive.callVmFunction(function, nullptr, nullptr); }), "7");
        const std::string trace = textOf(executive.stackTraceText);
        EXPECT_EQ(trace.rfind(std::string("- file ") + file.name() + " line 1 column ", 0), 0u) << trace;
    });
}

TEST(CallFromNative, NestingIsBounded) {
    SKIP_UNLESS_MACHINE_RUNS();
    inScriptThread([] {
        startWithFunctions();
        // deep calls Test.reenter, which calls deep again from native code; without a limit this
        // would use up the native stack.
        EXPECT_FALSE(executeString("return deep();"));
        EXPECT_EQ(textOf(getExecutive().errorText), "Error: too many nested calls");
        EXPECT_TRUE(executeString("return 3;")) << "the executive stays usable";
    });
}

} // namespace
} // namespace ExecutiveTest

namespace ExecutiveTest {
namespace {

// Executed text runs inside the native that compiled it, which is no generator.
TEST(CallFromNative, YieldAtTheTopLevelOfExecutedText) {
    SKIP_UNLESS_MACHINE_RUNS();
    inScriptThread([] {
        ASSERT_TRUE(initExecutive(0, nullptr, nullptr));
        EXPECT_FALSE(executeString("yield 1;"));
        EXPECT_EQ(textOf(getExecutive().errorText), "Error: yield");
        EXPECT_TRUE(executeString("return 2;"));
        EXPECT_EQ(textOf(getReturnValue().get()), "2");
    });
}

} // namespace
} // namespace ExecutiveTest
