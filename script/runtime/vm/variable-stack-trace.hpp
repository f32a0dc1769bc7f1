#pragma once

#include "script/runtime/vm/instruction-context.hpp"

namespace Nuvra::Script {

// The "stackTrace" of a caught error: the entries, printed up to its level.
class VariableStackTrace : public Variable {
public:
    static constexpr const char* guidText = "{D2C5840D-48B9-4424-8BCC-39147444BC1A}";
    static TypeKey* typeKey();

    std::shared_ptr<const StackTrace> trace;
    InstructionContext* context = nullptr; // where the trace was taken; not counted
    std::uint32_t stackTraceLevel = 16;

    VariableStackTrace();
    static VariableStackTrace* newVariable(std::shared_ptr<const StackTrace> trace,
                                           InstructionContext* context);

    bool toBoolean() override;
    String toString() override;
    String getType() override;
};

// The text of at most `level` entries, the place of the throw first.
String stackTraceToString(const StackTrace* trace, std::uint32_t level);

} // namespace Nuvra::Script
