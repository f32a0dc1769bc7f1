#include "script/extensions/thread/variable-thread.hpp"

#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/value-pool.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-object.hpp"
#include "script/runtime/value/variable-resource.hpp"
#include "script/runtime/vm/script-memory.hpp"

#include <utility>

namespace Nuvra::Script::Extension::Thread {

namespace {

thread_local const ThreadRun* currentRun = nullptr;
// Set while a started thread runs the host's start-up again. A start made then is refused,
// so a start script that starts a thread at its top level does so once, not in every thread
// it leads to.
thread_local bool repeatingStartUp = false;

void raise(std::atomic<bool>& flag) {
    flag.store(true, std::memory_order_release);
    flag.notify_all();
}

void waitFor(const std::atomic<bool>& flag) {
    while (!flag.load(std::memory_order_acquire)) {
        flag.wait(false, std::memory_order_acquire);
    }
}

// A copy of another thread's value made in this one; undefined when the copy fails.
TPointer<Variable> cloneOrUndefined(Variable* value, SymbolList& symbols) {
    try {
        return TPointer<Variable>(value->clone(symbols));
    } catch (...) {
        return TPointer<Variable>(Variable::newVariable());
    }
}

TPointer<VariableArray> argumentCopy(const ThreadRun& run) {
    if (isVariable<VariableArray>(run.argumentsValue)) {
        TPointer<Variable> copy = cloneOrUndefined(run.argumentsValue, *run.parentSymbols);
        if (isVariable<VariableArray>(copy.get())) {
            return TPointer<VariableArray>(static_cast<VariableArray*>(copy.get()));
        }
    }
    return TPointer<VariableArray>(VariableArray::newVariable());
}

TPointer<Variable> callOrUndefined(Variable* function, Variable* thisValue, VariableArray* arguments) {
    TPointer<Variable> result;
    try {
        result = function->functionApply(thisValue, arguments);
    } catch (...) {
        result.reset();
    }
    if (result.isNull()) {
        result = Variable::newVariable();
    }
    return result;
}

// The global CurrentThread, made when undefined, names the run through its this_ member.
void publishCurrentThread(const ThreadRun& run) {
    TPointerX<Variable>& global =
        getGlobalObject()->operatorReferenceOwnProperty(getSymbol(String("CurrentThread")));
    if (global->isUndefined()) {
        global = VariableObject::newVariable();
    }
    global->operatorReferenceOwnProperty(getSymbol(String("this_"))) =
        VariableResource::newVariable(const_cast<ThreadRun*>(&run), nullptr);
    currentRun = &run;
}

bool initialise(const ThreadRun& run) {
    getExecutive().setOptimizing(run.optimizing);
    repeatingStartUp = true;
    const bool initialised = initExecutive(run.argc, run.argv, run.initExtensions);
    repeatingStartUp = false;
    return initialised && executeString(run.source);
}

// Everything up to the call: false when the executive cannot be initialised or the source
// not run, or anything else fails on the way.
bool prepareCall(ThreadRun& run, TPointer<Variable>& function, TPointer<Variable>& self,
                 TPointer<VariableArray>& arguments) {
    try {
        initScriptMemory();
        if (!initialise(run)) {
            return false;
        }
        function = getReturnValue();
        publishCurrentThread(run);
        self = cloneOrUndefined(run.thisValue, *run.parentSymbols);
        arguments = argumentCopy(run);
        return true;
    } catch (...) {
        return false;
    }
}

// The started thread's side of a run, in its executive; every value it holds is its own.
void runStarted(ThreadRun& run) {
    TPointer<Variable> function;
    TPointer<Variable> self;
    TPointer<VariableArray> arguments;
    if (!prepareCall(run, function, self, arguments)) {
        function.reset();
        self.reset();
        arguments.reset();
        currentRun = nullptr;
        raise(run.startedSignal);
        endExecutive();
        return;
    }
    run.startSucceeded = true;
    raise(run.startedSignal);

    TPointer<Variable> result = callOrUndefined(function.get(), self.get(), arguments.get());
    arguments.reset();
    run.result = result.get();
    run.childSymbols = &getSymbolList();
    raise(run.resultReady);
    // The owner copies the result from this thread's memory, which must stay as it is till then.
    waitFor(run.resultTaken);
    result.reset();
    function.reset();
    self.reset();
    currentRun = nullptr;
    endExecutive();
}

} // namespace

const ThreadRun* currentThreadRun() {
    return currentRun;
}

VariableThread::VariableThread() {
    variableType = typeKey();
    thisValue.setOwner(this);
    argumentsValue.setOwner(this);
    returnedValue.setOwner(this);
    returnedValue = Variable::newVariable();
}

// The last release joins: the owner waits for the function, and drops its result uncopied.
VariableThread::~VariableThread() {
    finish(false);
}

VariableThread* VariableThread::newVariable() {
    return newHandleVariable<VariableThread>();
}

// Nothing of a thread crosses: the copy is a new idle thread of the receiving thread.
Variable* VariableThread::clone(SymbolList&) {
    return newVariable();
}

void VariableThread::threadProcedure(void* run) {
    try {
        runStarted(*static_cast<ThreadRun*>(run));
    } catch (...) {
        // Only ending the executive can throw here; the owner has been answered already.
    }
}

bool VariableThread::start(const String& text, Variable* thisArgument, Variable* argumentsArgument) {
    if (repeatingStartUp) {
        return false;
    }
    join();
    source = text;
    thisValue = thisArgument;
    argumentsValue = argumentsArgument;
    const ExecutiveX_& executive = getExecutive();
    run.argc = executive.argc;
    run.argv = executive.argv;
    run.initExtensions = executive.initExtensions;
    run.optimizing = executive.isOptimizing();
    run.source = source.data();
    run.thisValue = thisValue.get();
    run.argumentsValue = argumentsValue.get();
    run.parentSymbols = &getSymbolList();
    run.terminateRequested.store(false, std::memory_order_relaxed);
    run.startedSignal.store(false, std::memory_order_relaxed);
    run.startSucceeded = false;
    run.resultReady.store(false, std::memory_order_relaxed);
    run.result = nullptr;
    run.childSymbols = nullptr;
    run.resultTaken.store(false, std::memory_order_relaxed);
    if (!thread.start(threadProcedure, &run, stackSize)) {
        return false;
    }
    // The started thread copies thisValue and argumentsValue while this one waits here.
    waitFor(run.startedSignal);
    if (!run.startSucceeded) {
        thread.join();
        return false;
    }
    resultFetched = false;
    return true;
}

void VariableThread::takeResult(bool keep) {
    resultFetched = true;
    waitFor(run.resultReady);
    if (keep) {
        returnedValue = cloneOrUndefined(run.result, *run.childSymbols).get();
    }
    raise(run.resultTaken);
}

void VariableThread::finish(bool keepResult) {
    if (!thread.isHeld()) {
        return;
    }
    if (!resultFetched) {
        takeResult(keepResult);
    }
    thread.join();
}

void VariableThread::join() {
    finish(true);
}

bool VariableThread::isRunning() {
    if (!thread.isHeld() || thread.getThreadId() == 0) {
        return false;
    }
    if (resultFetched || !run.resultReady.load(std::memory_order_acquire)) {
        return true;
    }
    takeResult(true);
    return false;
}

void VariableThread::requestToTerminate() {
    run.terminateRequested.store(true, std::memory_order_release);
}

TPointer<Variable> VariableThread::getReturnedValue() const {
    return TPointer<Variable>(returnedValue.get());
}

} // namespace Nuvra::Script::Extension::Thread
