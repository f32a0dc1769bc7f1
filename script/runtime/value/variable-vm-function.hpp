#pragma once

#include "script/runtime/value/function-base.hpp"

#include "base/datastructures/double-ended-queue.hpp"

#include <cstdint>

namespace Nuvra::Script {

struct InstructionX;
using InstructionNode = Zelo::Kor::DataStructures::TDoubleEndedQueueNode<InstructionX>;
class VariableVmFunction;

// The virtual machine's side of a script function, registered by the machine when it starts:
// running one from native code, and reading an instruction's source symbol and position.
using CallVmFunctionProcedure = TPointer<Variable> (*)(VariableVmFunction* function, Variable* thisValue,
                                                       VariableArray* arguments);
using InstructionSourceProcedure = bool (*)(const InstructionNode* instruction, Symbol& sourceSymbol,
                                            std::uint32_t& position);

void setCallVmFunction(CallVmFunctionProcedure procedure);
void setInstructionSource(InstructionSourceProcedure procedure);

// What a call of a script function fills in its new function context: the compiler records
// what the function uses, the machine prepares only that.
enum HintFlag : std::uint32_t {
    hintVariables = 0x01,
    hintOuterVariables = 0x02,
    hintArguments = 0x04,
    hintOuterArguments = 0x08,
    hintYield = 0x10,
    hintThis = 0x20,
    hintSelf = 0x40,
};

// A script function compiled to instructions.
class VariableVmFunction : public FunctionBase {
public:
    static constexpr const char* guidText = "{341DBCC2-9D58-4E15-B9CA-9F215B8375AD}";
    static TypeKey* typeKey() { return typeKeyOf<VariableVmFunction>(); }
    static constexpr std::uint32_t allHints = hintVariables | hintOuterVariables | hintArguments |
                                              hintOuterArguments | hintYield | hintThis | hintSelf;

    // The instruction list shared by every function made from one template.
    TPointer<Object> codeSegment;
    InstructionNode* entryPc = nullptr;
    InstructionNode* endPc = nullptr;
    InstructionNode* startPc = nullptr;
    // The machine's stack of a suspended generator's contexts and the closure link; their
    // classes belong to the machine, which owns what it stores here.
    TPointerX<Object> savedContexts;
    TPointerX<Object> functionParent;
    std::uint32_t hintFlags = allHints;

    VariableVmFunction();
    static VariableVmFunction* newVariable();
    // The compiler's template: entry and start at the given node, no end yet.
    static VariableVmFunction* newVariable(InstructionNode* entry);

    // "function" followed by the source between the entry and the end instruction.
    String toString() override;
    TPointer<Variable> functionApply(Variable* thisValue, VariableArray* arguments) override;
};

// "function" + the `length` bytes at `position` of the source a source name names ("#" a
// file path, "@" the text itself); raises "toString" when they cannot all be read.
String functionSourceText(const String& sourceName, std::uint32_t position, std::uint32_t length);

} // namespace Nuvra::Script
