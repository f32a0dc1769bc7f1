/*
 * Takes a run of instruction nodes out of a program and deletes them one by one.
 */
#include "script/runtime/vm/splice.hpp"

namespace Nuvra::Script {

void removeSplicedRun(InstructionList& program, InstructionNode* first, InstructionNode* last) {
    program.extractRun(first, last);
    // The loop stops at null, so extractRun has to leave last without a next node.
    while (first != nullptr) {
        InstructionNode* const next = first->next;
        InstructionList::deleteNode(first);
        first = next;
    }
}

} // namespace Nuvra::Script
