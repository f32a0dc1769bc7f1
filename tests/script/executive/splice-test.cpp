/*
 * Checks splicing: code compiled while a native is running is put into the program as a block that
 * runs next and then returns to where the run was going. The first tests call the include entries
 * on a hand-made context and inspect nodes and nextPc without running them; the later ones run
 * scripts and watch the program's length. Two rules are tested throughout: a failed splice leaves
 * program and context as they were, and a block that has run to its end is gone. The entries here
 * stand for extensions, one that fails halfway and one that succeeds.
 */
#include "executive-fixture.hpp"

#include "script/runtime/vm/variable-operator.hpp"
#include "script/runtime/vm/variable-vm-program-counter.hpp"

namespace ExecutiveTest {
namespace {

// A context stopped inside a native, about to go on at the stop instruction.
TPointer<InstructionContext> nativeContext() {
    // Needs a started executive: before initExecutive the stop instruction is null and there would
    // be nowhere to resume.
    TPointer<InstructionContext> context(InstructionContext::newContext());
    context->nextPc = getExecutive().stopInstruction;
    return context;
}

void entryThatThrows(ExecutiveX_* executive, ExecutiveExtension*) {
    // Compiles before it throws, so there is emitted code that the failing splice has to take
    // back.
    executive->compileStringX("var half = 1;");
    throw Zelo::Kor::Language::Error("broken");
}

void entryThatSetsUp(ExecutiveX_* executive, ExecutiveExtension* record) {
    ExecutiveExtension::setExtensionName(record, String("Sample"));
    ExecutiveExtension::setExtensionInfo(record, String("Sample\r\n"));
    record->listed = 1;
    executive->compileStringX("var Sample = {}; Sample.loads = (Sample.loads ? Sample.loads : 0) + 1;");
}

// A loader as the library's require natives are: a VM-level native that splices the entry.
void loadSample(InstructionContext& context, Variable*) {
    ExecutiveX_& executive = *context.executive;
    // The arguments come from the context's current function, since a VM-level native is not
    // handed them as a parameter.
    const bool broken = context.currentFunction().arguments->index(0)->toBoolean();
    // The new record is passed along so that the entry can fill in its name and info. A failing
    // entry is reported as a nonzero result, not as an exception, and is turned into a script
    // error here.
    if (executive.includeExtensionInit(context, broken ? entryThatThrows : entryThatSetsUp,
                                       executive.pushExtension()) != 0) {
        throw Zelo::Kor::Language::Error("Unable to open");
    }
}

// The block reads: a guard jumping to the block's end, an entry, the code, and a one-shot
// jump back to where the run was going, which frees the block.
void expectSpliceBlock(ExecutiveX_& executive, InstructionNode* before, InstructionContext& context,
                       InstructionNode* resume) {
    InstructionNode* guard = before->next;
    ASSERT_NE(guard, nullptr);
    InstructionNode* back = executive.getProgram()->getTail();
    EXPECT_EQ(guard->value.kind, 50u);
    EXPECT_EQ(jumpTarget(guard->value.operand.get()), back);
    // The run goes on behind the guard. Code that reaches the block in the ordinary flow meets the
    // guard first and is sent to the block's end.
    EXPECT_EQ(context.nextPc, guard->next);
    EXPECT_EQ(guard->next->value.kind, 1u);
    // ASSERT, not EXPECT: the cast below is valid just for the operand of this kind of
    // instruction.
    ASSERT_EQ(back->value.kind, 124u);
    auto* operand = static_cast<VariableOperator23*>(back->value.operand.get());
    // firstPc marks where the block to be freed begins, pc where the run continues.
    EXPECT_EQ(operand->firstPc, guard);
    EXPECT_EQ(operand->pc, resume);
}

TEST(Splice, SucceededCompileRunsNext) {
    inScriptThread([] {
        initExecutive(0, nullptr, nullptr);
        ExecutiveX_& executive = getExecutive();
        const TPointer<InstructionContext> context = nativeContext();
        InstructionNode* before = executive.getProgram()->getTail();
        EXPECT_EQ(executive.includeString(*context, "var a = 1;"), compileSucceeded);
        expectSpliceBlock(executive, before, *context, executive.stopInstruction);

        before = executive.getProgram()->getTail();
        // Splices stack up: nextPc now points into the first block, so the second block runs first
        // and then returns into the first, which in turn returns to the stop instruction.
        InstructionNode* resume = context->nextPc;
        EXPECT_EQ(executive.includeFunctionFromString(*context, "f(a,b)", "return a;"), compileSucceeded);
        expectSpliceBlock(executive, before, *context, resume);

        before = executive.getProgram()->getTail();
        resume = context->nextPc;
        ExecutiveExtension* record = executive.pushExtension();
        EXPECT_EQ(executive.includeExtensionInit(*context, entryThatSetsUp, record), 0);
        expectSpliceBlock(executive, before, *context, resume);
        EXPECT_EQ(textOf(record->name), "Sample");
        EXPECT_EQ(textOf(record->info), "Sample\r\n");
        EXPECT_TRUE(executive.isExtensionLoaded(String("SAMPLE")));
    });
}

TEST(Splice, FailuresLeaveTheProgramAsItWas) {
    inScriptThread([] {
        initExecutive(0, nullptr, nullptr);
        ExecutiveX_& executive = getExecutive();
        const TPointer<InstructionContext> context = nativeContext();
        const std::vector<std::uint32_t> program = kindsOf(executive.getProgram()->getHead());
        // Kept beside the list of kinds because equal kinds alone would not reveal a tail node
        // that had been replaced.
        InstructionNode* tail = executive.getProgram()->getTail();
        const auto unchanged = [&] {
            EXPECT_EQ(kindsOf(executive.getProgram()->getHead()), program);
            EXPECT_EQ(executive.getProgram()->getTail(), tail);
            EXPECT_EQ(context->nextPc, executive.stopInstruction);
        };
        // The first statement is emitted before the second fails. Unlike compileStringX, which
        // keeps such code, a splice has to withdraw it.
        EXPECT_EQ(executive.includeString(*context, "var a = 1; var = ;"), compileFailed);
        unchanged();
        EXPECT_EQ(executive.compileResult, compileFailed) << "the failure stays described";
        EXPECT_EQ(executive.compileLine, 1u);
        EXPECT_EQ(executive.includeFile(*context, "/nonexistent/include.js"), compileNotOpened);
        unchanged();
        EXPECT_EQ(executive.includeFunctionFromString(*context, "f", "return ("), compileFailed);
        unchanged();
        // The exception thrown by the entry stays inside includeExtensionInit and comes out as 1;
        // a null entry below gives the same result.
        EXPECT_EQ(executive.includeExtensionInit(*context, entryThatThrows, executive.pushExtension()), 1);
        unchanged();
        EXPECT_EQ(executive.includeExtensionInit(*context, nullptr, executive.pushExtension()), 1);
        unchanged();
    });
}

// Executed text is spliced; run to its end it frees itself, and left by a top-level return it
// goes too, by the next splice at the latest.
TEST(Splice, ExecutedTextRemovesItselfWhenItRunsToItsEnd) {
    SKIP_UNLESS_MACHINE_RUNS();
    inScriptThread([] {
        ASSERT_TRUE(initExecutive(0, nullptr, nullptr));
        ExecutiveX_& executive = getExecutive();
        const std::size_t length = programLength(executive);
        // Repeated so that even one node left behind by a text would show as growth.
        for (int i = 0; i < 20; ++i) {
            ASSERT_TRUE(executeString("var spliced = 1; spliced++;")) << textOf(executive.errorText);
            EXPECT_EQ(programLength(executive), length);
        }
        // The return leaves the block before its closing jump is reached. The sum of 0 to 9 is 45.
        // The next text then has to bring the program back to its first length.
        EXPECT_TRUE(executeString("var i = 0; var s = 0; while (i < 10) { s = s + i; i++; } return s;"));
        EXPECT_EQ(textOf(getReturnValue().get()), "45");
        ASSERT_TRUE(executeString("var after = 1;"));
        EXPECT_EQ(programLength(executive), length);
        // A text executed inside another: the inner return gives its 5 to the outer text and does
        // not end it.
        EXPECT_TRUE(executeString("return Script.execute('return 5;');"));
        EXPECT_EQ(textOf(getReturnValue().get()), "5");
    });
}

// The entry's set-up code runs right after the loader's call, once.
TEST(Splice, ExtensionSetUpRunsInsideTheLoadingCall) {
    SKIP_UNLESS_MACHINE_RUNS();
    inScriptThread([] {
        ASSERT_TRUE(initExecutive(0, nullptr, [](ExecutiveX_* e) {
            e->compileStringX("var Test = {};");
            e->setNativeVmFunction("Test.load(broken)", loadSample, nullptr);
        })) << textOf(getExecutive().errorText);
        ExecutiveX_& executive = getExecutive();
        // Sample is read in the same text right after the call, so the set-up must have run
        // between the two statements.
        EXPECT_TRUE(executeString("Test.load(false); var after = Sample.loads; return after;"))
            << textOf(executive.errorText);
        EXPECT_EQ(textOf(getReturnValue().get()), "1");
        EXPECT_TRUE(executeString("try { Test.load(true); } catch (e) { return e.message; }"));
        EXPECT_EQ(textOf(getReturnValue().get()), "Unable to open");
        // entryThatThrows compiled "var half = 1;" before it failed, so a value here would mean
        // that withdrawn code had run.
        EXPECT_EQ(textOf(global("half")), "undefined") << "a failed entry's code never runs";
        const std::size_t length = programLength(executive);
        // This call splices two blocks, the text itself and the set-up code loaded from within it;
        // both must be gone afterwards.
        EXPECT_TRUE(executeString("Test.load(false);"));
        EXPECT_EQ(programLength(executive), length) << "the text and the set-up it loaded are gone";
    });
}

} // namespace
} // namespace ExecutiveTest
