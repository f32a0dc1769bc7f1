/*
 * Checks the instruction table, which gives each number in its range a row with an operand form, a
 * runtime name and a procedure. Rows come from findInstructionKind, which answers null outside the
 * range, and printable names from instructionKindName. The cases only read the table, so they need
 * no script context and can run in any order.
 */
#include "script/runtime/vm/instruction-kind.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

using namespace Nuvra::Script;

TEST(InstructionKind, EveryKindHasItsRowAndNothingOutsideTheRange) {
    // A default InstructionX has kind 0, so 0 must stay outside the range.
    EXPECT_EQ(findInstructionKind(0), nullptr);
    EXPECT_EQ(findInstructionKind(161), nullptr);
    for (std::uint32_t kind = firstInstructionKind; kind <= lastInstructionKind; ++kind) {
        const InstructionKind* row = findInstructionKind(kind);
        // Fatal, because the lines below dereference the row.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->kind, kind);
        const bool refused = row->operand == OperandForm::Refused;
        // A missing name marks a refused kind, except for a hint request, which may lack one
        // without being refused.
        EXPECT_EQ(refused, row->procedureName == nullptr && row->operand != OperandForm::HintFlags) << kind;
        if (refused) {
            EXPECT_EQ(row->procedure, nullptr) << kind;
        }
    }
}

// The optimiser's fused kinds take numbers that a request refuses (the assembler tests that), so
// the refused numbers left are these.
TEST(InstructionKind, RefusedKindsAndTheHintRequest) {
    for (std::uint32_t kind : {44u, 80u, 85u}) {
        EXPECT_EQ(findInstructionKind(kind)->operand, OperandForm::Refused) << kind;
    }
    // The hint request is not refused, yet it has no procedure to run, so ProgramBuilder::emit
    // throws for 120.
    EXPECT_EQ(findInstructionKind(120)->operand, OperandForm::HintFlags);
    EXPECT_EQ(findInstructionKind(120)->procedure, nullptr);
}

TEST(InstructionKind, RuntimeNamesHoldWhereTheTwoSidesDiffered) {
    const struct {
        std::uint32_t kind;
        const char* name;
        OperandForm operand;
    } rows[] = {
        {83, "instructionAppendReference", OperandForm::None},
        {84, "instructionDereference", OperandForm::None},
        {124, "instructionJumpRemove", OperandForm::JumpRemove},
        {136, "instructionTryMark", OperandForm::None},
        {137, "instructionPopIncludedFile", OperandForm::None},
        {47, "instructionEnterBlock", OperandForm::None},
        {59, "instructionFunction", OperandForm::Function},
        {6, "instructionPushConstant", OperandForm::NotANumber},
        {7, "instructionPushConstant", OperandForm::Infinity},
        {100, "instructionPushConstant", OperandForm::Boolean},
        {102, "instructionReferenceArgument", OperandForm::Index},
        {106, "instructionReferenceOuterArgument", OperandForm::Level},
        {62, "instructionSetFinally", OperandForm::Target},
        {139, "instructionTailCall", OperandForm::Fused},
    };
    for (const auto& row : rows) {
        const InstructionKind* entry = findInstructionKind(row.kind);
        // Compares the text, since equal literals need not share an address. Kinds 6, 7 and 100
        // have the same name and are told apart only by the operand form.
        EXPECT_STREQ(entry->procedureName, row.name) << row.kind;
        EXPECT_EQ(entry->operand, row.operand) << row.kind;
    }
}

TEST(InstructionKind, SameProcedureForKindsThatShareOne) {
    EXPECT_EQ(findInstructionKind(1)->procedure, findInstructionKind(2)->procedure);
    EXPECT_EQ(findInstructionKind(5)->procedure, findInstructionKind(66)->procedure);
    EXPECT_EQ(findInstructionKind(5)->procedure, findInstructionKind(100)->procedure);
    // Without this, the equality of kinds 1 and 2 would also hold if both procedures were null.
    EXPECT_NE(findInstructionKind(1)->procedure, nullptr);
}

TEST(InstructionX, ANewInstructionDoesNothing) {
    const InstructionX instruction;
    // The default is a real procedure and not a null pointer, so an instruction that was never
    // filled in can still be called.
    EXPECT_EQ(instruction.procedure, &instructionNop);
    EXPECT_EQ(instruction.operand.get(), nullptr);
    EXPECT_EQ(instruction.kind, 0u);
}

TEST(InstructionKind, NamesComeFromTheOneList) {
    EXPECT_EQ(Op::CallMember, 96u);
    EXPECT_EQ(Op::NewObject, 160u);
    EXPECT_EQ(instructionKindName(Op::CallMember), "CallMember");
    EXPECT_EQ(instructionKindName(Op::PushNumber), "PushNumber");
    EXPECT_EQ(instructionKindName(Op::HintFlags), "HintFlags");
    EXPECT_EQ(instructionKindName(44), "44") << "a refused kind keeps its number";
    EXPECT_EQ(instructionKindName(0), "0");
    std::set<std::string> names;
    for (std::uint32_t kind = firstInstructionKind; kind <= lastInstructionKind; ++kind) {
        if (findInstructionKind(kind)->operand != OperandForm::Refused) {
            // The second member is false when the name is already in the set, so two kinds with
            // one name fail here. Refused kinds are skipped because their name is just their
            // number.
            EXPECT_TRUE(names.insert(instructionKindName(kind)).second) << kind;
        }
    }
}
