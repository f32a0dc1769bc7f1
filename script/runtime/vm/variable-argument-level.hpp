#pragma once

#include "script/runtime/value/variable.hpp"

#include <cstdint>

namespace Nuvra::Script {

// An argument or local variable of an enclosing function: its index and how many closure
// levels out it lives (1: the directly enclosing function).
class VariableArgumentLevel : public Variable {
public:
    static constexpr const char* guidText = "{E3D25A81-CBD1-4EF4-8E58-7CE3EDB6569B}";
    static TypeKey* typeKey();

    std::uint32_t index = 0;
    std::uint32_t level = 0;

    VariableArgumentLevel();
    static VariableArgumentLevel* newVariable(std::uint32_t index, std::uint32_t level);

    bool toBoolean() override;
    String toString() override;
    String getType() override;
};

} // namespace Nuvra::Script
