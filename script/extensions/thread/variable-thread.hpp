#pragma once

#include "base/system/thread.hpp"
#include "script/extensions/class-variable.hpp"
#include "script/extensions/thread/thread-context.hpp"
#include "script/runtime/executive/executive-extension.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Nuvra::Script::Extension::Thread {

// What an owner and the thread it started share during one run. The owner writes the start
// fields before the thread exists; each later field is handed over by the release of the flag
// named beside it and read after its acquire. Neither side ever counts a value of the other:
// values cross only as clones, made while their owner waits.
struct ThreadRun {
    // Start fields: read-only in the started thread.
    std::int32_t argc = 0;
    char** argv = nullptr;
    ExtensionRegistration initExtensions = nullptr;
    bool optimizing = true;
    const char* source = nullptr;
    Variable* thisValue = nullptr;
    Variable* argumentsValue = nullptr;
    SymbolList* parentSymbols = nullptr;

    std::atomic<bool> terminateRequested{false};
    // Set by the started thread; startSucceeded goes with it.
    std::atomic<bool> startedSignal{false};
    bool startSucceeded = false;
    // Set by the started thread; result and childSymbols go with it.
    std::atomic<bool> resultReady{false};
    Variable* result = nullptr;
    SymbolList* childSymbols = nullptr;
    // Set by the owner once it has copied the result.
    std::atomic<bool> resultTaken{false};
};

// A script thread: the function runs on an operating-system thread of its own with an
// executive of its own, and its result comes back as a copy. The object belongs to the
// thread that made it; releasing it joins the run, at the moment of the release.
class VariableThread : public THandleVariable<ThreadContext> {
public:
    static constexpr const char* guidText = "{EC4DDB48-CB72-4668-9F29-ACED0BD31287}";
    static TypeKey* typeKey() { return typeKeyOf<VariableThread>(); }

    // Script threads get a stack of their own size rather than whatever the process's limit
    // gives: deep script recursion and nested compiles must fit as they do on the main thread.
    static constexpr std::size_t stackSize = std::size_t{16} << 20;

    VariableThread();
    ~VariableThread();

    // A new idle thread object of the calling thread.
    static VariableThread* newVariable();

    Variable* clone(SymbolList& symbols) override;

    // Joins an earlier run, then runs `source` (whose top-level return gives the function) in
    // a new thread and calls that function with copies of thisValue and argumentsValue. True
    // once the function is about to be called; false when the thread could not be made, its
    // executive not initialised, or the source not run.
    bool start(const String& text, Variable* thisValue, Variable* argumentsValue);
    // Takes the result when the function has not yet handed it over, then waits for the thread.
    void join();
    // False when nothing runs, or when the function has returned (its result is then taken).
    bool isRunning();
    void requestToTerminate();
    TPointer<Variable> getReturnedValue() const;

private:
    void takeResult(bool keep);
    void finish(bool keepResult);
    static void threadProcedure(void* run);

    Zelo::Kor::System::Thread thread;
    ThreadRun run;
    String source;
    TPointerX<Variable> thisValue;
    TPointerX<Variable> argumentsValue;
    TPointerX<Variable> returnedValue;
    bool resultFetched = true;
};

// In a started thread, the run whose function it calls; null elsewhere.
const ThreadRun* currentThreadRun();

} // namespace Nuvra::Script::Extension::Thread
