#include "script/runtime/vm/generator.hpp"

#include "base/language/error.hpp"
#include "script/runtime/value/variable-array.hpp"

#include <algorithm>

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

// The depth from which the values on the stack below the yielded one belong to the generator:
// those that its finally code holds for a pending throw or return (none: `base` itself).
std::size_t heldValuesStart(const InstructionContext& context, const ExecutiveContextFunction& frame,
                            std::size_t base) {
    std::size_t start = base;
    for (auto block = context.contextStack.rbegin(); block != context.contextStack.rend(); ++block) {
        if ((*block)->finallyResumePc != nullptr && (*block)->hasValueStackMark()) {
            start = std::min(start, (*block)->valueStackMark);
        }
        if (block->get() == &frame) {
            break;
        }
    }
    return start;
}

// Moves the values from `start` up to the yielded one into the frame, which keeps them while
// the generator is suspended.
void suspendHeldValues(InstructionContext& context, ExecutiveContextFunction& frame, std::size_t start) {
    const TPointer<Variable> yielded = context.pop();
    if (start < context.valueStackDepth()) {
        TPointer<VariableArray> held(VariableArray::newVariable());
        for (std::size_t i = start; i < context.valueStackDepth(); ++i) {
            held->value.slot(static_cast<std::uint32_t>(i - start)) = context.valueStack[i].boxed();
        }
        frame.suspendedValues = held.get();
        context.cutValueStack(start);
    }
    context.push(yielded);
}

} // namespace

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
    const TPointer<VariableArray> held(frame.suspendedValues.get());
    frame.suspendedValues.reset();
    while (next != nullptr) {
        TPointer<ExecutiveContextPc> current = std::move(next);
        next = current->savedNext.get();
        current->savedNext.reset();
        rebaseMark(*current, 0, depth);
        context.pushContext(std::move(current));
    }
    for (std::uint32_t i = 0; held != nullptr && i < held->length(); ++i) {
        context.push(held->value.valueAt(i));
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
    // The yielded value is on top and is the call's answer; the marks are kept relative to the
    // values the generator holds below it, which go with it.
    const std::size_t base = heldValuesStart(*context, *frame, context->valueStackDepth() - 1);
    suspendHeldValues(*context, *frame, base);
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
