#pragma once

#include "script/extensions/extension-contract.hpp"
#include "script/runtime/value/variable-resource.hpp"

// Native handles handed to scripts as resource values, one kind per owner type.
namespace Nuvra::Script::Extension {

// The release function of a handle kind: the resource value is the handle's one owner, and the
// function's address tells the kinds apart.
template <typename Pointer> void releaseHandle(void* handle) {
    Pointer(static_cast<typename Pointer::pointer>(handle));
}

// Hands the handle to a new resource value, which closes it the moment its last holder goes.
template <typename Pointer> TPointer<Variable> newResource(Pointer handle) {
    return TPointer<Variable>(VariableResource::newVariable(handle.release(), releaseHandle<Pointer>));
}

// The handle a resource value of this kind holds; "invalid parameter" for any other value.
template <typename Pointer> typename Pointer::pointer requireResource(Variable* value) {
    auto* resource = requireClass<VariableResource>(value);
    if (resource->resourceDelete != releaseHandle<Pointer> || resource->resource == nullptr) {
        invalidParameter();
    }
    return static_cast<typename Pointer::pointer>(resource->resource);
}

} // namespace Nuvra::Script::Extension
