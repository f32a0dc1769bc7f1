/*
 * Carries out the instructions that open and close contexts, branch, and move simple values on the
 * stack. A branch is taken by writing nextPc; a procedure that leaves it alone lets execution go
 * on as already set. Jump targets for break, continue, catch and finally are first stored in the
 * current block, and break and continue then hand the context to unwindToTarget with the kind of
 * jump wanted.
 */
#include "script/runtime/vm/block-procedures.hpp"

#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/variable-object.hpp"
#include "script/runtime/vm/instruction-context.hpp"
#include "script/runtime/vm/procedure-support.hpp"
#include "script/runtime/vm/unwind.hpp"
#include "script/runtime/vm/variable-vm-program-counter.hpp"

namespace Nuvra::Script {

void instructionEnterBlock(InstructionContext* context, Variable*) {
    context->pushBlock();
}

// A block entered on the way through finally code ends by taking up the jump it delays.
void instructionLeaveBlock(InstructionContext* context, Variable*) {
    // The resume point is read before popContext, because afterwards contextPc no longer stands
    // for the block being left.
    InstructionNode* const resume =
        context->contextPc != nullptr ? context->contextPc->finallyResumePc : nullptr;
    context->popContext();
    if (resume != nullptr) {
        context->nextPc = resume;
    }
}

void instructionEnterFunction(InstructionContext* context, Variable*) {
    context->pushFunction();
}

void instructionJump(InstructionContext* context, Variable* operand) {
    context->nextPc = jumpTarget(operand);
}

namespace {

// An unboxed number is tested without a box.
bool popTruth(InstructionContext* context) {
    const StackValue& top = context->topValue();
    if (!top.isUnboxed()) {
        return context->pop()->toBoolean();
    }
    // The truth value is taken before the drop, since top refers to the stack slot that the drop
    // gives up.
    const bool truth = numberTruth(top.number);
    context->dropChecked();
    return truth;
}

} // namespace

// The condition leaves the stack whether or not the jump is taken, so both paths go on with the
// same stack depth.
void instructionJumpIfFalse(InstructionContext* context, Variable* operand) {
    if (!popTruth(context)) {
        context->nextPc = jumpTarget(operand);
    }
}

void instructionJumpIfTrue(InstructionContext* context, Variable* operand) {
    if (popTruth(context)) {
        context->nextPc = jumpTarget(operand);
    }
}

// Storing a target does not jump; nextPc stays as it is. The setters below work the same way, one
// field each, and a second call on the same block replaces the earlier target.
void instructionSetBreak(InstructionContext* context, Variable* operand) {
    context->currentBlock().breakPc = jumpTarget(operand);
}

void instructionSetContinue(InstructionContext* context, Variable* operand) {
    context->currentBlock().continuePc = jumpTarget(operand);
}

void instructionSetCatch(InstructionContext* context, Variable* operand) {
    context->currentBlock().catchPc = jumpTarget(operand);
}

void instructionSetFinally(InstructionContext* context, Variable* operand) {
    context->currentBlock().finallyPc = jumpTarget(operand);
}

void instructionSetBreakAfterFinally(InstructionContext* context, Variable* operand) {
    context->currentBlock().breakAfterFinally = jumpTarget(operand);
}

void instructionSetContinueAfterFinally(InstructionContext* context, Variable* operand) {
    context->currentBlock().continueAfterFinally = jumpTarget(operand);
}

void instructionSetReturnAfterFinally(InstructionContext* context, Variable* operand) {
    context->currentBlock().returnAfterFinally = jumpTarget(operand);
}

void instructionSetThrowAfterFinally(InstructionContext* context, Variable* operand) {
    context->currentBlock().throwAfterFinally = jumpTarget(operand);
}

void instructionBreak(InstructionContext* context, Variable*) {
    unwindToTarget(*context, JumpKind::breakJump);
}

void instructionContinue(InstructionContext* context, Variable*) {
    unwindToTarget(*context, JumpKind::continueJump);
}

// The case value is popped but the switch value stays for the next case: with 5 below 3, the 3 is
// popped, 5 is compared with it, and the stack ends as 5, false. The comparison is isEqual, so
// null matches undefined.
void instructionCase(InstructionContext* context, Variable*) {
    const TPointer<Variable> caseValue = context->pop();
    const bool equal = context->top()->isEqual(caseValue.get());
    pushBoolean(context, equal);
}

void instructionPop(InstructionContext* context, Variable*) {
    context->drop();
}

void instructionPushNull(InstructionContext* context, Variable*) {
    context->push(getValueNull().get());
}

// Moves the top value into the current function context, from where instructionPushThis reads it
// back.
void instructionPopThis(InstructionContext* context, Variable*) {
    context->currentFunction().thisObject = context->pop();
}

// Code outside every function has no this of its own: it reads as undefined.
void instructionPushThis(InstructionContext* context, Variable*) {
    Variable* thisObject =
        context->contextFunction != nullptr ? context->contextFunction->thisObject.get() : nullptr;
    context->push(thisObject != nullptr ? thisObject : getValueUndefined().get());
}

void instructionNewObject(InstructionContext* context, Variable*) {
    context->push(VariableObject::newVariable());
}

// Records the stack depth in the current block without changing the stack, so values pushed later
// lie above the mark.
void instructionTryMark(InstructionContext* context, Variable*) {
    context->currentBlock().valueStackMark = context->valueStackDepth();
}

// An empty list is accepted and left as it is, because pop_back on an empty container is
// undefined.
void instructionPopIncludedFile(InstructionContext* context, Variable*) {
    if (!context->includedFiles.empty()) {
        context->includedFiles.pop_back();
    }
}

} // namespace Nuvra::Script
