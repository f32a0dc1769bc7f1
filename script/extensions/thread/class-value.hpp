#pragma once

#include "script/runtime/value/variable.hpp"

namespace Nuvra::Script::Extension::Thread {

// What the extension's value classes share: each is true, prints as its type name and finds
// its members through its class's prototype.
class ClassValue : public Variable {
public:
    bool toBoolean() override;
    String toString() override;
    Variable* operatorReference(Symbol symbol) override;
};

} // namespace Nuvra::Script::Extension::Thread
