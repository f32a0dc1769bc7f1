/*
 * Ties an opaque native handle to the life of a script value. The factory stores the handle with
 * its release function, and releaseResource closes it, either when called directly or from the
 * destructor.
 */
#include "script/runtime/value/variable-resource.hpp"

#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/value-pool.hpp"

#include <utility>

namespace Nuvra::Script {

VariableResource::VariableResource() {
    variableType = typeKey();
}

VariableResource::~VariableResource() {
    releaseResource();
}

VariableResource* VariableResource::newVariable(void* resource, ResourceDelete resourceDelete) {
    VariableResource* value = newPooled<VariableResource>();
    value->resource = resource;
    value->resourceDelete = resourceDelete;
    // A handle without a release function closes nothing when the value goes.
    if (resource != nullptr && resourceDelete != nullptr) {
        value->outsideHold.engage();
    }
    return value;
}

void VariableResource::releaseResource() {
    // Both fields are cleared before the release function runs, so a second call, even one made
    // from inside it, finds null and closes nothing. This is what lets the destructor follow an
    // earlier explicit release.
    void* held = std::exchange(resource, nullptr);
    ResourceDelete release = std::exchange(resourceDelete, nullptr);
    if (held != nullptr && release != nullptr) {
        release(held);
    }
    outsideHold.reset();
}

bool VariableResource::toBoolean() {
    return true;
}
String VariableResource::toString() {
    return String("Resource");
}
Variable* VariableResource::instancePrototype() {
    return prototypeObject(getContext().prototypeResource);
}
String VariableResource::getType() {
    return String("Resource");
}

} // namespace Nuvra::Script
