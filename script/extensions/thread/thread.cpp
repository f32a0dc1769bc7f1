/*
 * Binds the script classes Thread and Atomic and the CurrentThread functions to native code. A
 * start native turns its first argument into source text that returns a function, then hands it
 * with the this value and arguments to VariableThread::start, which runs it in a new executive on
 * another thread. The result comes back through join or isRunning, and getReturnedValue reads what
 * they stored. Atomic handles instead share a locked cell between threads. initExtension defines
 * the constructors before it binds natives onto their prototypes.
 */
#include "script/extensions/thread/thread.hpp"

#include "base/system/shell-contents.hpp"
#include "script/extensions/extension-contract.hpp"
#include "script/extensions/thread/thread-context.hpp"
#include "script/extensions/thread/variable-atomic.hpp"
#include "script/extensions/thread/variable-thread.hpp"
#include "script/library/library-source.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/variable-boolean.hpp"
#include "script/runtime/value/variable-null.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-object.hpp"
#include "script/runtime/value/variable-resource.hpp"
#include "script/runtime/value/variable-string.hpp"

#include <chrono>
#include <optional>
#include <thread>

namespace Nuvra::Script::Extension::Thread {

namespace {

TPointer<Variable> booleanResult(bool value) {
    return TPointer<Variable>(VariableBoolean::newVariable(value));
}

// The Thread natives answer undefined for a `this` of another class.
VariableThread* threadOf(Variable* value) {
    return isVariable<VariableThread>(value) ? static_cast<VariableThread*>(value) : nullptr;
}

// The function text becomes the source's top-level return; only the text crosses, never the
// scope it was made in.
std::optional<String> functionSource(Variable* function) {
    // A function printed as function(a){return a;} becomes return function(a){return a;}; so
    // running the source leaves the function as the new executive's return value, where
    // prepareCall picks it up.
    String text("return ");
    text += function->toString();
    text += ";";
    return text;
}

String functionFromBody(const String& body) {
    // The function declares no parameters, so a body reads its inputs through arguments: the body
    // f(); becomes return function(){f();};
    String text("return function(){");
    text += body;
    text += "};";
    return text;
}

// A body of statements becomes a function whose this and arguments are the copies.
std::optional<String> bodySource(Variable* body) {
    return functionFromBody(body->toString());
}

// As a body, the bytes of the named file; none when it cannot be read.
std::optional<String> fileSource(Variable* name) {
    String body;
    // The temporary string made by toString lives until the call ends, so the pointer from data
    // stays valid throughout it.
    if (!Zelo::Kor::System::Shell::fileGetContents(name->toString().data(), body)) {
        return std::nullopt;
    }
    return functionFromBody(body);
}

using SourceOf = std::optional<String> (*)(Variable* argument);

// start, startFromString and startFromFile: false, with no thread, when there is no source.
template <SourceOf sourceOf>
TPointer<Variable> startNative(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    VariableThread* thread = threadOf(thisValue);
    if (thread == nullptr) {
        return undefinedResult();
    }
    // The source is made before start is called, so an unreadable file leaves an earlier run of
    // this object and its returned value untouched.
    const std::optional<String> source = sourceOf(argument(arguments, 0));
    if (!source) {
        return booleanResult(false);
    }
    // start first joins an earlier run of the same object, so this can block for as long as that
    // function runs. It then waits until the new thread has copied both values or failed to
    // prepare. It also answers false in a thread that is still repeating the host's start-up.
    return booleanResult(thread->start(*source, argument(arguments, 1), argument(arguments, 2)));
}

TPointer<Variable> join(VariableFunction*, Variable* thisValue, VariableArray*) {
    if (VariableThread* thread = threadOf(thisValue)) {
        // Waits for the result, clones it into this thread and only then lets the started thread
        // end; when no thread is held it returns at once.
        thread->join();
    }
    return undefinedResult();
}

TPointer<Variable> getReturnedValue(VariableFunction*, Variable* thisValue, VariableArray*) {
    VariableThread* thread = threadOf(thisValue);
    // Does not wait: until join or isRunning has fetched a result, this is the initial undefined
    // or the value kept from an earlier run.
    return thread == nullptr ? undefinedResult() : thread->getReturnedValue();
}

TPointer<Variable> isRunning(VariableFunction*, Variable* thisValue, VariableArray*) {
    VariableThread* thread = threadOf(thisValue);
    // This does more than ask: when isRunning finds a result ready and not yet fetched, it copies
    // it into returnedValue, lets the started thread go on to its end and answers false.
    return thread == nullptr ? undefinedResult() : booleanResult(thread->isRunning());
}

TPointer<Variable> isTerminated(VariableFunction*, Variable* thisValue, VariableArray*) {
    VariableThread* thread = threadOf(thisValue);
    // Also true before the first start, because isRunning answers false while no thread is held.
    // It can fetch the result in the same way.
    return thread == nullptr ? undefinedResult() : booleanResult(!thread->isRunning());
}

TPointer<Variable> requestToTerminate(VariableFunction*, Variable* thisValue, VariableArray*) {
    if (VariableThread* thread = threadOf(thisValue)) {
        // Only raises a flag, which the started script has to poll through isRequestToTerminate.
        // start lowers it again, so a request made before start does not reach the new run.
        thread->requestToTerminate();
    }
    return undefinedResult();
}

TPointer<Variable> isThread(VariableFunction*, Variable*, VariableArray* arguments) {
    return booleanResult(isVariable<VariableThread>(argument(arguments, 0)));
}

// A refused count sleeps 0 ms; larger counts saturate.
TPointer<Variable> sleep(VariableFunction*, Variable*, VariableArray* arguments) {
    const std::uint32_t milliseconds = acceptedCount(argument(arguments, 0)).value_or(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return undefinedResult();
}

// Only the Resource that the started thread itself put there names a run: any other value
// in this_ answers undefined rather than being read as one.
TPointer<Variable> isRequestToTerminate(VariableFunction*, Variable* thisValue, VariableArray*) {
    if (!isVariable<VariableObject>(thisValue)) {
        return undefinedResult();
    }
    Variable* member = thisValue->operatorReferenceOwnProperty(getSymbol(String("this_"))).get();
    const ThreadRun* run = currentThreadRun();
    // The type test must come before the cast. The resource is only compared as a pointer, never
    // followed; the flag is read through this thread's own run.
    if (!isVariable<VariableResource>(member) || run == nullptr ||
        static_cast<VariableResource*>(member)->resource != run) {
        return undefinedResult();
    }
    // The acquire pairs with the release store in VariableThread::requestToTerminate, which runs
    // in the owner's thread.
    return booleanResult(run->terminateRequested.load(std::memory_order_acquire));
}

TPointer<Variable> isAtomic(VariableFunction*, Variable*, VariableArray* arguments) {
    return booleanResult(isVariable<VariableAtomic>(argument(arguments, 0)));
}

TPointer<Variable> atomicGet(VariableFunction*, Variable* thisValue, VariableArray*) {
    // get returns a copy, so the script value below is made after the cell's lock has been let go.
    const AtomicCell::Value value = requireClass<VariableAtomic>(thisValue)->getCell().get();
    switch (value.kind) {
    case AtomicCell::boolean:
        return booleanResult(value.booleanValue);
    case AtomicCell::number:
        return TPointer<Variable>(VariableNumber::newVariable(value.numberValue));
    case AtomicCell::text:
        // A text is read back up to its first zero byte.
        return TPointer<Variable>(VariableString::newVariable(value.textValue.c_str()));
    case AtomicCell::empty:
        break;
    }
    return TPointer<Variable>(VariableNull::newVariable());
}

// The value is converted before the cell's lock is taken: its text form may run script code.
TPointer<Variable> atomicSet(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    AtomicCell& cell = requireClass<VariableAtomic>(thisValue)->getCell();
    Variable* value = argument(arguments, 0);
    // The value's type decides, not its content: the string "5" is stored as text and does not
    // become a number.
    if (isVariable<VariableBoolean>(value)) {
        cell.setBoolean(value->toBoolean());
    } else if (isVariable<VariableNumber>(value)) {
        cell.setNumber(value->toNumber());
    } else if (value->isNull() || value->isUndefined()) {
        cell.clear();
    } else {
        // Objects and arrays also end here as text, so no pointer to a value of this thread enters
        // the shared cell.
        const String text = value->toString();
        cell.setText(std::string(text.data(), text.length()));
    }
    return undefinedResult();
}

TPointer<Variable> newThread(VariableFunction*, Variable*, VariableArray*) {
    return TPointer<Variable>(VariableThread::newVariable());
}

TPointer<Variable> newAtomic(VariableFunction*, Variable*, VariableArray*) {
    return TPointer<Variable>(VariableAtomic::newVariable());
}

// The names in a signature stand in the order of the indexes its native reads: for start,
// function_, this_ and arguments_ are arguments 0, 1 and 2. The three start entries differ only in
// how argument 0 becomes source.
constexpr NativeBinding natives[] = {
    {"CurrentThread.sleep(count)", sleep},
    {"CurrentThread.isRequestToTerminate()", isRequestToTerminate},
    {"Thread.isThread(x)", isThread},
    {"Thread.prototype.start(function_,this_,arguments_)", startNative<functionSource>},
    {"Thread.prototype.startFromFile(file_,this_,arguments_)", startNative<fileSource>},
    {"Thread.prototype.startFromString(string_,this_,arguments_)", startNative<bodySource>},
    {"Thread.prototype.join()", join},
    {"Thread.prototype.getReturnedValue()", getReturnedValue},
    {"Thread.prototype.isRunning()", isRunning},
    {"Thread.prototype.isTerminated()", isTerminated},
    {"Thread.prototype.requestToTerminate()", requestToTerminate},
    {"Atomic.isAtomic(x)", isAtomic},
    {"Atomic.prototype.get()", atomicGet},
    {"Atomic.prototype.set(value)", atomicSet},
};

} // namespace

void initPrototype(ExecutiveExtension* record) {
    // One finalizer empties both classes' contexts when the executive ends.
    const ExtensionFinalizer reset = [] {
        // The lambda captures nothing and looks both contexts up again when it runs, so it holds
        // no reference from the time of definition.
        threadSingleton<ThreadContext>().clear();
        threadSingleton<AtomicContext>().clear();
    };
    ThreadContext& threads = threadSingleton<ThreadContext>();
    defineClass(record, reset, "Thread", newThread, threads.symbol, threads.prototype);
    AtomicContext& atomics = threadSingleton<AtomicContext>();
    defineClass(record, reset, "Atomic", newAtomic, atomics.symbol, atomics.prototype);
}

void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    nameExtension(record, "Thread");
    initPrototype(record);
    // The object must exist before bindNatives attaches sleep and isRequestToTerminate to it. A
    // CurrentThread that is already there is kept. In a started thread, publishCurrentThread later
    // adds this_ to the same object.
    executive->compileStringX("if(Script.isNil(CurrentThread)){CurrentThread={};};");
    bindNatives(executive, natives);
    // Compiled last, when the classes and natives are already in place for the script to use.
    compileLibrarySource(executive, "extensions/thread/thread.js");
}

} // namespace Nuvra::Script::Extension::Thread
