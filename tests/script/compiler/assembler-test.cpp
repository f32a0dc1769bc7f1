/*
 * Feeds requests to the assembler one at a time and compares the resulting instruction list,
 * printed as text, with what is expected. Optimising is off, so the listing shows the instructions
 * asked for and not fused ones. Jumps print their target's place counted from 0, which lets the
 * same text check linking, shared labels and removal. A refused request answers null and leaves
 * nothing in the listing.
 */
#include "script/compiler/asm.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-vm-function.hpp"
#include "script/runtime/vm/instruction-kind.hpp"
#include "tests/script/compiler/disassembler.hpp"
#include "tests/script/value/script-thread.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

namespace Nuvra::Script {
namespace {

using Testing::disassemble;

class AssemblerTest : public Testing::ScriptThread {
protected:
    // The base goes first, because the list is made in the script context it prepares.
    void SetUp() override {
        ScriptThread::SetUp();
        list = newInstructionList();
        assembler.setInstructionList(list.get());
        assembler.setOptimizing(false);
    }
    // Undoes SetUp backwards: the assembler lets go of the list, the list is released, and only
    // then does the script context end.
    void TearDown() override {
        assembler.setInstructionList(nullptr);
        list = nullptr;
        ScriptThread::TearDown();
    }

    InstructionNode* emit(std::uint32_t kind, std::string_view text = {}) {
        return assembler.assemble(kind, text, at);
    }
    // Without a target the jump stays open until linkProgramCounter gives it one.
    InstructionNode* jump(std::uint32_t kind, InstructionNode* target = nullptr) {
        return assembler.assembleProgramCounter(kind, target, at);
    }
    std::string listing() const { return disassemble(*list); }

    TPointer<InstructionList> list;
    Asm assembler;
    // Four different numbers, so that two swapped fields would show in the checks of symbol,
    // position, line and column.
    SourcePlace at{7, 12, 3, 4};
};

TEST_F(AssemblerTest, OperandsByKind) {
    emit(Op::PushGlobal, "g");
    emit(Op::PushNumber, "2.5");
    emit(Op::PushNumber, "3.");
    emit(Op::PushString, "a\"b");
    emit(Op::PushBoolean, "true");
    // Only the text "true" is expected to give true; this one gives false and is not refused.
    emit(Op::PushBoolean, "yes");
    emit(Op::Argument, "4");
    // Infinity has no kind of its own in the list: it becomes a PushNumber with an infinite
    // operand.
    emit(Op::PushInfinity);
    emit(Op::PushUndefined);
    EXPECT_EQ(listing(), "PushGlobal:g PushNumber:2.5 PushNumber:3 PushString:\"a\"b\" PushBoolean:true "
                         "PushBoolean:false Argument:4 PushNumber:inf PushUndefined");
    const InstructionX& first = list->getHead()->value;
    EXPECT_EQ(first.sourceSymbol, 7u);
    EXPECT_EQ(first.position, 12);
    EXPECT_EQ(first.line, 3);
    EXPECT_EQ(first.column, 4);
    EXPECT_EQ(first.procedure, findInstructionKind(4)->procedure);
}

// Literals beyond the range of a double still compile: too large is infinite, too small zero.
TEST_F(AssemblerTest, NumberTextsOutOfRangeSaturate) {
    // 400 nines are about 1e400, while a double ends near 1.8e308.
    const std::string huge(400, '9');
    emit(Op::PushNumber, huge);
    emit(Op::PushNumber, huge + ".5");
    emit(Op::PushNumber, "0." + std::string(400, '0') + "1");
    // Leading zeros before the point add no size, so this is still about 1e-401 and becomes 0.
    emit(Op::PushNumber, "000." + std::string(400, '0') + "1");
    // 1e-311 is below the normal doubles but can still be held as a subnormal, so it must not turn
    // into 0.
    emit(Op::PushNumber, "0." + std::string(310, '0') + "1");
    EXPECT_EQ(listing(), "PushNumber:inf PushNumber:inf PushNumber:0 PushNumber:0 PushNumber:1e-311");
}

TEST_F(AssemblerTest, NotANumberHasItsSignBitSet) {
    InstructionNode* node = emit(Op::PushNotANumber);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->value.kind, Op::PushNumber);
    const double value = static_cast<VariableNumber*>(node->value.operand.get())->value;
    EXPECT_TRUE(std::isnan(value));
    // isnan says nothing about the sign, hence the look at the bits: sign, all exponent bits and
    // the top fraction bit are set.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value), 0xFFF8000000000000u);
}

// Refused requests leave their node as the placeholder that the next request fills.
TEST_F(AssemblerTest, RefusedKindsLeaveNoExtraNode) {
    // 49 is refused here because this request carries no target; ProgramCounterKinds passes the
    // same kind with one and gets its node.
    for (const std::uint32_t kind : {0u, 44u, 49u, 59u, 80u, 106u, 120u, 124u, 127u, 147u, 159u, 161u}) {
        EXPECT_EQ(emit(kind), nullptr) << kind;
    }
    // One more than the largest 32-bit index; 4294967295 is accepted further down.
    EXPECT_EQ(emit(Op::Argument, "4294967296"), nullptr) << "index beyond 32 bits";
    EXPECT_EQ(emit(Op::Argument, "-1"), nullptr);
    EXPECT_EQ(emit(Op::PushNumber, "x"), nullptr);
    emit(Op::PushUndefined);
    EXPECT_EQ(listing(), "PushUndefined");
    EXPECT_EQ(assembler.assembleIndex(Op::Variable, 4294967295u, at)->value.kind, Op::Variable);
    // Variable takes a plain index but no level. OuterArgument takes both and prints them as 1/2,
    // index first.
    EXPECT_EQ(assembler.assembleArgumentLevel(Op::Variable, 1, 1, at), nullptr);
    EXPECT_EQ(assembler.assembleArgumentLevel(Op::OuterArgument, 1, 2, at)->value.kind, Op::OuterArgument);
    EXPECT_EQ(listing(), "PushUndefined Variable:4294967295 OuterArgument:1/2");
}

TEST_F(AssemblerTest, LabelsShareTheNextInstruction) {
    InstructionNode* forward = jump(Op::Jump);
    // The label makes a node that waits for its instruction. A second label answers the same node,
    // and PushNull then fills it, so pointers taken at the label stay good as jump targets.
    InstructionNode* first = emit(Op::Label);
    InstructionNode* second = emit(Op::Label);
    EXPECT_EQ(first, second);
    assembler.linkProgramCounter(forward, first);
    InstructionNode* filled = emit(Op::PushNull);
    EXPECT_EQ(filled, first);
    jump(Op::JumpIfFalse, filled);
    EXPECT_EQ(listing(), "Jump>@1 PushNull JumpIfFalse>@1");
}

TEST_F(AssemblerTest, ProgramCounterKinds) {
    InstructionNode* target = emit(Op::Nop);
    for (const std::uint32_t kind : {49u, 50u, 51u, 52u, 55u, 61u, 62u, 67u, 68u, 69u, 70u}) {
        EXPECT_EQ(jump(kind, target)->value.kind, kind);
    }
    // Asked for with a target, PushUndefined turns into JumpRemove. Linking it to the same target
    // again must change nothing.
    InstructionNode* once = jump(Op::PushUndefined, target);
    EXPECT_EQ(once->value.kind, Op::JumpRemove);
    assembler.linkProgramCounter(once, target);
    // A function has two places, entry and end. Linking sets the entry only, which is why the end
    // prints as null.
    InstructionNode* function = jump(Op::Function);
    assembler.linkProgramCounter(function, target);
    assembler.setHintFlags(function, 5);
    EXPECT_EQ(listing(),
              "Nop JumpIfFalse>@0 Jump>@0 SetBreak>@0 SetContinue>@0 JumpIfTrue>@0 SetCatch>@0 SetFinally>@0 "
              "SetBreakAfterFinally>@0 SetContinueAfterFinally>@0 SetReturnAfterFinally>@0 "
              "SetThrowAfterFinally>@0 JumpRemove>@0 Function>@0-null/h5");
}

// Jumps to a removed instruction land on the one after it, whether they were linked later or
// given their target when emitted; linking twice keeps only the later target.
TEST_F(AssemblerTest, RemovingAnInstructionRetargetsItsJumps) {
    InstructionNode* head = emit(Op::Nop);
    InstructionNode* forward = jump(Op::Jump);
    InstructionNode* doomed = emit(Op::PushGlobal, "f");
    emit(Op::NewArgumentList);
    jump(Op::Jump, doomed);
    // The first link must be forgotten: if it were still on record, removing head later would pull
    // this jump away from its real target.
    assembler.linkProgramCounter(forward, head);
    assembler.linkProgramCounter(forward, doomed);
    InstructionNode* other = jump(Op::JumpIfFalse);
    assembler.linkProgramCounter(other, head);
    // NewArgumentList moves up from place 3 to place 2, and both jumps that led to doomed now lead
    // there.
    assembler.removeInstruction(doomed);
    EXPECT_EQ(listing(), "Nop Jump>@2 NewArgumentList Jump>@2 JumpIfFalse>@0");
    // The last jump led to head and now leads to the instruction after it, which has become place
    // 0. The other targets move up from 2 to 1.
    assembler.removeInstruction(head);
    EXPECT_EQ(listing(), "Jump>@1 NewArgumentList Jump>@1 JumpIfFalse>@0");
}

TEST_F(AssemblerTest, DirectProcedureTakesAPendingLabel) {
    emit(Op::Label);
    InstructionNode* node = assembler.assembleDirect(instructionNop, VariableNumber::newVariable(1));
    // A direct request names a procedure and no kind, so the waiting node keeps the kind Label
    // while its procedure and operand are filled in.
    EXPECT_EQ(node->value.kind, Op::Label);
    EXPECT_EQ(node->value.procedure, instructionNop);
    EXPECT_EQ(listing(), "Label:1");
}

} // namespace
} // namespace Nuvra::Script
