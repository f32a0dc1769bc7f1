#include "script/runtime/vm/iteration-procedures.hpp"

#include "base/language/error.hpp"
#include "script/runtime/vm/procedure-support.hpp"
#include "script/runtime/vm/splice.hpp"
#include "script/runtime/vm/variable-operator.hpp"
#include "script/runtime/vm/variable-reference-object.hpp"

namespace Nuvra::Script {

namespace {

// One step: the loop variable gets the next key or value (undefined at the end).
void step(InstructionContext* context) {
    ExecutiveContextPc& block = context->currentBlock();
    if (block.iterator == nullptr || block.iteratorReference == nullptr) {
        throw Zelo::Kor::Language::Error("no loop");
    }
    // The reference holds the loop variable's owner, so the slot is found again each step.
    auto* reference = static_cast<VariableReferenceObject*>(block.iteratorReference.get());
    pushBoolean(context, block.iterator->next(reference->slot()));
}

void start(InstructionContext* context, TPointer<Iterator> (Variable::*iteratorOf)()) {
    const TPointer<Variable> value = context->pop();
    context->currentBlock().iterator = (value.get()->*iteratorOf)();
    step(context);
}

} // namespace

void instructionForBegin(InstructionContext* context, Variable*) {
    const TPointer<Variable> target = context->pop();
    if (asReference(context, target.get(), "not a reference") != nullptr) {
        context->currentBlock().iteratorReference = target;
    }
}

void instructionForInStart(InstructionContext* context, Variable*) {
    start(context, &Variable::getIteratorKey);
}

void instructionForOfStart(InstructionContext* context, Variable*) {
    start(context, &Variable::getIteratorValue);
}

void instructionForNext(InstructionContext* context, Variable*) {
    step(context);
}

void instructionSwitchValue(InstructionContext* context, Variable*) {
    context->currentBlock().switchValue = context->pop();
}

void instructionPushSwitchValue(InstructionContext* context, Variable*) {
    Variable* value = context->currentBlock().switchValue.get();
    if (value == nullptr) {
        throw Zelo::Kor::Language::Error("no switch value");
    }
    context->push(value);
}

void instructionJumpRemove(InstructionContext* context, Variable* operand) {
    const auto* jump = static_cast<VariableOperator23*>(operand);
    context->nextPc = jump->pc;
    context->forgetSplicedRun(jump->firstPc);
    // The operand belongs to the running instruction, which this frees: nothing is read after.
    removeSplicedRun(*context->instructionList, jump->firstPc, context->pc);
    context->pc = nullptr;
}

} // namespace Nuvra::Script
