#pragma once

#include "base/datastructures/double-ended-queue.hpp"
#include "script/runtime/value/variable.hpp"

#include <cstdint>

namespace Nuvra::Script {

class InstructionContext;

// What an instruction does: it changes only the execution context. The operand is the
// instruction's own, not counted for the call.
using InstructionProcedure = void (*)(InstructionContext* context, Variable* operand);

void instructionNop(InstructionContext* context, Variable* operand);

// One instruction. A new one does nothing, so a node left unfilled at the end of a list is harmless.
struct InstructionX {
    InstructionProcedure procedure = instructionNop;
    TPointer<Variable> operand;
    std::uint32_t kind = 0;
    std::uint32_t sourceSymbol = 0; // "#" + full path or "@" + source text; 0 for made-up code
    std::int32_t position = 0;
    std::int32_t line = 0;
    std::int32_t column = 0;
};

// A program: instructions are addressed by node, which keeps its address until removed.
using InstructionList = Zelo::Kor::DataStructures::TDoubleEndedQueue<InstructionX>;
using InstructionNode = InstructionList::Node;

inline InstructionNode* nextInstruction(const InstructionNode* node) {
    return node->next;
}

// A new empty list, freed on its last release together with its instructions.
TPointer<InstructionList> newInstructionList();

} // namespace Nuvra::Script
