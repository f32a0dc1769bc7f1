/*
 * Turns failures into script objects and unwinds the context stack to the block that takes them.
 * An error built here is pushed on the value stack and handed to the throw, which pops it and
 * leaves the place to go on in nextPc, so the caller has to continue from there. The pending trace
 * and thrown value in the context outlive a single throw: finally code may run and throw the same
 * value again, and the trace goes on growing until a catch takes it.
 */
#include "script/runtime/vm/script-error.hpp"

#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/variable-object.hpp"
#include "script/runtime/value/variable-string.hpp"
#include "script/runtime/value/variable-vm-function.hpp"
#include "script/runtime/vm/generator.hpp"
#include "script/runtime/vm/unwind.hpp"
#include "script/runtime/vm/variable-stack-trace.hpp"

namespace Nuvra::Script {

namespace {

StackTraceEntry entryOf(const InstructionNode* node) {
    if (node == nullptr) {
        return {};
    }
    const InstructionX& instruction = node->value;
    return {instruction.sourceSymbol, instruction.position, instruction.line, instruction.column};
}

// Leaves contexts until one catches the value or runs finally code first; true when one did.
bool unwindForThrow(InstructionContext& context, const TPointer<Variable>& thrown, StackTrace& trace) {
    while (context.contextPc != nullptr) {
        const ExecutiveContextPc& block = *context.contextPc;
        if (block.resumePc != nullptr) {
            trace.push_back(entryOf(block.resumePc));
        }
        // Copied out before popContext, since block refers to the context being left. The caller's
        // pointer keeps the thrown value alive while the value stack is cut.
        InstructionNode* const catchPc = block.catchPc;
        InstructionNode* const finallyPc = block.finallyPc;
        InstructionNode* const throwAfterFinally = block.throwAfterFinally;
        if (block.hasValueStackMark()) {
            context.cutValueStack(block.valueStackMark);
        }
        // A generator left by a throw starts afresh at its next call.
        if (block.isFunctionContext()) {
            resetGenerator(static_cast<const ExecutiveContextFunction&>(block).callee.get());
        }
        context.popContext();
        // Catch code goes before finally code of the same block. The value is pushed after the
        // cut, so the catch finds it on top.
        if (catchPc != nullptr) {
            context.push(thrown);
            context.nextPc = catchPc;
            return true;
        }
        if (finallyPc != nullptr && throwAfterFinally != nullptr) {
            // The value waits on the stack for the throw that ends the finally code.
            enterFinally(context, finallyPc, throwAfterFinally, context.valueStackDepth());
            context.push(thrown);
            return true;
        }
    }
    return false;
}

} // namespace

TPointer<Variable> newError(InstructionContext& context, const String& message) {
    VariableObject* error = VariableObject::newVariable();
    TPointer<Variable> held(error);
    error->operatorReferenceOwnProperty(context.symbolMessage) = VariableString::newVariable(message);
    TPointer<Variable> errorFunction;
    Prototype* holder = nullptr;
    if (getErrorFunction(context.symbolError, errorFunction) && errorFunction->getOwnPrototype(holder) &&
        holder != nullptr) {
        error->prototype = holder;
    }
    return held;
}

// Leaves out untouched when the answer is false, so a caller has to test the answer first, as
// newError does.
bool getErrorFunction(Symbol symbol, TPointer<Variable>& out) {
    Variable* global = getGlobalObject().get();
    if (global == nullptr) {
        return false;
    }
    Variable* value = global->operatorReference(symbol);
    if (!isVariable<VariableVmFunction>(value)) {
        return false;
    }
    out = value;
    return true;
}

// The context's pc must still be the failing instruction, because the throw takes the first trace
// entry from it.
void raiseScriptError(InstructionContext& context, const String& message) {
    context.push(newError(context, message));
    instructionThrow(&context, nullptr);
}

void instructionThrow(InstructionContext* context, Variable*) {
    TPointer<Variable> thrown = context->pop();
    if (!isVariable<VariableObject>(thrown.get())) {
        thrown = newError(*context, thrown->toString());
    }
    // The same value thrown again, as after finally code, keeps its trace; another value starts a
    // new one with a single entry. A plain value was replaced by its error object above, so that
    // object is what gets compared.
    if (context->pendingStackTrace == nullptr || context->pendingThrown != thrown) {
        context->pendingStackTrace = std::make_shared<StackTrace>(1, entryOf(context->pc));
        context->pendingThrown = thrown;
    }
    if (unwindForThrow(*context, thrown, *context->pendingStackTrace)) {
        return;
    }
    // Uncaught, the throw is over; the trace stays for whoever reads the failed run.
    context->pendingThrown.reset();
    context->push(thrown);
    context->state = runStateFailed;
    // A null nextPc ends the run loop, which then returns the failed state, with the thrown value
    // left on top of the stack.
    context->nextPc = nullptr;
}

void instructionCatchStackTrace(InstructionContext* context, Variable*) {
    Variable* caught = context->top();
    if (!isVariable<VariableObject>(caught) || context->pendingStackTrace == nullptr) {
        return;
    }
    // Moving the trace out empties the context's pointer, so a later throw of even the same object
    // starts a new trace. A throw that passed no block with a resumePc has one entry here and ends
    // with none.
    auto trace = std::move(context->pendingStackTrace);
    context->pendingThrown.reset();
    if (!trace->empty()) {
        trace->pop_back();
    }
    VariableStackTrace* value = VariableStackTrace::newVariable(std::move(trace), context);
    value->stackTraceLevel = context->stackTraceLevel;
    caught->operatorReferenceOwnProperty(context->symbolStackTrace) = value;
}

} // namespace Nuvra::Script
