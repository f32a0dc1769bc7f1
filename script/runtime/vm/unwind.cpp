#include "script/runtime/vm/unwind.hpp"

#include "base/language/error.hpp"

namespace Nuvra::Script {

namespace {

void dropPendingValues(InstructionContext& context, std::size_t mark, std::size_t keep) {
    const std::size_t depth = context.valueStackDepth();
    if (depth <= mark + keep) {
        return;
    }
    std::vector<TPointer<Variable>> kept;
    for (std::size_t i = 0; i < keep; ++i) {
        kept.push_back(context.pop());
    }
    // A throw given up this way is over: thrown again later, the value gets a trace of its own.
    for (std::size_t i = mark; i < context.valueStackDepth(); ++i) {
        if (context.valueStack[i].value == context.pendingThrown) {
            context.pendingThrown.reset();
        }
    }
    context.cutValueStack(mark);
    while (!kept.empty()) {
        context.push(std::move(kept.back()));
        kept.pop_back();
    }
}

// A break or continue that nothing running can take is an error raised where it stands, before
// any context is left: ending the run there would report a failure as success.
void requireTarget(const InstructionContext& context, bool isBreak) {
    for (const TPointer<ExecutiveContextPc>& block : context.contextStack) {
        if ((isBreak ? block->breakPc : block->continuePc) != nullptr) {
            return;
        }
    }
    throw Zelo::Kor::Language::Error(isBreak ? "break outside a loop or switch" : "continue outside a loop");
}

// Leaves the top context, which is `block`.
void leaveBlock(InstructionContext& context, const ExecutiveContextPc& block, std::size_t keep) {
    if (block.finallyResumePc != nullptr && block.hasValueStackMark()) {
        dropPendingValues(context, block.valueStackMark, keep);
    }
    context.popContext();
}

} // namespace

void leaveContext(InstructionContext& context, std::size_t keep) {
    leaveBlock(context, context.currentBlock(), keep);
}

void enterFinally(InstructionContext& context, InstructionNode* finallyPc, InstructionNode* resume,
                  std::size_t mark) {
    ExecutiveContextPc* block = context.pushBlock();
    block->finallyResumePc = resume;
    block->valueStackMark = mark;
    context.nextPc = finallyPc;
}

void unwindToTarget(InstructionContext& context, JumpKind kind) {
    const bool isBreak = kind == JumpKind::breakJump;
    requireTarget(context, isBreak);
    while (context.contextPc != nullptr) {
        const ExecutiveContextPc& block = *context.contextPc;
        InstructionNode* const finallyPc = block.finallyPc;
        InstructionNode* const target = isBreak ? block.breakPc : block.continuePc;
        InstructionNode* const afterFinally = isBreak ? block.breakAfterFinally : block.continueAfterFinally;
        leaveContext(context, 0);
        if (finallyPc != nullptr && afterFinally != nullptr) {
            enterFinally(context, finallyPc, afterFinally, context.valueStackDepth());
            return;
        }
        if (target != nullptr) {
            context.nextPc = target;
            return;
        }
    }
    context.state = runStateEnded;
    context.nextPc = nullptr;
}

void unwindForReturn(InstructionContext& context) {
    while (context.contextPc != nullptr) {
        const ExecutiveContextPc& block = *context.contextPc;
        InstructionNode* const finallyPc = block.finallyPc;
        InstructionNode* const resumePc = block.resumePc;
        InstructionNode* const afterFinally = block.returnAfterFinally;
        leaveBlock(context, block, 1);
        if (finallyPc != nullptr && afterFinally != nullptr) {
            // The returned value waits above the mark for the return that ends the finally code.
            const std::size_t depth = context.valueStackDepth();
            enterFinally(context, finallyPc, afterFinally, depth > 0 ? depth - 1 : 0);
            return;
        }
        if (resumePc != nullptr) {
            context.nextPc = resumePc;
            return;
        }
    }
    context.state = runStateEnded;
    context.nextPc = nullptr;
}

} // namespace Nuvra::Script
