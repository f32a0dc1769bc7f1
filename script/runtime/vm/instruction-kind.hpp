#pragma once

#include "script/runtime/vm/instruction.hpp"

#include <cstdint>

namespace Nuvra::Script {

// What the assembler makes of the operand of a request for a kind.
enum class OperandForm : std::uint8_t {
    Refused,    // no instruction of this kind exists
    None,       // the text is ignored, the operand stays empty
    Symbol,     // the text interned, held as a VariableSymbol
    Number,     // the text read with "%lf" into a VariableNumber
    NotANumber, // stored as kind 5 holding NaN
    Infinity,   // stored as kind 5 holding plus infinity
    String,     // a VariableString of the text
    Boolean,    // a VariableBoolean, true exactly for the text "true"
    Index,      // the text read with "%lu" into a VariableSymbol
    Level,      // two "%d" texts into a VariableArgumentLevel (index, level)
    Target,     // a VariableVmProgramCounter holding the target node
    Function,   // a VariableVmFunction whose entry is the target node (kind 59)
    HintFlags,  // kind 120: stores a function's hint flags and makes no instruction
    JumpRemove, // a VariableOperator23 holding the target node (kind 124)
    Fused,      // made only by the optimiser, with the operand its pattern gives
};

// One row of the instruction set: the contract between the assembler, the optimiser and
// the procedures that run the instructions.
struct InstructionKind {
    std::uint32_t kind;
    const char* procedureName;      // null for a refused kind
    InstructionProcedure procedure; // null where the kind runs nothing or is not built yet
    OperandForm operand;
};

constexpr std::uint32_t firstInstructionKind = 1;
constexpr std::uint32_t lastInstructionKind = 160;

// The row of a kind; null outside 1 to 160.
const InstructionKind* findInstructionKind(std::uint32_t kind);

} // namespace Nuvra::Script
