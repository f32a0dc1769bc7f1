#include "script/runtime/vm/generator.hpp"

#include "base/language/error.hpp"
#include "script/runtime/value/variable-array.hpp"

namespace Nuvra::Script {

namespace {

// Value-stack marks of a saved run are kept relative to the stack's depth at the yield and
// rebased on the depth at the resume, which the caller's pending values may have changed.
// Unsigned arithmetic wraps, so a mark below the base survives the round trip.
void rebaseMark(ExecutiveContextPc& block, std::size_t from, std::size_t to) {
    if (block.hasValueStackMark()) {
        block.valueStackMark = block.valueStackMark - from + to;
    }
}

ExecutiveContextPc* savedTop(const VariableVmFunction& function) {
    return static_cast<ExecutiveContextPc*>(function.savedContexts.get());
}

} // namespace

bool isSuspended(const VariableVmFunction& function) {
    return !function.savedContexts.isNull();
}

void resetGenerator(Variable* callee) {
    if (!isVariable<VariableVmFunction>(callee)) {
        return;
    }
    auto* function = static_cast<VariableVmFunction*>(callee);
    function->savedContexts.reset();
    function->entryPc = function->startPc;
}

void resumeGenerator(InstructionContext& context, VariableVmFunction& function, Variable* thisValue,
                     VariableArray* arguments, InstructionNode* resumePc) {
    const std::size_t depth = context.valueStackDepth();
    TPointer<ExecutiveContextPc> next(savedTop(function));
    function.savedContexts.reset();
    auto& frame = static_cast<ExecutiveContextFunction&>(*next);
    if (thisValue != nullptr) {
        frame.thisObject = thisValue;
    }
    frame.resumePc = resumePc;
    frame.arguments = arguments;
    while (next != nullptr) {
        TPointer<ExecutiveContextPc> current = std::move(next);
        next = current->savedNext.get();
        current->savedNext.reset();
        rebaseMark(*current, 0, depth);
        context.pushContext(std::move(current));
    }
    context.nextPc = function.entryPc;
}

void instructionYield(InstructionContext* context, Variable*) {
    ExecutiveContextFunction* frame = context->contextFunction;
    if (frame == nullptr || !isVariable<VariableVmFunction>(frame->callee.get())) {
        throw Zelo::Kor::Language::Error("yield");
    }
    const TPointer<VariableVmFunction> function(static_cast<VariableVmFunction*>(frame->callee.get()));
    function->savedContexts.reset();
    function->entryPc = context->nextPc;
    // The yielded value is on top and is the call's answer; the marks are kept below it.
    const std::size_t base = context->valueStackDepth() - 1;
    TPointer<ExecutiveContextPc> saved;
    for (;;) {
        const bool isFrame = context->contextPc == frame;
        TPointer<ExecutiveContextPc> current = context->takeContext();
        rebaseMark(*current, base, 0);
        current->savedNext = saved.get();
        saved = std::move(current);
        if (isFrame) {
            break;
        }
    }
    function->savedContexts = saved.get();
    context->nextPc = frame->resumePc;
}

} // namespace Nuvra::Script
