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
    void SetUp() override {
        ScriptThread::SetUp();
        list = newInstructionList();
        assembler.setInstructionList(list.get());
        assembler.setOptimizing(false);
    }
    void TearDown() override {
        assembler.setInstructionList(nullptr);
        list = nullptr;
        ScriptThread::TearDown();
    }

    InstructionNode* emit(std::uint32_t kind, std::string_view text = {}) {
        return assembler.assemble(kind, text, at);
    }
    InstructionNode* jump(std::uint32_t kind, InstructionNode* target = nullptr) {
        return assembler.assembleProgramCounter(kind, target, at);
    }
    std::string listing() const { return disassemble(*list); }

    TPointer<InstructionList> list;
    Asm assembler;
    SourcePlace at{7, 12, 3, 4};
};

TEST_F(AssemblerTest, OperandsByKind) {
    emit(4, "g");
    emit(5, "2.5");
    emit(5, "3.");
    emit(66, "a\"b");
    emit(100, "true");
    emit(100, "yes");
    emit(103, "4");
    emit(7);
    emit(3);
    EXPECT_EQ(listing(), "4:g 5:2.5 5:3 66:\"a\"b\" 100:true 100:false 103:4 5:inf 3");
    const InstructionX& first = list->getHead()->value;
    EXPECT_EQ(first.sourceSymbol, 7u);
    EXPECT_EQ(first.position, 12);
    EXPECT_EQ(first.line, 3);
    EXPECT_EQ(first.column, 4);
    EXPECT_EQ(first.procedure, findInstructionKind(4)->procedure);
}

// Literals beyond the range of a double still compile: too large is infinite, too small zero.
TEST_F(AssemblerTest, NumberTextsOutOfRangeSaturate) {
    const std::string huge(400, '9');
    emit(5, huge);
    emit(5, huge + ".5");
    emit(5, "0." + std::string(400, '0') + "1");
    emit(5, "000." + std::string(400, '0') + "1");
    emit(5, "0." + std::string(310, '0') + "1");
    EXPECT_EQ(listing(), "5:inf 5:inf 5:0 5:0 5:1e-311");
}

TEST_F(AssemblerTest, NotANumberHasItsSignBitSet) {
    InstructionNode* node = emit(6);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->value.kind, 5u);
    const double value = static_cast<VariableNumber*>(node->value.operand.get())->value;
    EXPECT_TRUE(std::isnan(value));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value), 0xFFF8000000000000u);
}

// Refused requests leave their node as the placeholder that the next request fills.
TEST_F(AssemblerTest, RefusedKindsLeaveNoExtraNode) {
    for (const std::uint32_t kind : {0u, 44u, 49u, 59u, 80u, 106u, 120u, 124u, 127u, 147u, 161u}) {
        EXPECT_EQ(emit(kind), nullptr) << kind;
    }
    EXPECT_EQ(emit(103, "4294967296"), nullptr) << "index beyond 32 bits";
    EXPECT_EQ(emit(103, "-1"), nullptr);
    EXPECT_EQ(emit(5, "x"), nullptr);
    emit(3);
    EXPECT_EQ(listing(), "3");
    EXPECT_EQ(assembler.assembleIndex(109, 4294967295u, at)->value.kind, 109u);
    EXPECT_EQ(assembler.assembleArgumentLevel(109, 1, 1, at), nullptr);
    EXPECT_EQ(assembler.assembleArgumentLevel(107, 1, 2, at)->value.kind, 107u);
    EXPECT_EQ(listing(), "3 109:4294967295 107:1/2");
}

TEST_F(AssemblerTest, LabelsShareTheNextInstruction) {
    InstructionNode* forward = jump(50);
    InstructionNode* first = emit(2);
    InstructionNode* second = emit(2);
    EXPECT_EQ(first, second);
    assembler.linkProgramCounter(forward, first);
    InstructionNode* filled = emit(58);
    EXPECT_EQ(filled, first);
    jump(49, filled);
    EXPECT_EQ(listing(), "50>@1 58 49>@1");
}

TEST_F(AssemblerTest, ProgramCounterKinds) {
    InstructionNode* target = emit(1);
    for (const std::uint32_t kind : {49u, 50u, 51u, 52u, 55u, 61u, 62u, 67u, 68u, 69u, 70u}) {
        EXPECT_EQ(jump(kind, target)->value.kind, kind);
    }
    InstructionNode* once = jump(3, target);
    EXPECT_EQ(once->value.kind, 124u);
    assembler.linkProgramCounter(once, target);
    InstructionNode* function = jump(59);
    assembler.linkProgramCounter(function, target);
    assembler.setHintFlags(function, 5);
    EXPECT_EQ(listing(),
              "1 49>@0 50>@0 51>@0 52>@0 55>@0 61>@0 62>@0 67>@0 68>@0 69>@0 70>@0 124>@0 59>@0-null/h5");
}

// Jumps to a removed instruction land on the one after it, whether they were linked later or
// given their target when emitted; linking twice keeps only the later target.
TEST_F(AssemblerTest, RemovingAnInstructionRetargetsItsJumps) {
    InstructionNode* head = emit(1);
    InstructionNode* forward = jump(50);
    InstructionNode* doomed = emit(4, "f");
    emit(90);
    jump(50, doomed);
    assembler.linkProgramCounter(forward, head);
    assembler.linkProgramCounter(forward, doomed);
    InstructionNode* other = jump(49);
    assembler.linkProgramCounter(other, head);
    assembler.removeInstruction(doomed);
    EXPECT_EQ(listing(), "1 50>@2 90 50>@2 49>@0");
    assembler.removeInstruction(head);
    EXPECT_EQ(listing(), "50>@1 90 50>@1 49>@0");
}

TEST_F(AssemblerTest, DirectProcedureTakesAPendingLabel) {
    emit(2);
    InstructionNode* node = assembler.assembleDirect(instructionNop, VariableNumber::newVariable(1));
    EXPECT_EQ(node->value.kind, 2u);
    EXPECT_EQ(node->value.procedure, instructionNop);
    EXPECT_EQ(listing(), "2:1");
}

} // namespace
} // namespace Nuvra::Script
