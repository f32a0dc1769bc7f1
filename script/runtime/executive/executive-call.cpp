#include "script/runtime/executive/executive.hpp"

#include "base/language/error.hpp"
#include "script/compiler/asm.hpp"
#include "script/runtime/executive/emitted-kinds.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-vm-function.hpp"
#include "script/runtime/vm/call-procedures.hpp"
#include "script/runtime/vm/run-loop.hpp"
#include "script/runtime/vm/splice.hpp"
#include "script/runtime/vm/variable-stack-trace.hpp"

namespace Nuvra::Script {

using Zelo::Kor::Language::Error;

namespace {

class DepthGuard {
public:
    explicit DepthGuard(std::uint32_t& depth) : depth(depth) { ++depth; }
    ~DepthGuard() { --depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    std::uint32_t& depth;
};

TPointer<Variable> undefinedValue() {
    return getValueUndefined().get();
}

// The error object on top of the failed run goes back to native code as its message; its
// trace, without the entry of the stop instruction, becomes the executive's trace text.
[[noreturn]] void throwUncaught(ExecutiveX_& executive, InstructionContext& context) {
    const TPointer<Variable> error = context.pop();
    String text;
    if (const std::shared_ptr<StackTrace> pending = std::move(context.pendingStackTrace)) {
        StackTrace trace = *pending;
        if (!trace.empty()) {
            trace.pop_back();
        }
        text = stackTraceToString(&trace, context.stackTraceLevel);
    }
    executive.stackTraceText = text;
    Variable* message = error->operatorReference(context.symbolMessage);
    throw Error(message != nullptr ? message->toString() : String("undefined"));
}

} // namespace

// A fresh context whose root returns into the stop instruction, so that the called function's
// result ends the run as its returnValue.
TPointer<InstructionContext> ExecutiveX_::newCallContext() {
    TPointer<InstructionContext> context(InstructionContext::newContext());
    context->initSymbols();
    context->stackTraceLevel = stackTraceLevel;
    context->executive = this;
    ExecutiveContextFunction* root = context->pushFunction();
    root->thisObject = getValueUndefined().get();
    root->resumePc = stopInstruction;
    context->instructionList = getProgram();
    context->state = runStateFinished;
    context->nextPc = stopInstruction;
    return context;
}

TPointer<Variable> ExecutiveX_::callVmFunction(Variable* function, Variable* thisValue, Variable* arguments) {
    if (stopInstruction == nullptr || !isVariable<VariableVmFunction>(function)) {
        return undefinedValue();
    }
    const TPointer<Variable> argumentArray(
        arguments == nullptr || arguments->isUndefined() ? VariableArray::newVariable() : arguments);
    if (!isVariable<VariableArray>(argumentArray.get())) {
        return undefinedValue();
    }
    if (nativeCallDepth >= maximumNativeCallDepth) {
        throw Error("too many nested calls");
    }
    const DepthGuard depth(nativeCallDepth);
    const TPointer<InstructionContext> held(newCallContext());
    InstructionContext& context = *held;
    context.push(function);
    context.push(thisValue != nullptr ? thisValue : Variable::newVariable());
    VariableArray* holder = VariableArray::newVariable();
    context.push(holder);
    holder->index(0) = argumentArray.get();
    instructionApply(&context, nullptr);
    context.pc = context.nextPc;
    const std::int32_t state = runLoop(context);
    context.removeFinishedRuns();
    switch (state) {
    case runStateFinished:
        return context.returnValue;
    case runStateFailed:
        throwUncaught(*this, context);
    default:
        return undefinedValue();
    }
}

// Appends a guard jump and an entry, compiles, and on success closes the block with a
// one-shot jump back to where the run would have gone; the run then enters the block next.
// Links made while the block was built go with it: the block frees itself, and no entry of
// the link map may outlive the nodes it names.
template <typename Compile> int ExecutiveX_::splice(InstructionContext& context, Compile&& compile) {
    Asm& code = requireAssembler();
    context.removeFinishedRuns();
    InstructionNode* guard = code.assembleProgramCounter(EmittedKind::jump, nullptr, {});
    InstructionNode* entry = code.assemble(EmittedKind::nop, {});
    int result = compileFailed;
    try {
        result = compile();
    } catch (...) {
        // Out of memory while compiling: the block goes as a failed compile's does, with no
        // allocation on the way.
        removeSplicedRun(*getProgram(), guard, getProgram()->getTail());
        code.emptyLinkMap();
        throw;
    }
    if (result != compileSucceeded) {
        removeSplicedRun(*getProgram(), guard, code.assemble(EmittedKind::nop, {}));
        code.emptyLinkMap();
        return result;
    }
    InstructionNode* back = code.assembleProgramCounter(EmittedKind::jumpRemove, guard, {});
    code.linkProgramCounter(guard, back);
    code.linkProgramCounter(back, context.nextPc);
    code.emptyLinkMap();
    context.nextPc = entry;
    context.registerSplicedRun({guard, back});
    // The block runs in the frame of the native that asked for it, which is no generator: a
    // yield at its top level must raise "yield" rather than suspend the native.
    if (ExecutiveContextFunction* frame = context.contextFunction) {
        frame->callee.reset();
    }
    return compileSucceeded;
}

int ExecutiveX_::includeFile(InstructionContext& context, const char* fileName) {
    return splice(context, [&] { return compileFile(fileName); });
}

int ExecutiveX_::includeFileSkipLines(InstructionContext& context, const char* fileName,
                                      std::uint32_t lines) {
    return splice(context, [&] { return compileFileSkipLines(fileName, lines); });
}

int ExecutiveX_::includeString(InstructionContext& context, std::string_view text) {
    return includeStringSkipLines(context, text, 0);
}

int ExecutiveX_::includeStringSkipLines(InstructionContext& context, std::string_view text,
                                        std::uint32_t lines) {
    return splice(context, [&] { return compileStringWith(text, lines, nullptr); });
}

int ExecutiveX_::includeFunctionFromFile(InstructionContext& context, const char* name,
                                         const char* fileName) {
    return splice(context, [&] { return compileFunctionFromFile(name, fileName); });
}

int ExecutiveX_::includeFunctionFromString(InstructionContext& context, const char* name,
                                           std::string_view text) {
    return splice(context, [&] { return compileFunctionFromString(name, text); });
}

int ExecutiveX_::includeExtensionInit(InstructionContext& context, ExtensionEntry entry,
                                      ExecutiveExtension* record) {
    return splice(context, [&] {
        if (entry == nullptr) {
            return compileFailed;
        }
        try {
            entry(this, record);
        } catch (...) {
            return compileFailed;
        }
        return compileSucceeded;
    });
}

} // namespace Nuvra::Script
