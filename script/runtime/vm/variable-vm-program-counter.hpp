#pragma once

#include "script/runtime/vm/instruction.hpp"

namespace Nuvra::Script {

// A jump target: the operand of every jump kind.
class VariableVmProgramCounter : public Variable {
public:
    static constexpr const char* guidText = "{583F4867-23AF-4861-B20B-582B178C30AA}";
    static TypeKey* typeKey();

    InstructionNode* pc = nullptr;

    VariableVmProgramCounter();
    static VariableVmProgramCounter* newVariable(InstructionNode* pc);

    bool toBoolean() override;
    String toString() override;
    String getType() override;
};

// The target of a jump instruction's operand.
inline InstructionNode* jumpTarget(Variable* operand) {
    return static_cast<VariableVmProgramCounter*>(operand)->pc;
}

} // namespace Nuvra::Script
