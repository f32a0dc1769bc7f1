#pragma once

#include "script/runtime/vm/call-spares.hpp"
#include "script/runtime/vm/executive-context.hpp"
#include "script/runtime/vm/stack-trace-text.hpp"
#include "script/runtime/vm/value-stack.hpp"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace Nuvra::Script {

class ExecutiveX_;

// The trace of a script error, the place of the throw first, then for every function left
// on the way the place where its caller continues.
using StackTrace = std::vector<StackTraceEntry>;

// How a run ended.
enum RunState : std::int32_t {
    runStateFinished = 0, // an instruction cleared nextPc
    runStateEnded = 1,    // break, continue or return found no context left
    runStateFailed = 2,   // an uncaught script error, which is on top of the value stack
};

// Everything a running script has; every instruction procedure receives it.
class InstructionContext : public Object {
public:
    InstructionContext();
    InstructionContext(const InstructionContext&) = delete;
    InstructionContext& operator=(const InstructionContext&) = delete;
    ~InstructionContext();

    // A new context from the thread's memory, released like any managed object.
    static TPointer<InstructionContext> newContext();

    // Sets the trace level to 16, interns the names the procedures use and gives
    // returnValue a fresh undefined value.
    bool initSymbols();

    // The value stack. Popping or reading an empty stack raises "value stack empty":
    // code that pops more than it pushed fails as a script error, never as a crash.
    // Growth is kept out of line, so that the procedures that push stay small.
    // A null value, which no procedure should push, goes as undefined: an entry without a value
    // would read as a number.
    void push(Variable* value) {
        if (value == nullptr) [[unlikely]] {
            value = undefinedForNull();
        }
        if (valueStack.isFull()) [[unlikely]] {
            pushGrowing(StackValue{value, 0}, true);
            return;
        }
        valueStack.pushCounting(value);
    }
    void push(TPointer<Variable> value) {
        if (value == nullptr) [[unlikely]] {
            push(undefinedForNull());
            return;
        }
        if (valueStack.isFull()) [[unlikely]] {
            pushGrowing(StackValue{value.detach(), 0}, false);
            return;
        }
        valueStack.pushCounted(value.detach());
    }
    // A number pushed unboxed; it must be canonical (see canonicalNumber).
    void pushNumber(double x) {
        if (valueStack.isFull()) [[unlikely]] {
            pushGrowing(StackValue{nullptr, x}, false);
            return;
        }
        valueStack.pushNumber(x);
    }
    // A number goes unboxed: no count to take now and to drop, with a loss check, later.
    void pushUnboxing(Variable* value) {
        if (value != nullptr && isNumber(value)) {
            pushNumber(static_cast<VariableNumber*>(value)->value);
            return;
        }
        push(value);
    }
    // pop and top box an unboxed number, so that every procedure may treat the stack as values.
    TPointer<Variable> pop() {
        topValue();
        const StackValue& entry = valueStack.takeBack();
        Variable* held = entry.isUnboxed() ? newCountedNumber(entry.number) : entry.value;
        // The entry's count goes over to the pointer.
        TPointer<Variable> value(held);
        --held->referenceCount;
        return value;
    }
    // A key for a look-up, which only reads it: an unboxed number goes into a box the context
    // keeps and reuses while nothing else holds it.
    TPointer<Variable> popKey() {
        const StackValue& back = topValue();
        if (!back.isUnboxed()) {
            return pop();
        }
        const double x = back.number;
        valueStack.pop_back();
        return keyBox(x);
    }
    Variable* top() { return topValue().boxed(); }
    // The top entry as it stands, unboxed or not.
    StackValue& topValue() {
        if (valueStack.empty()) {
            throwValueStackEmpty();
        }
        return valueStack.back();
    }
    StackValue& belowTop() {
        if (valueStack.size() < 2) {
            throwValueStackEmpty();
        }
        return valueStack[valueStack.size() - 2];
    }
    // Drops the top entry without boxing it.
    void drop() {
        topValue();
        valueStack.pop_back();
    }
    // The two top entries as numbers (left below right), when both are; the stack is unchanged.
    bool topNumbers(double& left, double& right) const {
        const std::size_t depth = valueStack.size();
        return depth >= 2 && valueStack[depth - 2].readNumber(left) &&
               valueStack[depth - 1].readNumber(right);
    }
    // After topValue, topNumbers or belowTop, which checked the depth: the entries leave the
    // stack without a second check.
    void dropChecked() { valueStack.pop_back(); }
    void dropTwoChecked() {
        valueStack.pop_back();
        valueStack.pop_back();
    }
    // After topNumbers: the two operands give way to the unboxed result.
    void replaceTopNumbers(double result) {
        valueStack.pop_back();
        valueStack.back().setNumber(result);
    }
    std::size_t valueStackDepth() const { return valueStack.size(); }
    void cutValueStack(std::size_t depth);

    // The context stack; contextPc and contextFunction follow its top.
    ExecutiveContextPc* pushBlock();
    ExecutiveContextFunction* pushFunction();
    // A new empty array with one count for the caller: one kept from a finished call, or one
    // from the pool.
    TPointer<VariableArray> newArray() {
        TPointer<VariableArray> array = callSpares.takeArray();
        return array != nullptr ? std::move(array) : TPointer<VariableArray>(VariableArray::newVariable());
    }
    // Pushes such an array.
    void pushNewArray();
    // After a native's call: an argument array that only `held` holds is emptied in place, as its
    // release would empty it, and kept for pushNewArray.
    void keepArguments(TPointer<Variable>& held);
    // Moves the top entry into the argument list below it. A number goes into a box kept from
    // an earlier list, and the list, which the stack counts, keeps what it takes without a check.
    void appendTop();
    void popContext();
    // The same for the top context when it is the running function's frame.
    void popFrame();
    // Moves a context off and onto the stack whole, as a generator's suspension and resumption do.
    TPointer<ExecutiveContextPc> takeContext();
    void pushContext(TPointer<ExecutiveContextPc> context);
    bool hasContexts() const { return !contextStack.empty(); }
    // The current block and function; "no block context" when there is none.
    ExecutiveContextPc& currentBlock() const;
    ExecutiveContextFunction& currentFunction() const;
    std::size_t contextDepth() const { return contextStack.size(); }
    // Script calls use no native stack, so runaway recursion would only end when memory does.
    // The bound holds for the stacks of all the thread's execution contexts together, so that
    // recursion through natives calling back into scripts (each call on a fresh context) is
    // bounded too: past it, one more function context raises "too much recursion". There is
    // room for 200000-deep chains of calls, which code run without tail calls makes.
    static constexpr std::size_t maximumFunctionContexts = 250000;
    std::size_t functionContextCount() const { return functionContexts; }
    // Raises "too much recursion" when the thread has no room for one more function context.
    static void checkFunctionRoom();

    // Pushes the name of a file whose code is about to run in the current function context and
    // marks that context: leaving it by its end, a return, a throw or a yield (the frame of a
    // generator tail-called by the file's code) drops the name again, so a file left early never
    // stays on the stack.
    void pushIncludedFile(const String& name);
    // Drops what was pushed on the stack of included files since `frame` was marked.
    void leaveIncludedFiles(ExecutiveContextFunction& frame);

    // Spliced code runs in the frame that asked for it (registerSplicedRun). A run that reaches
    // its end removes itself and is forgotten (forgetSplicedRun); the runs of a frame that is left
    // or reused before that are finished (finishSplicedRuns) and freed at the next safe point
    // (removeFinishedRuns: when no instruction of theirs can be running), so that code left by a
    // top-level return, a throw or a tail call does not stay in the program.
    void registerSplicedRun(const SplicedRun& run);
    void forgetSplicedRun(const InstructionNode* first);
    void finishSplicedRuns(ExecutiveContextFunction& frame);
    void removeFinishedRuns();

    // The local-variable or argument array of the function that many closure levels out
    // (1: the one that made the running function); null for level 0, a chain that ends
    // first, or a level that kept no such array.
    TPointer<VariableArray> getOuterVariables(std::uint32_t level) const;
    TPointer<VariableArray> getOuterArguments(std::uint32_t level) const;
    // The closure link of that level, whose arrays the running frame keeps while it runs.
    const FunctionParent* outerLevel(std::uint32_t level) const;

    ValueStack valueStack;
    // Names of the files whose code is being included, the innermost last: the include
    // natives push one (pushIncludedFile), leaving the native's function context pops it.
    std::vector<String> includedFiles;
    // The name of the file included most recently; it outlives the file's code. Empty until
    // a file is included.
    String lastIncludedFile;
    std::vector<TPointer<ExecutiveContextPc>> contextStack;
    std::shared_ptr<StackTrace> pendingStackTrace;
    // The value whose trace pendingStackTrace holds: thrown again at the end of finally
    // code, it keeps the trace of its first throw.
    TPointer<Variable> pendingThrown;
    std::set<String> includedOnce;
    std::vector<SplicedRun> finishedRuns;
    InstructionList* instructionList = nullptr;
    InstructionNode* pc = nullptr;
    InstructionNode* nextPc = nullptr;
    ExecutiveContextPc* contextPc = nullptr;
    ExecutiveContextFunction* contextFunction = nullptr;
    TPointer<Variable> returnValue;
    // Booleans never change once made, so every answer of the procedures is one of two.
    Variable* booleanValue(bool value) {
        TPointer<Variable>& shared = value ? trueValue : falseValue;
        return shared != nullptr ? shared.get() : newBooleanValue(shared, value);
    }
    std::int32_t state = runStateFinished;
    std::uint32_t stackTraceLevel = 16;
    ExecutiveX_* executive = nullptr;

    String nameLength, namePrototype, nameArguments, nameString, nameArray, nameMessage, nameError,
        nameStackTrace, nameValue;
    Symbol symbolLength = 0, symbolPrototype = 0, symbolArguments = 0, symbolString = 0, symbolArray = 0,
           symbolMessage = 0, symbolError = 0, symbolStackTrace = 0, symbolValue = 0;

private:
    [[noreturn]] static void throwValueStackEmpty();
    // appendTop where the entry below the top is no array or missing: raises the error.
    [[gnu::cold]] void appendTopChecked();
    // Grows the stack and pushes the entry, counting its value when `count` says so.
    void pushGrowing(StackValue entry, bool count);
    Variable* keyBox(double x);
    [[gnu::cold]] static Variable* undefinedForNull();
    void addFunctionContext();
    void removeFunctionContext();
    void followContextTop();
    static Variable* newBooleanValue(TPointer<Variable>& shared, bool value);

    // A context popped while nothing else holds it is cleared at once, as the pool would clear
    // it, and kept for the next push: a call or a loop round then goes through no pool.
    void keepSpare(TPointer<ExecutiveContextPc> context);
    void keepSpareFrame(TPointer<ExecutiveContextPc> frame);
    // Drops the frame's included files and finishes its spliced runs, as leaving it must.
    void leaveFrame(ExecutiveContextFunction& frame);

    TPointer<Variable> trueValue, falseValue;
    TPointer<VariableNumber> spareKey;
    std::size_t functionContexts = 0;
    std::vector<TPointer<ExecutiveContextPc>> spareBlocks;
    std::vector<TPointer<ExecutiveContextPc>> spareFrames; // function contexts only
    CallSpares callSpares;
};

// The slot of a global, made holding undefined when missing.
TPointerX<Variable>& getGlobalReference(Symbol symbol);

} // namespace Nuvra::Script
