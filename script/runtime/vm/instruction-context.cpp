/*
 * Keeps the state of a running script consistent as contexts come and go. Calls that push or take
 * a context leave contextPc and contextFunction matching the new top, and function frames are
 * counted both per object and per thread. A frame that leaves first drops its included file names
 * and hands its spliced runs to finishedRuns, then drops its own references, and may then be
 * cleared and kept as a spare for a later push. The nodes of finished runs stay in the instruction
 * list until removeFinishedRuns is called.
 */
#include "script/runtime/vm/instruction-context.hpp"

#include "script/runtime/vm/splice.hpp"

#include "base/language/error.hpp"
#include "base/memory/memory-pool-active.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/symbol-list.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-boolean.hpp"
#include "script/runtime/vm/function-parent.hpp"
#include "script/runtime/vm/reference-procedures.hpp"

namespace Nuvra::Script {

using Zelo::Kor::Language::Error;

namespace {

// A frame off the stack counts nothing: one kept by a suspended generator must not keep its arrays.
void dropOwnReferences(ExecutiveContextPc& context) {
    if (context.isFunctionContext()) {
        static_cast<ExecutiveContextFunction&>(context).dropOwnReferences();
    }
}

// Function contexts on the stacks of all the thread's execution contexts.
thread_local std::size_t threadFunctionContexts = 0;

// Spare contexts kept per kind: enough for the calls and loops of a hot path.
constexpr std::size_t spareLimit = 16;

// A spare context of the kind, or a new one, pushed on `stack`. A spare moves over with its
// count, so taking it changes no count.
template <class T>
T* pushSpareOrNew(std::vector<TPointer<ExecutiveContextPc>>& spares,
                  std::vector<TPointer<ExecutiveContextPc>>& stack) {
    if (spares.empty()) {
        T* context = T::newContext();
        stack.emplace_back(context);
        return context;
    }
    stack.push_back(std::move(spares.back()));
    spares.pop_back();
    return static_cast<T*>(stack.back().get());
}

} // namespace

InstructionContext::InstructionContext() {
    numberTypeKey.store(VariableNumber::typeKey(), std::memory_order_relaxed);
}

// Members go in the reverse of their order, the value stack last.
InstructionContext::~InstructionContext() {
    spareBlocks.clear();
    spareFrames.clear();
    callSpares.clear();
    returnValue.reset();
    trueValue.reset();
    falseValue.reset();
    spareKey.reset();
    pendingStackTrace.reset();
    pendingThrown.reset();
    // The thread's total is shared with other execution contexts, so this one gives back its
    // share; otherwise they would reach the recursion limit too early.
    threadFunctionContexts -= functionContexts;
    while (!contextStack.empty()) {
        // A frame held from elsewhere outlives the stack, so it lets go of its arrays before the
        // stack lets go of it.
        dropOwnReferences(*contextStack.back());
        contextStack.pop_back();
    }
    includedFiles.clear();
    valueStack.clear();
}

TPointer<InstructionContext> InstructionContext::newContext() {
    return Zelo::Kor::ManagedMemory::TMemoryPoolActiveThreadImplement<InstructionContext>::newMemory();
}

Variable* InstructionContext::newBooleanValue(TPointer<Variable>& shared, bool value) {
    shared = VariableBoolean::newVariable(value);
    return shared.get();
}

bool InstructionContext::initSymbols() {
    stackTraceLevel = 16;
    const struct {
        String& name;
        Symbol& symbol;
        const char* text;
    } names[] = {
        {nameLength, symbolLength, "length"},
        {namePrototype, symbolPrototype, "prototype"},
        {nameArguments, symbolArguments, "arguments"},
        {nameString, symbolString, "String"},
        {nameArray, symbolArray, "Array"},
        {nameMessage, symbolMessage, "message"},
        {nameError, symbolError, "Error"},
        {nameStackTrace, symbolStackTrace, "stackTrace"},
        {nameValue, symbolValue, "value"},
    };
    // The entries hold references, so these assignments fill the context's own members.
    for (const auto& entry : names) {
        entry.name = String(entry.text);
        entry.symbol = getSymbol(entry.name);
    }
    returnValue = Variable::newVariable();
    return true;
}

void InstructionContext::throwValueStackEmpty() {
    throw Error("value stack empty");
}

// Serves three callers: a borrowed value is counted here, a detached value brings its count along,
// and a null value marks an unboxed number, which is written into the entry after the push.
void InstructionContext::pushGrowing(StackValue entry, bool count) {
    valueStack.grow();
    if (count) {
        valueStack.pushCounting(entry.value);
        return;
    }
    valueStack.pushCounted(entry.value);
    valueStack.back().number = entry.number;
}

Variable* InstructionContext::undefinedForNull() {
    return getValueUndefined().get();
}

// The box is overwritten only while its count is 1 and its pointerXList is empty. If a look-up
// kept the key 3 and the next key is 4, writing into the same box would turn the kept 3 into 4, so
// a new box takes its place.
Variable* InstructionContext::keyBox(double x) {
    VariableNumber* box = spareKey.get();
    if (box == nullptr || box->referenceCount != 1 || box->pointerXList != nullptr) {
        spareKey = VariableNumber::newVariable(x);
        return spareKey.get();
    }
    box->value = x;
    return box;
}

void InstructionContext::checkFunctionRoom() {
    // With 249999 frames on the thread's stacks one more is allowed; with 250000 the error is
    // raised.
    if (threadFunctionContexts >= maximumFunctionContexts) {
        throw Error("too much recursion");
    }
}

void InstructionContext::addFunctionContext() {
    ++functionContexts;
    ++threadFunctionContexts;
}

void InstructionContext::removeFunctionContext() {
    --functionContexts;
    --threadFunctionContexts;
}

void InstructionContext::cutValueStack(std::size_t depth) {
    valueStack.cut(depth);
}

ExecutiveContextPc* InstructionContext::pushBlock() {
    ExecutiveContextPc* const below = contextPc;
    ExecutiveContextPc* block = pushSpareOrNew<ExecutiveContextPc>(spareBlocks, contextStack);
    // Set before followContextTop, which reads contextFunction from the new top. A block inside a
    // function thus leaves the running function unchanged.
    block->functionContext = below != nullptr ? below->functionContext : nullptr;
    followContextTop();
    return block;
}

ExecutiveContextFunction* InstructionContext::pushFunction() {
    // Checked before anything is pushed or counted, so the error leaves the stack and both counts
    // as they were.
    checkFunctionRoom();
    ExecutiveContextFunction* function = pushSpareOrNew<ExecutiveContextFunction>(spareFrames, contextStack);
    addFunctionContext();
    contextPc = function;
    contextFunction = function;
    return function;
}

void InstructionContext::pushNewArray() {
    push(TPointer<Variable>(newArray()));
}

// An array that the callee stored somewhere has another holder and must keep its elements, so it
// stays with `held`. Otherwise detach hands the count over to callSpares and leaves `held` empty.
void InstructionContext::keepArguments(TPointer<Variable>& held) {
    Variable* value = held.get();
    if (callSpares.isFull() || !isVariable<VariableArray>(value) || value->referenceCount != 1 ||
        value->pointerXList != nullptr) {
        return;
    }
    callSpares.keep(static_cast<VariableArray*>(held.detach()));
}

void InstructionContext::appendTop() {
    // The list below the value, read in place: the value leaves the stack only once linked.
    Variable* list = valueStack.size() >= 2 ? valueStack[valueStack.size() - 2].value : nullptr;
    // A missing or wrong list takes the checked path before the stack has changed.
    if (list == nullptr || !isVariable<VariableArray>(list)) {
        appendTopChecked();
        return;
    }
    TPointerX<Variable>& slot = static_cast<VariableArray*>(list)->value.appendSlot();
    const StackValue& top = valueStack.takeBack();
    if (top.isUnboxed()) {
        slot = callSpares.numberBox(top.number);
        return;
    }
    // The list, which the stack counts, keeps what it takes: the entry's count goes unchecked.
    slot = top.value;
    --top.value->referenceCount;
}

void InstructionContext::appendTopChecked() {
    // The value is popped before the list is examined, so a failure here has already taken it off
    // the stack.
    TPointer<Variable> value = pop();
    argumentArray(top()).value.appendSlot() = value.get();
}

void InstructionContext::popContext() {
    keepSpare(takeContext());
}

// The running function's frame must be the top context, because the back of the stack is removed
// without looking at it. The reference stays valid after that since `top` still holds the frame.
void InstructionContext::popFrame() {
    ExecutiveContextFunction& frame = *contextFunction;
    leaveFrame(frame);
    TPointer<ExecutiveContextPc> top = std::move(contextStack.back());
    contextStack.pop_back();
    removeFunctionContext();
    frame.dropOwnReferences();
    followContextTop();
    if (top->referenceCount == 1 && top->pointerXList == nullptr) {
        keepSpareFrame(std::move(top));
    }
}

void InstructionContext::keepSpareFrame(TPointer<ExecutiveContextPc> frame) {
    // Past 16 spares the frame is not stored, and the parameter releases it on return.
    if (spareFrames.size() < spareLimit) {
        static_cast<ExecutiveContextFunction*>(frame.get())->clearKeepingArrays(callSpares);
        spareFrames.push_back(std::move(frame));
    }
}

void InstructionContext::keepSpare(TPointer<ExecutiveContextPc> context) {
    // A context someone else holds, such as one saved by a suspended generator, must not be
    // cleared for reuse; this call just gives up its own hold.
    if (context->referenceCount != 1 || context->pointerXList != nullptr) {
        return;
    }
    if (context->isFunctionContext()) {
        keepSpareFrame(std::move(context));
        return;
    }
    if (spareBlocks.size() < spareLimit) {
        context->memoryPoolReset();
        spareBlocks.push_back(std::move(context));
    }
}

void InstructionContext::leaveFrame(ExecutiveContextFunction& frame) {
    if (frame.includedFilesMark != ExecutiveContextPc::noIncludedFilesMark) {
        leaveIncludedFiles(frame);
    }
    if (!frame.splicedRuns.empty()) {
        finishSplicedRuns(frame);
    }
}

TPointer<ExecutiveContextPc> InstructionContext::takeContext() {
    if (contextStack.empty()) {
        throw Error("context stack empty");
    }
    // A frame moved off the stack whole, as a suspending generator's is, is left as much as a
    // popped one.
    if (contextPc == contextFunction) {
        leaveFrame(*contextFunction);
    }
    TPointer<ExecutiveContextPc> top = std::move(contextStack.back());
    contextStack.pop_back();
    if (top->isFunctionContext()) {
        removeFunctionContext();
    }
    dropOwnReferences(*top);
    followContextTop();
    return top;
}

void InstructionContext::pushContext(TPointer<ExecutiveContextPc> context) {
    if (context->isFunctionContext()) {
        addFunctionContext();
    }
    contextStack.push_back(std::move(context));
    followContextTop();
}

void InstructionContext::pushIncludedFile(const String& name) {
    // A frame marked already (an included file that tail-calls another include) keeps its first
    // mark, so leaving it drops both names.
    if (contextFunction != nullptr &&
        contextFunction->includedFilesMark == ExecutiveContextPc::noIncludedFilesMark) {
        // The mark is the depth before the push. With two names present it is 2, so the new name
        // at position 2 is the first to go when the frame leaves.
        contextFunction->includedFilesMark = includedFiles.size();
    }
    includedFiles.push_back(name);
}

void InstructionContext::registerSplicedRun(const SplicedRun& run) {
    if (contextFunction != nullptr) {
        contextFunction->splicedRuns.push_back(run);
    }
}

// Searches from the innermost frame outwards and stops at the first one that had the run, since
// the run may belong to a caller of the current function.
void InstructionContext::forgetSplicedRun(const InstructionNode* first) {
    for (auto context = contextStack.rbegin(); context != contextStack.rend(); ++context) {
        if ((*context)->isFunctionContext()) {
            auto& runs = static_cast<ExecutiveContextFunction&>(**context).splicedRuns;
            if (std::erase_if(runs, [first](const SplicedRun& run) { return run.first == first; }) > 0) {
                return;
            }
        }
    }
}

// Moves only the records; the nodes stay linked, since an instruction of the run may still be
// executing.
void InstructionContext::finishSplicedRuns(ExecutiveContextFunction& frame) {
    finishedRuns.insert(finishedRuns.end(), frame.splicedRuns.begin(), frame.splicedRuns.end());
    frame.splicedRuns.clear();
}

void InstructionContext::removeFinishedRuns() {
    std::vector<SplicedRun> runs;
    // The list is emptied before any removal, so a run finished meanwhile is kept for the next
    // call and none is handled twice.
    runs.swap(finishedRuns);
    if (instructionList == nullptr) {
        return;
    }
    for (const SplicedRun& run : runs) {
        removeSplicedRun(*instructionList, run.first, run.last);
    }
}

void InstructionContext::leaveIncludedFiles(ExecutiveContextFunction& frame) {
    const std::size_t mark = frame.includedFilesMark;
    if (mark == ExecutiveContextPc::noIncludedFilesMark) {
        return;
    }
    frame.includedFilesMark = ExecutiveContextPc::noIncludedFilesMark;
    // With a mark of 2 and four names, the last two go. The size test keeps the erase in range
    // when the stack is already at or below the mark.
    if (includedFiles.size() > mark) {
        includedFiles.erase(includedFiles.begin() + static_cast<std::ptrdiff_t>(mark), includedFiles.end());
    }
}

ExecutiveContextPc& InstructionContext::currentBlock() const {
    if (contextPc == nullptr) {
        throw Error("no block context");
    }
    return *contextPc;
}

ExecutiveContextFunction& InstructionContext::currentFunction() const {
    if (contextFunction == nullptr) {
        throw Error("no function context");
    }
    return *contextFunction;
}

// For a block, contextFunction becomes the frame the block belongs to; an empty stack makes both
// pointers null.
void InstructionContext::followContextTop() {
    contextPc = contextStack.empty() ? nullptr : contextStack.back().get();
    contextFunction = contextPc != nullptr ? contextPc->functionContext : nullptr;
}

const FunctionParent* InstructionContext::outerLevel(std::uint32_t level) const {
    if (level == 0 || contextFunction == nullptr) {
        return nullptr;
    }
    const FunctionParent* link = contextFunction->functionParent.get();
    // Level 1 is the frame's own link, so level 3 follows `parent` twice. A chain that ends sooner
    // gives null.
    for (std::uint32_t step = 1; step < level && link != nullptr; ++step) {
        link = link->parent.get();
    }
    return link;
}

TPointer<VariableArray> InstructionContext::getOuterVariables(std::uint32_t level) const {
    const FunctionParent* link = outerLevel(level);
    return link != nullptr ? link->variables.get() : nullptr;
}

TPointer<VariableArray> InstructionContext::getOuterArguments(std::uint32_t level) const {
    const FunctionParent* link = outerLevel(level);
    return link != nullptr ? link->arguments.get() : nullptr;
}

TPointerX<Variable>& getGlobalReference(Symbol symbol) {
    return getGlobalObject()->operatorReferenceOwnProperty(symbol);
}

} // namespace Nuvra::Script
