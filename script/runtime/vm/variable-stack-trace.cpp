/*
 * Turns a recorded stack trace into a script value and prints it. The value shares the trace with
 * its other holders, and toString passes it on with the value's own limit to stackTraceToString,
 * which joins the entries' texts in order and gives an empty string for a null trace.
 */
#include "script/runtime/vm/variable-stack-trace.hpp"

#include "script/runtime/value/symbol-list.hpp"
#include "script/runtime/value/type-registry.hpp"
#include "script/runtime/value/value-pool.hpp"

#include <algorithm>

namespace Nuvra::Script {

TypeKey* VariableStackTrace::typeKey() {
    return typeKeyOf<VariableStackTrace>();
}

VariableStackTrace::VariableStackTrace() {
    variableType = typeKey();
}

VariableStackTrace* VariableStackTrace::newVariable(std::shared_ptr<const StackTrace> trace,
                                                    InstructionContext* context) {
    VariableStackTrace* value = newPooled<VariableStackTrace>();
    value->trace = std::move(trace);
    value->context = context;
    return value;
}

bool VariableStackTrace::toBoolean() {
    return true;
}
String VariableStackTrace::toString() {
    return stackTraceToString(trace.get(), stackTraceLevel);
}
String VariableStackTrace::getType() {
    return String("StackTrace");
}

String stackTraceToString(const StackTrace* trace, std::uint32_t level) {
    if (trace == nullptr) {
        return String();
    }
    std::string text;
    // With a level of 16, 3 entries give 3 and 40 give 16.
    const std::size_t count = std::min<std::size_t>(level, trace->size());
    String name;
    for (std::size_t i = 0; i < count; ++i) {
        const StackTraceEntry& entry = (*trace)[i];
        // An entry without a source name is left out but still uses up its turn: if 2 of the first
        // 16 have none, 14 are printed, and no later entry takes their place.
        if (entry.sourceSymbol == 0 || !getSymbolList().findSymbolMirror(entry.sourceSymbol, name)) {
            continue;
        }
        text += stackTraceEntryText(std::string_view(name.data(), name.length()), entry);
    }
    return String(text.data(), static_cast<std::uint32_t>(text.size()));
}

} // namespace Nuvra::Script
