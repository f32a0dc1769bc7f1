/*
 * Makes the operand that names a variable of an enclosing function. The constructor stores the
 * class's type key in variableType, and newVariable takes an object from the pool and writes both
 * numbers, unchecked, so neither depends on what the object held before.
 */
#include "script/runtime/vm/variable-argument-level.hpp"

#include "script/runtime/value/type-registry.hpp"
#include "script/runtime/value/value-pool.hpp"

namespace Nuvra::Script {

TypeKey* VariableArgumentLevel::typeKey() {
    return typeKeyOf<VariableArgumentLevel>();
}

VariableArgumentLevel::VariableArgumentLevel() {
    variableType = typeKey();
}

VariableArgumentLevel* VariableArgumentLevel::newVariable(std::uint32_t index, std::uint32_t level) {
    VariableArgumentLevel* argumentLevel = newPooled<VariableArgumentLevel>();
    argumentLevel->index = index;
    argumentLevel->level = level;
    return argumentLevel;
}

bool VariableArgumentLevel::toBoolean() {
    return true;
}
String VariableArgumentLevel::toString() {
    return String("ArgumentLevel");
}
String VariableArgumentLevel::getType() {
    return String("ArgumentLevel");
}

} // namespace Nuvra::Script
