#pragma once

#include "script/runtime/vm/instruction.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace Nuvra::Script {

class CallSpares;
class ExecutiveContextFunction;
class FunctionParent;
class VariableReferenceObject;

// Code spliced into the program while it runs (execute, include): its first and last instruction.
struct SplicedRun {
    InstructionNode* first = nullptr;
    InstructionNode* last = nullptr;
};

// A block of running code: where break, continue, a caught throw and finally code go from it.
class ExecutiveContextPc : public Object {
public:
    static constexpr std::size_t noValueStackMark = std::numeric_limits<std::size_t>::max();
    static constexpr std::size_t noIncludedFilesMark = std::numeric_limits<std::size_t>::max();

    ExecutiveContextPc();
    ExecutiveContextPc(const ExecutiveContextPc&) = delete;
    ExecutiveContextPc& operator=(const ExecutiveContextPc&) = delete;
    ~ExecutiveContextPc();

    // A block context from the thread's memory, every target unset.
    static ExecutiveContextPc* newContext();
    // Loops enter and leave a block on every pass: the pool clears it in place.
    void memoryPoolReset();

    bool isFunctionContext() const;
    bool hasValueStackMark() const { return valueStackMark != noValueStackMark; }

    InstructionNode* catchPc = nullptr;
    InstructionNode* finallyPc = nullptr;
    InstructionNode* breakPc = nullptr;
    InstructionNode* continuePc = nullptr;
    InstructionNode* breakAfterFinally = nullptr;
    InstructionNode* continueAfterFinally = nullptr;
    InstructionNode* returnAfterFinally = nullptr;
    InstructionNode* throwAfterFinally = nullptr;
    // In a function context: the caller's next instruction, where return continues.
    InstructionNode* resumePc = nullptr;
    // In a block entered on the way through finally code: the break, continue, return or
    // throw that the end of the finally block takes up again.
    InstructionNode* finallyResumePc = nullptr;
    // Depth of the value stack when a try block was entered; a throw caught in or passing
    // through the block cuts the stack back to it, also when the block began on an empty stack.
    std::size_t valueStackMark = noValueStackMark;
    ExecutiveContextFunction* functionContext = nullptr; // a function context points to itself
    TPointerX<Variable> switchValue;
    // A for-in or for-of loop: the loop variable's reference and the iterator walking the value.
    TPointer<Variable> iteratorReference;
    TPointer<Iterator> iterator;
    // The next context down while this one is saved by a suspended generator.
    TPointerX<ExecutiveContextPc> savedNext;
};

// The context of one running call of a script function.
class ExecutiveContextFunction : public ExecutiveContextPc {
public:
    ExecutiveContextFunction();
    ~ExecutiveContextFunction();

    static ExecutiveContextFunction* newContext();
    // Hides the block's reset; the reference caches keep their capacity for the next call.
    void memoryPoolReset();
    // The same reset of a frame taken off the context stack, which dropped its own references
    // already; but an argument or local-variable array that nothing but the frame holds is
    // emptied in place, releasing its elements just as its free would, and kept in `spares` for
    // the next call instead of going back to the pool.
    void clearKeepingArrays(CallSpares& spares);

    TPointerX<Variable> callee; // the running function (self); set for generators and when asked
    TPointerX<Variable> thisObject;
    TPointerX<VariableArray> arguments;
    TPointerX<VariableArray> variables;
    TPointerX<FunctionParent> functionParent; // the closure link to the enclosing levels
    // While a generator is suspended: the values its finally code was holding (a pending thrown or
    // returned value), given back to the value stack when it resumes.
    TPointerX<VariableArray> suspendedValues;
    // The code the frame runs: the function itself may go while it runs (`f = null` inside f).
    TPointer<Object> codeSegment;
    // Set on the frame whose code is an included file's: the depth the stack of included files
    // goes back to when the frame is left, however it is left.
    std::size_t includedFilesMark = noIncludedFilesMark;
    // Spliced code that runs in this frame and has not reached its end: it runs nowhere else, so
    // leaving the frame, or reusing it for a tail call, finishes it (a top-level return or throw
    // never reaches the run's own removal at its end).
    std::vector<SplicedRun> splicedRuns;

    // A reference to one of the frame's own arguments (`ofArguments` true) or locals. A reference
    // never changes once made, so one per slot is made and handed out again while the frame runs,
    // instead of a new object on every assignment. The frame counts them, so it drops them when
    // it leaves the context stack: a frame kept by a suspended generator must count nothing.
    VariableReferenceObject* ownReference(bool ofArguments, std::uint32_t index);
    // Holds a count on the frame's array of arguments (`ofArguments` true) or locals, as such a
    // reference would, without making one: the loss check of a value that one of its slots links
    // then finds its keeper at the first link. Dropped with the references.
    void holdOwnArray(bool ofArguments) {
        const VariableArray* array = (ofArguments ? arguments : variables).get();
        if ((ofArguments ? heldArguments : heldVariables).get() != array) {
            holdChangedArray(ofArguments);
        }
    }
    void dropOwnReferences();

private:
    void holdChangedArray(bool ofArguments);
    void clear(CallSpares* spares);
    static bool keepArray(TPointerX<VariableArray>& member, CallSpares& spares);

    std::vector<TPointer<VariableReferenceObject>> argumentReferences;
    std::vector<TPointer<VariableReferenceObject>> variableReferences;
    TPointer<VariableArray> heldArguments;
    TPointer<VariableArray> heldVariables;
    // Set once the frame holds any of the above, so that most frames drop nothing.
    bool holdsOwn = false;
};

inline bool ExecutiveContextPc::isFunctionContext() const {
    return static_cast<const ExecutiveContextPc*>(functionContext) == this;
}

} // namespace Nuvra::Script
