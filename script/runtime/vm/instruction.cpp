#include "script/runtime/vm/instruction.hpp"

#include "base/memory/memory-pool-active.hpp"
#include "script/runtime/value/variable-vm-function.hpp"

namespace Nuvra::Script {

namespace {

// Script functions read their source text through the places of their first and last instruction.
bool instructionSource(const InstructionNode* instruction, Symbol& sourceSymbol, std::uint32_t& position) {
    if (instruction == nullptr || instruction->value.position < 0) {
        return false;
    }
    sourceSymbol = instruction->value.sourceSymbol;
    position = static_cast<std::uint32_t>(instruction->value.position);
    return true;
}

const bool instructionSourceRegistered = (setInstructionSource(instructionSource), true);

} // namespace

void instructionNop(InstructionContext*, Variable*) {}

TPointer<InstructionList> newInstructionList() {
    return Zelo::Kor::ManagedMemory::TMemoryPoolActiveThreadImplement<InstructionList>::newMemory();
}

} // namespace Nuvra::Script
