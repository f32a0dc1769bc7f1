/*
 * Follows an executive through its life: idle after construction, started by initExecutive,
 * running texts through executeString, and ended by endExecutive or by the exit of its thread.
 * initExecutive builds the program, lets the host's callback add to it and then runs it;
 * executeString needs that start to have happened. Both answer false on failure and leave a
 * message in errorText, which a later successful text does not clear. Callbacks and finalizers
 * hand their findings to the tests through file-level variables.
 */
#include "executive-fixture.hpp"

#include "base/system/shell-path.hpp"
#include "script/runtime/vm/variable-vm-program-counter.hpp"

#include <stdexcept>

namespace ExecutiveTest {
namespace {

// A writable array, because argv holds char* and a string literal is const.
char argument0[] = "tavrin";
// Ends with a null pointer, as the argv of main does; argc does not count it.
char* arguments[] = {argument0, nullptr};

TEST(ExecutiveLifeCycle, ConstructionLeavesAnIdleExecutive) {
    inScriptThread([] {
        ExecutiveX_& executive = getExecutive();
        // Repeated calls in one thread give the same object, which lets tests fetch it anew at any
        // point.
        EXPECT_EQ(&executive, &getExecutive());
        EXPECT_EQ(executive.stopInstruction, nullptr);
        EXPECT_EQ(executive.getProgram(), nullptr);
        EXPECT_EQ(executive.stackTraceLevel, 16u);
        EXPECT_TRUE(executive.compileName.isEmpty());
        EXPECT_TRUE(executive.errorText.isEmpty());
        EXPECT_TRUE(executive.includePath.isEmpty());
        EXPECT_TRUE(executive.returnValue->isUndefined());
    });
}

TEST(ExecutiveLifeCycle, ProgramOpensWithAJumpOverTheStopInstruction) {
    inScriptThread([] {
        initExecutive(1, arguments, nullptr);
        ExecutiveX_& executive = getExecutive();
        InstructionNode* head = executive.getProgram()->getHead();
        ASSERT_NE(head, nullptr);
        // Without this jump the start program would meet the stop instruction as its second step.
        // The stop instruction sits near the head so that other runs can be pointed at it, as the
        // splice tests do with nextPc.
        EXPECT_EQ(head->value.kind, 50u);
        EXPECT_EQ(head->next, executive.stopInstruction);
        EXPECT_EQ(executive.stopInstruction->value.kind, 122u);
        EXPECT_EQ(jumpTarget(head->value.operand.get()), executive.stopInstruction->next);
        EXPECT_EQ(executive.argc, 1);
        // Compares addresses, not texts: the executive keeps the caller's array, so the array has
        // to outlive it.
        EXPECT_EQ(executive.argv, arguments);
    });
}

TEST(ExecutiveLifeCycle, IncludePathStartsWithTheExecutableFolder) {
    inScriptThread([] {
        initExecutive(0, nullptr, nullptr);
        ExecutiveX_& executive = getExecutive();
        const String folder = Zelo::Kor::System::Shell::getPathExecutable();
        ASSERT_NE(executive.includePath.getHead(), nullptr);
        // Head and tail being the same node means that the list holds exactly one folder.
        EXPECT_EQ(executive.includePath.getHead(), executive.includePath.getTail());
        EXPECT_EQ(textOf(executive.includePath.getHead()->value), textOf(folder));
        // The include path keeps the folder as reported, while pathExecutable holds it after
        // realpath; the two can differ when links are involved.
        EXPECT_EQ(textOf(executive.pathExecutable),
                  textOf(Zelo::Kor::System::Shell::realpath(folder.data())));
    });
}

TEST(ExecutiveLifeCycle, StartProgramRuns) {
    SKIP_UNLESS_MACHINE_RUNS();
    inScriptThread([] {
        EXPECT_TRUE(initExecutive(0, nullptr, nullptr)) << textOf(getExecutive().errorText);
        EXPECT_TRUE(getExecutive().errorText.isEmpty());
    });
}

// What escapes the host's callback becomes the last error.
TEST(ExecutiveLifeCycle, CallbackFailuresBecomeTheLastError) {
    // The message depends on what was thrown: an Error or a standard exception gives its own text,
    // a standard exception with empty text gives "Unknown exception", and a value such as 7 gives
    // "Unknown". The last case differs: its text compiles without error and the callback returns
    // normally, so the failure arises when the start program runs.
    const struct {
        ExtensionRegistration callback;
        const char* errorText;
    } cases[] = {
        {[](ExecutiveX_* e) { e->compileStringX("var = ;"); }, "Error: Compile error"},
        {[](ExecutiveX_*) { throw Zelo::Kor::Language::Error("no extension"); }, "Error: no extension"},
        {[](ExecutiveX_*) { throw std::runtime_error("standard"); }, "Error: standard"},
        {[](ExecutiveX_*) { throw std::runtime_error(""); }, "Error: Unknown exception"},
        {[](ExecutiveX_*) { throw 7; }, "Error: Unknown\n"},
        {[](ExecutiveX_* e) { e->compileStringX("throw 5;"); },
         "Error: Internal virtual machine execution error."},
    };
    // A thread for each case gives each a fresh executive, so no error text carries over from the
    // case before.
    for (const auto& c : cases) {
        inScriptThread([&] {
            EXPECT_FALSE(initExecutive(0, nullptr, c.callback));
            EXPECT_EQ(textOf(getExecutive().errorText), c.errorText);
        });
    }
}

TEST(ExecutiveLifeCycle, ExecuteStringKeepsTheValueOfATopLevelReturn) {
    SKIP_UNLESS_MACHINE_RUNS();
    inScriptThread([] {
        ASSERT_TRUE(initExecutive(0, nullptr, nullptr)) << textOf(getExecutive().errorText);
        EXPECT_TRUE(executeString("return 42;")) << textOf(getExecutive().errorText);
        EXPECT_EQ(textOf(getReturnValue().get()), "42");
        // A text that ends without a return resets the value to undefined; it does not keep the
        // 42.
        EXPECT_TRUE(executeString("var a = 1;"));
        EXPECT_TRUE(getReturnValue()->isUndefined());
        EXPECT_TRUE(executeString("return 42;"));
        EXPECT_FALSE(executeString("throw 5;"));
        EXPECT_EQ(textOf(getExecutive().errorText), "Error: 5");
        EXPECT_EQ(textOf(getReturnValue().get()), "42") << "a failed text leaves the last value";
        EXPECT_TRUE(executeString("return 1;"));
        EXPECT_EQ(textOf(getExecutive().errorText), "Error: 5") << "success leaves the last error";
    });
}

// Fused kinds come from the optimiser alone.
std::size_t countFused(const InstructionNode* first) {
    std::size_t fused = 0;
    for (std::uint32_t kind : kindsOf(first)) {
        const InstructionKind* row = findInstructionKind(kind);
        // The null test comes first because a kind without a table row has no operand form to
        // read. The conditional covers the whole && expression, so a node adds 1 or 0.
        fused += row != nullptr && row->operand == OperandForm::Fused ? 1 : 0;
    }
    return fused;
}

// Kept at file level because the callback receives nothing but the executive and has to get its
// count back to the test.
std::size_t fusedInLibrary = 0;

// Runs once the standard library is compiled and before it runs (which moves function bodies
// out of the program).
void countFusedInLibrary(ExecutiveX_* executive) {
    fusedInLibrary = countFused(executive->getProgram()->getHead());
}

// The setting is read when the assembler is built, so it also decides how the standard library
// is compiled.
TEST(ExecutiveLifeCycle, OptimiserSettingHoldsForTheStandardLibrary) {
    SKIP_UNLESS_MACHINE_RUNS();
    for (const bool optimizing : {true, false}) {
        inScriptThread([optimizing] {
            ExecutiveX_& executive = getExecutive();
            // Has to come before initExecutive, which builds the assembler and compiles the
            // library with it.
            executive.setOptimizing(optimizing);
            ASSERT_TRUE(initExecutive(0, nullptr, countFusedInLibrary)) << textOf(executive.errorText);
            EXPECT_EQ(fusedInLibrary > 0, optimizing) << fusedInLibrary << " fused instructions";
            EXPECT_EQ(executive.getAssembler()->isOptimizing(), optimizing);
            // sort and join must give the same result with fused instructions and without them.
            EXPECT_TRUE(executeString("return [3, 1, 2].sort().join('');")) << textOf(executive.errorText);
            EXPECT_EQ(textOf(getReturnValue().get()), "123");
            executive.setOptimizing(!optimizing);
            EXPECT_EQ(executive.getAssembler()->isOptimizing(), !optimizing)
                << "applies to a running assembler";
        });
    }
}

TEST(ExecutiveLifeCycle, ExecuteStringFailures) {
    inScriptThread([] {
        EXPECT_FALSE(executeString("return 1;"));
        EXPECT_EQ(textOf(getExecutive().errorText), "Error: virtual machine not started");
        // Answers "Invalid source" although no machine is started, so the null check comes before
        // the check for the machine.
        EXPECT_FALSE(executeString(nullptr));
        EXPECT_EQ(textOf(getExecutive().errorText), "Error: Invalid source\n");
    });
    // A plain return, not the skip macro: the checks above have already run and the test should
    // count as passed.
    if (!machineRuns()) {
        return;
    }
    inScriptThread([] {
        ASSERT_TRUE(initExecutive(0, nullptr, nullptr));
        EXPECT_FALSE(executeString("var = ;"));
        // The two blanks after "in" enclose the place of the source name, which is empty for a
        // text.
        EXPECT_EQ(textOf(getExecutive().errorText).rfind("Error: Compile error in  line 1 column ", 0), 0u)
            << textOf(getExecutive().errorText);
    });
}

std::vector<std::string> finalized;

TEST(ExecutiveLifeCycle, EndRunsFinalizersNewestFirstAndKeepsTheLastError) {
    // The vector is shared with another test in this file and must not carry that test's entries
    // over.
    finalized.clear();
    inScriptThread([] {
        // The failing compile comes last, so both extensions are already in the list when the
        // callback fails; their finalizers must run all the same.
        initExecutive(0, nullptr, [](ExecutiveX_* e) {
            e->pushExtension()->finalizer = [] { finalized.push_back("first"); };
            e->pushExtension()->finalizer = [] { finalized.push_back("second"); };
            e->compileStringX("var = ;");
        });
        ExecutiveX_& executive = getExecutive();
        endExecutive();
        EXPECT_EQ(finalized, (std::vector<std::string>{"second", "first"}));
        EXPECT_EQ(executive.stopInstruction, nullptr);
        EXPECT_EQ(executive.getProgram(), nullptr);
        // After the end the holder is null, whereas a new executive holds the undefined value;
        // code that reads returnValue has to tell the two apart.
        EXPECT_EQ(executive.returnValue.get(), nullptr);
        EXPECT_TRUE(executive.extensionList.isEmpty());
        EXPECT_TRUE(executive.includePath.isEmpty());
        EXPECT_EQ(textOf(executive.errorText), "Error: Compile error");
    });
    // Checked after the thread has gone: its exit also ends the executive, and the count must
    // still be 2.
    EXPECT_EQ(finalized.size(), 2u) << "thread exit runs no finalizer twice";
}

// A thread may run one executive after another: the second starts with a context of its own.
TEST(ExecutiveLifeCycle, AnEndedExecutiveStartsAgainInTheSameThread) {
    inScriptThread([] {
        ASSERT_TRUE(initExecutive(0, nullptr, nullptr));
        ASSERT_TRUE(executeString("var left = 1; return 2;"));
        endExecutive();
        ASSERT_TRUE(initExecutive(0, nullptr, nullptr)) << textOf(getExecutive().errorText);
        ASSERT_TRUE(executeString("var right = 3; return right * 4;")) << textOf(getExecutive().errorText);
        // 3 * 4 gives 12, so the second executive really ran its own text and did not return the 2
        // of the first.
        EXPECT_EQ(textOf(getReturnValue()->toString()), "12");
        endExecutive();
    });
}

TEST(ExecutiveLifeCycle, ThreadExitEndsAnExecutiveThatWasNotEnded) {
    finalized.clear();
    inScriptThread([] {
        initExecutive(0, nullptr, [](ExecutiveX_* e) {
            e->pushExtension()->finalizer = [] { finalized.push_back("only"); };
        });
    });
    // The check stands outside the thread block because the finalizer runs while the thread exits,
    // after the block's last statement.
    EXPECT_EQ(finalized, std::vector<std::string>{"only"});
}

} // namespace
} // namespace ExecutiveTest
