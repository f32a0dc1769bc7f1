#include "script/runtime/vm/call-procedures.hpp"

#include "base/language/error.hpp"
#include "base/memory/release-batch.hpp"
#include "script/runtime/value/prototype.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-native-vm-function.hpp"
#include "script/runtime/value/variable-object.hpp"
#include "script/runtime/value/variable-vm-function.hpp"
#include "script/runtime/vm/function-parent.hpp"
#include "script/runtime/vm/generator.hpp"
#include "script/runtime/vm/procedure-support.hpp"
#include "script/runtime/vm/reference-procedures.hpp"
#include "script/runtime/vm/unwind.hpp"
#include "script/runtime/vm/variable-reference-object.hpp"

#include <utility>

namespace Nuvra::Script {

using Zelo::Kor::Language::Error;

namespace {

// The operands of one call, held until it has been made. A callee found as a member is
// counted only when nothing owns it: else its owner keeps it while a script function is
// entered, and applyOther holds a native one for its run. Not counting spares the release a
// reachability test on every call.
struct Call {
    Variable* callee = nullptr;
    TPointer<Variable> heldCallee; // popped off the value stack, or made by the look-up
    TPointer<Variable> thisValue;  // null: the callee decides (kinds 92, 97)
    TPointer<Variable> held;       // what keeps `arguments` alive: the array or apply's wrapper
    VariableArray* arguments = nullptr;
    bool fillAll = false; // kinds 95 and 96 fill callee and arguments always

    void findCallee(Variable* found) {
        callee = found;
        if (found != nullptr && found->referenceCount == 0 && found->pointerXList == nullptr) {
            heldCallee = found;
        }
    }

    void takeArguments(TPointer<Variable> value) {
        arguments = &argumentArray(value.get());
        held = std::move(value);
    }

    // A value that the entered frame links first among its back-links stays kept by the frame,
    // which the context stack counts: the call's own count on it goes without a loss check.
    void releaseInto(const ExecutiveContextFunction* frame) {
        releaseInto(frame, held);
        if (thisValue != nullptr) {
            releaseInto(frame, thisValue);
        }
        if (heldCallee != nullptr) {
            releaseInto(frame, heldCallee);
        }
    }
    static void releaseInto(const ExecutiveContextFunction* frame, TPointer<Variable>& pointer) {
        const Variable* value = pointer.get();
        if (value != nullptr && value->referenceCount == 1 && value->pointerXList != nullptr &&
            value->pointerXList->owner == frame) {
            Variable* kept = pointer.detach();
            kept->referenceCount = 0;
        }
    }
};

using PopCall = Call (*)(InstructionContext* context, Variable* operand);

// Pops the argument array, then the named operands, top first.
template <TPointer<Variable> Call::*... members> Call popOperands(InstructionContext* context, Variable*) {
    Call call;
    TPointer<Variable> arguments = context->pop();
    ((call.*members = context->pop()), ...);
    call.callee = call.heldCallee.get();
    call.takeArguments(std::move(arguments));
    return call;
}

constexpr PopCall popPlain = popOperands<&Call::heldCallee>;
constexpr PopCall popConstructor = popOperands<&Call::heldCallee, &Call::thisValue>;
constexpr PopCall popWithThis = popOperands<&Call::thisValue, &Call::heldCallee>;

// The real argument array is element 0 of the wrapper, made when missing.
Call popApply(InstructionContext* context, Variable*) {
    Call call;
    TPointer<Variable> wrapper = context->pop();
    call.thisValue = context->pop();
    call.heldCallee = context->pop();
    call.callee = call.heldCallee.get();
    call.fillAll = true;
    Variable* array = argumentArray(wrapper.get()).index(0).get();
    call.arguments = &argumentArray(array);
    call.held = std::move(wrapper);
    return call;
}

Call popMember(InstructionContext* context, Variable* operand) {
    Call call;
    TPointer<Variable> arguments = context->pop();
    call.thisValue = context->pop();
    call.fillAll = true;
    call.findCallee(call.thisValue->operatorReference(symbolOf(operand)));
    if (call.callee == nullptr) {
        throw Error("call to a member function on a non-object");
    }
    call.takeArguments(std::move(arguments));
    return call;
}

Call popGlobal(InstructionContext* context, Variable* operand) {
    Call call;
    TPointer<Variable> arguments = context->pop();
    call.findCallee(getGlobalObject()->operatorReference(symbolOf(operand)));
    call.takeArguments(std::move(arguments));
    return call;
}

// A frame fresh from pushFunction holds nothing yet: what the call leaves unset stays so without
// a look; a frame reused by a tail call drops what it held.
template <bool fresh>
void fillFrame(InstructionContext* context, ExecutiveContextFunction& frame, VariableVmFunction& function,
               const Call& call) {
    const std::uint32_t flags = call.fillAll ? VariableVmFunction::allHints : function.hintFlags;
    if (call.thisValue != nullptr) {
        frame.thisObject = call.thisValue;
    } else if ((flags & hintThis) != 0) {
        frame.thisObject = Variable::newVariable();
    } else if (!fresh) {
        frame.thisObject.reset();
    }
    if ((flags & (hintYield | hintSelf)) != 0) {
        frame.callee = &function;
    } else if (!fresh) {
        frame.callee.reset();
    }
    if ((flags & hintArguments) != 0) {
        frame.arguments = call.arguments;
    } else if (!fresh) {
        frame.arguments.reset();
    }
    // A new variables array is seen only by code that uses locals, which the compiler marks: a
    // call that fills everything skips it for a function without any.
    if ((flags & function.hintFlags & hintVariables) != 0) {
        // The frame, which the context stack counts, keeps the array: its count goes unchecked.
        VariableArray* variables = context->newArray().detach();
        frame.variables = variables;
        --variables->referenceCount;
    } else if (!fresh) {
        frame.variables.reset();
    }
    frame.functionParent = static_cast<FunctionParent*>(function.functionParent.get());
    frame.codeSegment = function.codeSegment;
}

// Native functions and values that are no functions at all answer at once.
void applyOther(InstructionContext* context, const Call& call) {
    Variable* thisValue = call.thisValue != nullptr ? call.thisValue.get() : getValueUndefined().get();
    // A method of a prototype is called again and again: its hold for the run then checks nothing.
    if (call.callee->referenceCount == 0) {
        Zelo::Kor::ManagedMemory::ReleaseBatch::holdWhenDroppedOften(call.callee);
    }
    const TPointer<Variable> callee(call.callee);
    TPointer<Variable> result = callee->functionApply(thisValue, call.arguments);
    if (result == nullptr) {
        result = getValueUndefined().get();
    }
    context->push(std::move(result));
}

// The no-op at a function's entry only marks where its text begins: a call starts after it.
InstructionNode* firstInstruction(const VariableVmFunction& function) {
    InstructionNode* entry = function.entryPc;
    return entry != nullptr && entry->value.procedure == instructionNop ? nextInstruction(entry) : entry;
}

void enter(InstructionContext* context, VariableVmFunction& function, const Call& call) {
    if (isSuspended(function)) {
        // A resume cannot stop half-way through putting its contexts back: room is checked first.
        context->checkFunctionRoom();
        resumeGenerator(*context, function, call.thisValue.get(), call.arguments, context->nextPc);
        return;
    }
    ExecutiveContextFunction* frame = context->pushFunction();
    frame->resumePc = context->nextPc;
    fillFrame<true>(context, *frame, function, call);
    context->nextPc = firstInstruction(function);
}

// The running function ends with the callee's hand-back: its contexts go, and the callee
// answers straight to the running function's caller. Its blocks are left first, as its return
// would leave them, or a tail call inside a loop would keep one more block per call; the
// compiler makes no tail call inside try, catch or finally, so no finally code is passed over.
// The frame's included-file mark goes over to the callee, so that the stack of included files
// reads as it would in a plain call.
void enterInPlace(InstructionContext* context, VariableVmFunction& function, const Call& call) {
    ExecutiveContextFunction& frame = *context->contextFunction;
    context->finishSplicedRuns(frame);
    resetGenerator(frame.callee.get());
    while (context->contextPc != &frame) {
        leaveContext(*context, 0);
    }
    if (!isSuspended(function)) {
        fillFrame<false>(context, frame, function, call);
        context->nextPc = firstInstruction(function);
        return;
    }
    InstructionNode* const resumePc = frame.resumePc;
    const std::size_t includedFilesMark =
        std::exchange(frame.includedFilesMark, ExecutiveContextPc::noIncludedFilesMark);
    context->popContext();
    resumeGenerator(*context, function, call.thisValue.get(), call.arguments, resumePc);
    context->currentFunction().includedFilesMark = includedFilesMark;
}

VariableVmFunction* scriptFunction(const Call& call) {
    return isVariable<VariableVmFunction>(call.callee) ? static_cast<VariableVmFunction*>(call.callee)
                                                       : nullptr;
}

template <PopCall popCall> void call(InstructionContext* context, Variable* operand) {
    Call call = popCall(context, operand);
    if (VariableVmFunction* function = scriptFunction(call)) {
        enter(context, *function, call);
        call.releaseInto(context->contextFunction);
        return;
    }
    applyOther(context, call);
    // The argument array goes first of the call's operands, as the end of this call would release it.
    context->keepArguments(call.held);
}

template <PopCall popCall> void tailCall(InstructionContext* context, Variable* operand) {
    const Call call = popCall(context, operand);
    VariableVmFunction* function = scriptFunction(call);
    if (function == nullptr) {
        applyOther(context, call);
        instructionReturn(context, nullptr);
        return;
    }
    if (context->contextFunction == nullptr) {
        enter(context, *function, call);
        return;
    }
    enterInPlace(context, *function, call);
}

} // namespace

void instructionCall(InstructionContext* context, Variable* operand) {
    call<popPlain>(context, operand);
}
void instructionCallConstructor(InstructionContext* context, Variable* operand) {
    call<popConstructor>(context, operand);
}
void instructionCallWithThis(InstructionContext* context, Variable* operand) {
    call<popWithThis>(context, operand);
}
void instructionApply(InstructionContext* context, Variable* operand) {
    call<popApply>(context, operand);
}
void instructionCallMember(InstructionContext* context, Variable* operand) {
    call<popMember>(context, operand);
}
void instructionCallGlobal(InstructionContext* context, Variable* operand) {
    call<popGlobal>(context, operand);
}

void instructionTailCall(InstructionContext* context, Variable* operand) {
    tailCall<popPlain>(context, operand);
}
void instructionTailCallConstructor(InstructionContext* context, Variable* operand) {
    tailCall<popConstructor>(context, operand);
}
void instructionTailCallWithThis(InstructionContext* context, Variable* operand) {
    tailCall<popWithThis>(context, operand);
}
void instructionTailApply(InstructionContext* context, Variable* operand) {
    tailCall<popApply>(context, operand);
}
void instructionTailCallMember(InstructionContext* context, Variable* operand) {
    tailCall<popMember>(context, operand);
}
void instructionTailCallGlobal(InstructionContext* context, Variable* operand) {
    tailCall<popGlobal>(context, operand);
}

void instructionReturn(InstructionContext* context, Variable*) {
    ExecutiveContextFunction* frame = context->contextFunction;
    if (frame == nullptr) {
        unwindForReturn(*context);
        return;
    }
    if (!frame->callee.isNull()) {
        resetGenerator(frame->callee.get());
    }
    // A return from the frame itself, with no block or finally code to pass, goes straight back.
    InstructionNode* const resumePc = frame->resumePc;
    if (context->contextPc != frame || resumePc == nullptr || frame->finallyPc != nullptr ||
        frame->finallyResumePc != nullptr) {
        unwindForReturn(*context);
        return;
    }
    context->popFrame();
    context->nextPc = resumePc;
}

// Anything but undefined returned by a constructor takes the new object's place.
void instructionConstructResult(InstructionContext* context, Variable*) {
    TPointer<Variable> result = context->pop();
    if (result->variableType == Variable::typeKey()) {
        return;
    }
    context->pop();
    context->push(std::move(result));
}

void instructionStop(InstructionContext* context, Variable*) {
    context->returnValue = context->pop();
    context->nextPc = nullptr;
}

void instructionHalt(InstructionContext* context, Variable*) {
    context->nextPc = nullptr;
}

void instructionFunction(InstructionContext* context, Variable* operand) {
    auto* constant = static_cast<VariableVmFunction*>(operand);
    if (constant->entryPc == nullptr || constant->endPc == nullptr || context->instructionList == nullptr) {
        throw Error("function body missing");
    }
    // The body runs only through closures from now on; the jump after this instruction
    // already leads past where it stood.
    context->instructionList->extractRun(constant->entryPc, constant->endPc);
    TPointer<InstructionList> segment = newInstructionList();
    segment->linkRunAfter(nullptr, constant->entryPc, constant->endPc);
    constant->codeSegment = segment.get();
    context->pc->value.procedure = instructionFunctionClosure;
    instructionFunctionClosure(context, operand);
}

void instructionFunctionClosure(InstructionContext* context, Variable* operand) {
    const auto* constant = static_cast<VariableVmFunction*>(operand);
    const TPointer<VariableVmFunction> function(VariableVmFunction::newVariable());
    function->entryPc = constant->entryPc;
    function->startPc = constant->entryPc;
    function->endPc = constant->endPc;
    function->hintFlags = constant->hintFlags;
    function->codeSegment = constant->codeSegment;
    FunctionParent* parent = FunctionParent::newFunctionParent();
    if (const ExecutiveContextFunction* frame = context->contextFunction) {
        parent->parent = frame->functionParent.get();
        parent->variables = frame->variables.get();
        parent->arguments = frame->arguments.get();
    }
    function->functionParent = parent;
    Prototype* holder = Prototype::newPrototype();
    holder->prototype = VariableObject::newVariable();
    function->prototype = holder;
    context->push(function.get());
}

void instructionCallNativeVm(InstructionContext* context, Variable* operand) {
    auto* native = static_cast<VariableNativeVmFunction*>(operand);
    native->procedure(*context, native->data.get());
}

void instructionStoreOperand(InstructionContext* context, Variable* operand) {
    const TPointer<Variable> target = context->pop();
    asReference(context, target.get(), errorNotAssignable)->store(operand);
}

} // namespace Nuvra::Script
