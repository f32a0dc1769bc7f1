/*
 * Starts, runs and ends one thread's script machine and gives the host plain functions over it.
 * initExecutive stores the host's settings and runs the start program, for which initVm builds the
 * assembler and context and appends the library's and the host's code. executeString then goes
 * through the script-level Script.execute, so it needs a started machine. Exceptions inside
 * guarded become false with errorText set, and endVm takes the machine down in a fixed order.
 */
#include "script/runtime/executive/executive.hpp"

#include "base/language/error.hpp"
#include "base/memory/release-batch.hpp"
#include "base/system/shell-path.hpp"
#include "script/compiler/asm.hpp"
#include "script/runtime/executive/standard-library.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/symbol-list.hpp"
#include "script/runtime/value/thread-singleton.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-string.hpp"
#include "script/runtime/value/variable-vm-function.hpp"
#include "script/runtime/vm/instruction-kind.hpp"
#include "script/runtime/vm/run-loop.hpp"
#include "script/runtime/vm/script-memory.hpp"

#include <exception>
#include <new>

namespace Nuvra::Script {

using Zelo::Kor::Language::Error;

namespace {

// Runs work; any exception becomes the executive's last error and a false result.
template <typename Work> bool guarded(String& errorText, Work&& work) {
    // A false from work passes through unchanged, so work must set errorText itself in that case.
    // Success leaves the old errorText in place; only the result tells whether the text is
    // current.
    try {
        return work();
    } catch (const Error& error) {
        errorText = "Error: ";
        errorText += error.getMessage();
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so its handler has to stand before the
        // general one.
        errorText = "Error: out of memory";
    } catch (const std::exception& error) {
        const char* what = error.what();
        errorText = "Error: ";
        errorText += what != nullptr && *what != '\0' ? what : "Unknown exception";
    } catch (...) {
        errorText = "Error: Unknown\n";
    }
    return false;
}

TPointer<Variable> callFromNative(VariableVmFunction* function, Variable* thisValue,
                                  VariableArray* arguments) {
    ExecutiveX_* executive = Zelo::Kor::ManagedMemory::TSingletonThread<ExecutiveX_>::peek();
    if (executive == nullptr) {
        return getValueUndefined().get();
    }
    return executive->callVmFunction(function, thisValue, arguments);
}

// Script functions reach their machine through the value layer's hook, set once per process.
void registerCallHook() {
    // The initialiser of a function-local static runs once even when several threads arrive
    // together; the comma expression makes its value true after the hook is set.
    static const bool registered = (setCallVmFunction(callFromNative), true);
    (void)registered;
}

bool runStartProgram(ExecutiveX_& executive) {
    executive.initVm();
    Asm& assembler = *executive.getAssembler();
    // These two close the program after the code that initVm appended: the run leaves undefined on
    // the stack and halts at this second stop.
    assembler.assemble(Op::PushUndefined, {});
    assembler.assemble(Op::Stop, {});
    InstructionContext& context = *executive.instructionContext;
    context.state = runStateFinished;
    context.pushBlock();
    context.instructionList = executive.getProgram();
    // Execution begins at the jump that initVm assembled first, passes over stopInstruction to the
    // label, then runs the library's code, the callback's code and the closing stop.
    context.pc = context.instructionList->getHead();
    if (runLoop(context) != runStateFinished) {
        executive.errorText = "Error: Internal virtual machine execution error.";
        return false;
    }
    return true;
}

} // namespace

void ExecutiveX_::registerMemoryDependencies() {
    initScriptMemory();
}

// Plain values of a running script may wait for a release batch; what waits goes before the
// script's context and the thread's pools do.
ExecutiveX_::ExecutiveX_() {
    Zelo::Kor::ManagedMemory::deferredReleaseBegin();
    resetScriptContext();
    returnValue = getValueUndefined().get();
}

ExecutiveX_::~ExecutiveX_() {
    endVm();
    // Members are destroyed only after the destructor's body, which would be past
    // deferredReleaseEnd, so these are emptied while the release batch is still open.
    returnValue.reset();
    errorText.empty();
    stackTraceText.empty();
    includeSource.empty();
    pathExecutable.empty();
    Zelo::Kor::ManagedMemory::deferredReleaseEnd();
}

InstructionList* ExecutiveX_::getProgram() const {
    return assembler ? assembler->getInstructionList() : nullptr;
}

void ExecutiveX_::setOptimizing(bool on) {
    optimizing = on;
    if (assembler) {
        assembler->setOptimizing(on);
    }
}

void ExecutiveX_::initVm() {
    // An executive ended earlier in this thread released the context it ran in.
    if (getGlobalObject().get() == nullptr) {
        resetScriptContext();
    }
    registerCallHook();
    assembler = std::make_unique<Asm>();
    assembler->setOptimizing(optimizing);
    instructionContext = InstructionContext::newContext();
    InstructionContext& context = *instructionContext;
    context.initSymbols();
    context.stackTraceLevel = stackTraceLevel;
    context.executive = this;
    context.pushFunction()->thisObject = Variable::newVariable();
    assembler->setInstructionList(newInstructionList().get());
    // The program opens with a jump over the stop instruction that every call from native
    // code returns into.
    InstructionNode* jump = assembler->assembleProgramCounter(Op::Jump, nullptr, {});
    stopInstruction = assembler->assemble(Op::Stop, {});
    assembler->linkProgramCounter(jump, assembler->assemble(Op::Label, {}));
    // The library goes in before the host's callback, so the callback's start-up code runs after
    // the library's set-up code and can use what that defined.
    initStandardLibrary(this, pushExtension());
    if (initExtensions != nullptr) {
        initExtensions(this);
    }
    // Copied a second time so that a level set on the executive during the library's or the
    // callback's set-up reaches the context.
    context.stackTraceLevel = stackTraceLevel;
}

// The destructor calls this again after endExecutive, so each step has to accept state that is
// already gone. The order matters: the program goes before the context that ran it, and the
// finalizers run while their records still exist.
void ExecutiveX_::endVm() {
    if (assembler) {
        assembler->emptyLinkMap();
        if (InstructionList* program = assembler->getInstructionList()) {
            program->empty();
        }
        assembler.reset();
    }
    // executeString reads a null stopInstruction as a machine that is not started.
    stopInstruction = nullptr;
    includePath.empty();
    Zelo::Kor::ManagedMemory::releaseDeferredNow();
    runFinalizers();
    extensionList.empty();
    internalExtensionList.empty();
    instructionContext.reset();
    // Resetting the context can put more values into the release batch; they are flushed before
    // the script context goes, and whatever that frees is flushed after it.
    Zelo::Kor::ManagedMemory::releaseDeferredNow();
    releaseScriptContext();
    Zelo::Kor::ManagedMemory::releaseDeferredNow();
}

void ExecutiveX_::runFinalizers() {
    for (Extensions::Node* node = extensionList.getHead(); node != nullptr; node = node->next) {
        if (ExtensionFinalizer finalizer = node->value.finalizer) {
            // Cleared before the call, so a later or nested pass over the list cannot run the same
            // finalizer twice.
            node->value.finalizer = nullptr;
            finalizer();
        }
    }
}

ExecutiveExtension* ExecutiveX_::pushExtension() {
    // Linking at the front means that runFinalizers meets the newest record first; the library's
    // record, pushed before the callback runs, comes after those the callback pushes.
    return &extensionList.linkFirst(Extensions::newNode())->value;
}

void ExecutiveX_::registerInternalExtension(ExtensionEntry entry, const String& name) {
    for (InternalExtensions::Node* node = internalExtensionList.getHead(); node != nullptr;
         node = node->next) {
        if (isSameExtensionName(node->value.name, name)) {
            // A repeated name replaces the entry but keeps the first spelling: registering "Math"
            // and then "MATH" leaves one record named "Math" with the second entry.
            node->value.initExtension = entry;
            return;
        }
    }
    internalExtensionList.push(InternalExtension{name, entry});
}

bool ExecutiveX_::isExtensionLoaded(const String& name) const {
    for (Extensions::Node* node = extensionList.getHead(); node != nullptr; node = node->next) {
        if (isSameExtensionName(node->value.name, name)) {
            return true;
        }
    }
    return false;
}

ExecutiveX_& getExecutive() {
    return threadSingleton<ExecutiveX_>();
}

bool initExecutive(std::int32_t argc, char** argv, ExtensionRegistration callback) {
    ExecutiveX_& executive = getExecutive();
    const String folder = Zelo::Kor::System::Shell::getPathExecutable();
    // endVm empties includePath, so each start has to add the executable's folder again.
    executive.includePath.pushLast(folder);
    executive.argc = argc;
    executive.argv = argv;
    executive.pathExecutable = Zelo::Kor::System::Shell::realpath(folder.data());
    executive.initExtensions = callback;
    // The fields above must be set by now, since initVm reads initExtensions. Only this run is
    // guarded; an exception from the steps before it reaches the caller.
    return guarded(executive.errorText, [&] { return runStartProgram(executive); });
}

bool executeString(const char* text) {
    ExecutiveX_& executive = getExecutive();
    if (text == nullptr) {
        executive.errorText = "Error: Invalid source\n";
        return false;
    }
    return guarded(executive.errorText, [&] {
        if (executive.stopInstruction == nullptr) {
            // Thrown inside guarded, so the caller sees false and "Error: virtual machine not
            // started" rather than an exception.
            throw Error("virtual machine not started");
        }
        const TPointer<VariableArray> arguments(VariableArray::newVariable());
        arguments->index(0) = VariableString::newVariable(text);
        // Assigned only when the call returns; after a script error returnValue still holds the
        // earlier value.
        executive.returnValue = applyScriptExecute(arguments.get());
        return true;
    });
}

TPointer<Variable> applyScriptExecute(VariableArray* arguments) {
    // Both names are looked up at every call, so a script that replaces Script.execute changes
    // what executeString runs. Script itself is passed as the this value.
    const TPointer<Variable> script(getGlobalObject()->operatorReference(getSymbol(String("Script"))));
    const TPointer<Variable> execute(script->operatorReference(getSymbol(String("execute"))));
    return execute->functionApply(script.get(), arguments);
}

TPointer<Variable> getReturnValue() {
    return getExecutive().returnValue;
}

void endExecutive() {
    ExecutiveX_& executive = getExecutive();
    executive.endVm();
    // A host that needs the result has to fetch it before this point; errorText and stackTraceText
    // stay readable.
    executive.returnValue.reset();
}

void setStackTraceText(const String& text) {
    getExecutive().stackTraceText = text;
}

} // namespace Nuvra::Script
