#pragma once

#include "script/runtime/vm/instruction.hpp"

#include <cstdint>

namespace Nuvra::Script {

// Operands of the fused instructions. They read as undefined to scripts but are true.

// An argument index and a number (kind 128).
class VariableOperator21 : public Variable {
public:
    static constexpr const char* guidText = "{C271EE0A-5253-4C82-9A70-348075010527}";
    static TypeKey* typeKey();
    VariableOperator21();
    static VariableOperator21* newVariable(std::uint32_t index, double value);
    bool toBoolean() override;

    std::uint32_t index = 0;
    double value = 0;
};

// Two local-variable indexes (kinds 129, 130, 134: right and left; 145: target and squared), or
// a local-variable index and the kind of an equality (kind 147).
class VariableOperator22 : public Variable {
public:
    static constexpr const char* guidText = "{152BEAAB-FC7B-4F54-846B-15000DE5B937}";
    static TypeKey* typeKey();
    VariableOperator22();
    static VariableOperator22* newVariable(std::uint32_t index, std::uint32_t index2);
    bool toBoolean() override;

    std::uint32_t index = 0;
    std::uint32_t index2 = 0;
};

// A local-variable index, the kind of a two-operand operator and its right operand (kind 155;
// kind 156 has no index).
class VariableOperator32 : public Variable {
public:
    static constexpr const char* guidText = "{5E0B8C4D-2F7A-4E61-9C3B-8A1D6F0E7B25}";
    static TypeKey* typeKey();
    VariableOperator32();
    static VariableOperator32* newVariable(std::uint32_t index, std::uint32_t operation, double value);
    bool toBoolean() override;

    std::uint32_t index = 0;
    std::uint32_t operation = 0;
    double value = 0;
};

// Two places, each a local variable or an argument of the running frame, and the kind of a
// comparison between them (kind 153), or Element for the element one reads at the other's key
// (kind 159).
class VariableOperator33 : public Variable {
public:
    static constexpr const char* guidText = "{9D3F1A62-7C4B-4E08-B5D1-2E6A0C8F4B17}";
    static TypeKey* typeKey();
    VariableOperator33();
    static VariableOperator33* newVariable(std::uint32_t left, bool leftIsArgument, std::uint32_t right,
                                           bool rightIsArgument, std::uint32_t operation);
    bool toBoolean() override;

    std::uint32_t left = 0;
    std::uint32_t right = 0;
    std::uint32_t operation = 0;
    bool leftIsArgument = false;
    bool rightIsArgument = false;
};

// An index or symbol, a number and a jump target (kinds 131 to 133).
class VariableOperator31 : public Variable {
public:
    static constexpr const char* guidText = "{7539857E-DB8F-4744-A1DF-8E25EC271281}";
    static TypeKey* typeKey();
    VariableOperator31();
    static VariableOperator31* newVariable(std::uint32_t index, double value, InstructionNode* pc);
    bool toBoolean() override;

    std::uint32_t index = 0;
    double value = 0;
    InstructionNode* pc = nullptr;
};

// The first instruction of a spliced run and where to go after it (kind 124).
class VariableOperator23 : public Variable {
public:
    static constexpr const char* guidText = "{4BFBFC10-9165-45FE-BCB2-73461E55C03F}";
    static TypeKey* typeKey();
    VariableOperator23();
    static VariableOperator23* newVariable(InstructionNode* firstPc, InstructionNode* pc);
    bool toBoolean() override;

    InstructionNode* firstPc = nullptr;
    InstructionNode* pc = nullptr;
};

} // namespace Nuvra::Script
