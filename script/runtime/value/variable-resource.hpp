#pragma once

#include "base/memory/release-batch.hpp"
#include "script/runtime/value/variable.hpp"

namespace Nuvra::Script {

using ResourceDelete = void (*)(void* resource);

// An opaque native handle; its release function runs once when the value goes.
class VariableResource : public Variable {
public:
    static constexpr const char* guidText = "{B3910AC4-B98C-4890-94FB-BA5B38F24621}";
    static TypeKey* typeKey() { return typeKeyOf<VariableResource>(); }

    void* resource = nullptr;
    ResourceDelete resourceDelete = nullptr;
    // Engaged while a handle is held, so that the value goes at the exact moment of its loss.
    Zelo::Kor::ManagedMemory::OutsideResourceHold outsideHold;

    VariableResource();
    ~VariableResource();
    static VariableResource* newVariable(void* resource, ResourceDelete resourceDelete);

    bool toBoolean() override;
    String toString() override;
    Variable* instancePrototype() override;
    String getType() override;

    void releaseResource();
};

} // namespace Nuvra::Script
