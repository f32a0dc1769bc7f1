#include "script/runtime/vm/call-procedures.hpp"
#include "script/runtime/vm/splice.hpp"
#include "script/runtime/vm/variable-operator.hpp"
#include "script/runtime/vm/variable-vm-program-counter.hpp"
#include "tests/script/vm/program-builder.hpp"

using namespace VmTest;

namespace {

// A test procedure stands in for the executive's include natives: it appends a splice block
// (guard G, entry L1, the body, the one-shot jump R) at the program's end, or, when the body
// "fails to compile", removes G to the end again.
class JumpRemove : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        current = this;
        setGlobal("s", VariableNumber::newVariable(0));
        setGlobal("after", VariableNumber::newVariable(0));
        // include; after++; halt
        program.emitProcedure(splice, nullptr);
        increment(program, "after");
        program.emit(Op::Halt);
        before = length();
    }

    void TearDown() override {
        current = nullptr;
        MachineTest::TearDown();
    }

    static void increment(ProgramBuilder& p, const char* name) {
        p.named(Op::ReferenceGlobal, name);
        p.emit(Op::PreIncrement);
        p.emit(Op::Pop);
    }

    std::size_t length() {
        std::size_t count = 0;
        for (InstructionNode* node = program.first(); node != nullptr; node = node->next) {
            ++count;
        }
        return count;
    }

    static void splice(InstructionContext* context, Variable*) {
        ProgramBuilder& p = *current->builder;
        InstructionNode* guard = p.emit(Op::Jump, VariableVmProgramCounter::newVariable(nullptr));
        InstructionNode* entry = p.emit(Op::Nop);
        increment(p, "s");
        if (current->yieldInBody) {
            p.number(1);
            p.emit(Op::Yield);
        }
        if (current->failCompile) {
            removeSplicedRun(p.list(), guard, p.emit(Op::Nop));
            return;
        }
        InstructionNode* back =
            p.emit(Op::JumpRemove, VariableOperator23::newVariable(guard, context->nextPc));
        static_cast<VariableVmProgramCounter*>(guard->value.operand.get())->pc = back;
        context->nextPc = entry;
        // As the executive does: the native's frame is no generator for the spliced code.
        context->contextFunction->callee.reset();
    }

    static inline JumpRemove* current = nullptr;
    ProgramBuilder program;
    ProgramBuilder* builder = &program; // the program the splice appends to
    std::size_t before = 0;
    bool failCompile = false;
    bool yieldInBody = false;
};

} // namespace

TEST_F(JumpRemove, SplicedCodeRunsOnceAndRemovesItself) {
    ASSERT_EQ(run(program), runStateFinished);
    EXPECT_EQ(global("s")->toNumber(), 1.0);
    EXPECT_EQ(global("after")->toNumber(), 1.0);
    EXPECT_EQ(length(), before);
    // Reaching the include again splices it anew.
    ASSERT_EQ(run(program), runStateFinished);
    EXPECT_EQ(global("s")->toNumber(), 2.0);
    EXPECT_EQ(length(), before);
    EXPECT_EQ(program.list().getTail()->value.kind, Op::Halt);
}

TEST_F(JumpRemove, AYieldAtTheTopLevelOfSplicedCodeRaisesYield) {
    // The native's own function records its callee, as natives called as methods do.
    ProgramBuilder p;
    builder = &p;
    p.defineGlobal("include", hintSelf, [&] { p.emitProcedure(splice, nullptr); });
    p.arguments({});
    p.named(Op::CallGlobal, "include");
    p.emit(Op::Halt);
    yieldInBody = true;
    ASSERT_EQ(run(p), runStateFailed);
    EXPECT_EQ(topMessage(), "yield");
}

TEST_F(JumpRemove, ARemovedFailureLeavesTheProgramUnchanged) {
    failCompile = true;
    ASSERT_EQ(run(program), runStateFinished);
    EXPECT_EQ(global("s")->toNumber(), 0.0);
    EXPECT_EQ(global("after")->toNumber(), 1.0);
    EXPECT_EQ(length(), before);
    EXPECT_TRUE(context->valueStack.empty());
}
