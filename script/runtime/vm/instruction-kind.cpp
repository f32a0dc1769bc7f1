/*
 * Builds the table of instruction kinds at compile time from the list in the header and answers
 * lookups against it. The list macro writes its rows over a loop of refused defaults. Both lookups
 * read the finished constant table, so nothing has to be set up at run time, and a name is found
 * through its row.
 */
#include "script/runtime/vm/instruction-kind.hpp"

#include "script/runtime/vm/block-procedures.hpp"
#include "script/runtime/vm/call-procedures.hpp"
#include "script/runtime/vm/fused-procedures.hpp"
#include "script/runtime/vm/generator.hpp"
#include "script/runtime/vm/iteration-procedures.hpp"
#include "script/runtime/vm/reference-procedures.hpp"
#include "script/runtime/vm/script-error.hpp"
#include "script/runtime/vm/value-procedures.hpp"

#include <array>

namespace Nuvra::Script {

namespace {

// Row k - 1 describes kind k; rows missing from the list stay refused.
constexpr std::array<InstructionKind, lastInstructionKind> makeInstructionKinds() {
    std::array<InstructionKind, lastInstructionKind> rows{};
    // Gives the gaps 44, 80 and 85 their own number and a refused row, so a lookup there finds a
    // row with null pointers.
    for (std::uint32_t kind = firstInstructionKind; kind <= lastInstructionKind; ++kind) {
        rows[kind - firstInstructionKind] = {kind, nullptr, nullptr, nullptr, OperandForm::Refused};
    }
#define KIND(number, name, form)                                                                             \
    rows[number - firstInstructionKind] = {number, #name, "instruction" #name, instruction##name,            \
                                           OperandForm::form};
#define SHARED(number, name, procedure, form)                                                                \
    rows[number - firstInstructionKind] = {number, #name, "instruction" #procedure, instruction##procedure,  \
                                           OperandForm::form};
#define REQUEST(number, name, form)                                                                          \
    rows[number - firstInstructionKind] = {number, #name, nullptr, nullptr, OperandForm::form};
    // Must follow the loop, which would otherwise wipe these rows. A listed number above 160
    // indexes past the array and stops the build.
    NUVRA_INSTRUCTION_KINDS(KIND, SHARED, REQUEST)
#undef KIND
#undef SHARED
#undef REQUEST
    return rows;
}

constexpr std::array<InstructionKind, lastInstructionKind> instructionKinds = makeInstructionKinds();

} // namespace

const InstructionKind* findInstructionKind(std::uint32_t kind) {
    if (kind < firstInstructionKind || kind > lastInstructionKind) {
        return nullptr;
    }
    return &instructionKinds[kind - firstInstructionKind];
}

std::string instructionKindName(std::uint32_t kind) {
    const InstructionKind* row = findInstructionKind(kind);
    // Kind 44 has a row without a name and gives "44"; 0 and 161 have no row and give "0" and
    // "161".
    if (row == nullptr || row->name == nullptr) {
        return std::to_string(kind);
    }
    return row->name;
}

} // namespace Nuvra::Script
