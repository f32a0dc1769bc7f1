#pragma once

#include "base/datastructures/double-ended-queue.hpp"
#include "base/datastructures/red-black-tree.hpp"
#include "script/runtime/executive/dotted-name.hpp"
#include "script/runtime/executive/executive-extension.hpp"
#include "script/runtime/value/variable-function.hpp"
#include "script/runtime/value/variable-native-vm-function.hpp"
#include "script/runtime/vm/instruction-context.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Nuvra::Script {

class Asm;

// Results of the compile entries.
enum CompileResult : std::int32_t {
    compileSucceeded = 0,
    compileFailed = 1,   // a compile error, or no parser could be bound
    compileNotOpened = 2 // the full path could not be formed or the file not opened
};

// The script machine of one thread: its program, the main execution context that runs it,
// its extensions and include paths, and the results a host reads back. A thread singleton
// that the registry deletes outright at thread exit.
class ExecutiveX_ : public Object {
public:
    static constexpr bool singletonThreadCounted = false;
    static constexpr std::uint32_t defaultStackTraceLevel = 16;
    // Calls from native code into script code nest on the native stack; past this depth the
    // call fails as a script error instead of exhausting the stack.
    static constexpr std::uint32_t maximumNativeCallDepth = 200;

    using Extensions = Zelo::Kor::DataStructures::TDoubleEndedQueue<ExecutiveExtension>;
    using InternalExtensions = Zelo::Kor::DataStructures::TDoubleEndedQueue<InternalExtension>;
    using IncludePaths = Zelo::Kor::DataStructures::TDoubleEndedQueue<String>;
    using IncludeSources = Zelo::Kor::DataStructures::TRedBlackTree<String, String>;

    // The script runtime's pools and singletons come first, so they outlive the executive.
    static void registerMemoryDependencies();

    ExecutiveX_();
    ~ExecutiveX_();
    ExecutiveX_(const ExecutiveX_&) = delete;
    ExecutiveX_& operator=(const ExecutiveX_&) = delete;

    void initVm();
    void endVm();

    int compileFile(const char* fileName);
    int compileFileSkipLines(const char* fileName, std::uint32_t lines);
    int compileString(const char* text);
    int compileStringSkipLines(const char* text, std::uint32_t lines);
    // Library parts and extensions append their set-up source this way: throws "Compile error".
    void compileStringX(const char* text);

    void registerInternalExtension(ExtensionEntry entry, const String& name);
    bool isExtensionLoaded(const String& name) const;
    // A fresh record at the front of extensionList.
    ExecutiveExtension* pushExtension();

    // Binding to dotted names; each takes effect when the program runs past it.
    void setFunction(const char* name, NativeProcedure procedure);
    void setFunctionWithSuper(const char* name, NativeProcedure procedure, void* data);
    void setFunctionObject(const char* name, Variable* value);
    void setNativeVmFunction(const char* name, NativeVmProcedure procedure, Variable* data);
    int compileFunctionFromFile(const char* name, const char* fileName);
    int compileFunctionFromString(const char* name, std::string_view text);

    // Runs a script function to its end on a fresh execution context; an uncaught script
    // error comes back as Zelo::Kor::Language::Error. Anything that is no script function, or
    // arguments that are no array, give undefined without a run.
    TPointer<Variable> callVmFunction(Variable* function, Variable* thisValue, Variable* arguments);

    // Splices: compile into the running program so that the code runs right after the
    // current instruction of `context` and removes itself when it reaches its end. The
    // results are those of the compile entries; a failure leaves the program as it was.
    // The stack of included files is the caller's: a native that pushes a file's name with
    // InstructionContext::pushIncludedFile has it dropped when the native's frame is left.
    int includeFile(InstructionContext& context, const char* fileName);
    int includeFileSkipLines(InstructionContext& context, const char* fileName, std::uint32_t lines);
    // Texts are taken whole, NUL bytes included.
    int includeString(InstructionContext& context, std::string_view text);
    int includeStringSkipLines(InstructionContext& context, std::string_view text, std::uint32_t lines);
    int includeFunctionFromFile(InstructionContext& context, const char* name, const char* fileName);
    int includeFunctionFromString(InstructionContext& context, const char* name, std::string_view text);
    // 1 when the entry threw; what it appended is then removed.
    int includeExtensionInit(InstructionContext& context, ExtensionEntry entry, ExecutiveExtension* record);

    // Whether the assembler runs its peephole optimiser (on by default). Set before
    // initExecutive, it holds for everything compiled, the standard library included; the
    // setting outlives endVm.
    void setOptimizing(bool on);
    bool isOptimizing() const { return optimizing; }

    Asm* getAssembler() const { return assembler.get(); }
    InstructionList* getProgram() const;

    InstructionNode* stopInstruction = nullptr;
    std::int32_t argc = 0;
    char** argv = nullptr;
    String pathExecutable;
    IncludePaths includePath;
    Extensions extensionList;
    InternalExtensions internalExtensionList;
    IncludeSources includeSource;
    ExtensionRegistration initExtensions = nullptr;
    TPointer<InstructionContext> instructionContext;
    std::uint32_t stackTraceLevel = defaultStackTraceLevel;
    std::int32_t compileResult = compileSucceeded;
    std::uint32_t compilePosition = 0;
    std::uint32_t compileLine = 0;
    std::uint32_t compileColumn = 0;
    // A copy of the file name as passed to the last file compile; empty after a text compile.
    String compileName;
    String errorText;
    String stackTraceText;
    TPointer<Variable> returnValue;

private:
    struct Source;
    // The argument names of a text compiled as a function body.
    using Parameters = std::vector<std::string>;
    TPointer<InstructionContext> newCallContext();
    template <typename Compile> int splice(InstructionContext& context, Compile&& compile);

    Asm& requireAssembler() const;
    int compileSource(Source& source);
    int compileFileWith(const char* fileName, std::uint32_t lines, const Parameters* parameters);
    int compileStringWith(std::string_view text, std::uint32_t lines, const Parameters* parameters);
    void emitReference(const DottedName& name);
    template <typename Body> int bindFunction(const char* name, Body&& body);
    void runFinalizers();

    std::unique_ptr<Asm> assembler;
    std::uint32_t nativeCallDepth = 0;
    bool optimizing = true;
};

// The calling thread's executive, built on first use.
ExecutiveX_& getExecutive();

// Sets up and runs the thread's program: the standard library, then whatever the callback
// appends. False when that run fails, with errorText saying why.
bool initExecutive(std::int32_t argc, char** argv, ExtensionRegistration callback);
// Compiles and runs the text through the script-level Script.execute; true when it ran to its
// end, with the value of a top-level return in returnValue.
bool executeString(const char* text);
// Calls the script-level Script.execute of the calling thread with these arguments.
TPointer<Variable> applyScriptExecute(VariableArray* arguments);
TPointer<Variable> getReturnValue();
void endExecutive();
// Stores the trace text of a script error that ended a call from native code.
void setStackTraceText(const String& text);

} // namespace Nuvra::Script
