#include "script/runtime/vm/splice.hpp"

#include "script/runtime/vm/variable-operator.hpp"
#include "script/runtime/vm/variable-vm-program-counter.hpp"

namespace Nuvra::Script {

void enterSplicedCode(InstructionContext& context, InstructionNode* guard, InstructionNode* entry,
                      InstructionNode* end) {
    static_cast<VariableVmProgramCounter*>(guard->value.operand.get())->pc = end;
    auto* jump = static_cast<VariableOperator23*>(end->value.operand.get());
    jump->firstPc = guard;
    jump->pc = context.nextPc;
    context.nextPc = entry;
    if (context.contextFunction != nullptr) {
        context.contextFunction->hostsSplicedCode = true;
    }
}

void removeSplicedRun(InstructionList& program, InstructionNode* first, InstructionNode* last) {
    program.extractRun(first, last);
    while (first != nullptr) {
        InstructionNode* const next = first->next;
        InstructionList::deleteNode(first);
        first = next;
    }
}

} // namespace Nuvra::Script
