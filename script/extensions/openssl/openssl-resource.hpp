#pragma once

#include "script/extensions/extension-contract.hpp"
#include "script/runtime/value/variable-resource.hpp"

namespace Nuvra::Script::Extension::OpenSSL {

// The release function of a handle kind: the resource value is the handle's one owner, and the
// function's address tells the kinds apart.
template <typename Pointer> void releaseHandle(void* handle) {
    Pointer(static_cast<typename Pointer::pointer>(handle));
}

// Hands the handle to a new resource value.
template <typename Pointer> TPointer<Variable> newResource(Pointer handle) {
    const TPointer<Variable> value(VariableResource::newVariable(nullptr, nullptr));
    auto* resource = static_cast<VariableResource*>(value.get());
    resource->resource = handle.release();
    resource->resourceDelete = releaseHandle<Pointer>;
    return value;
}

// The handle a resource value of this kind holds; "invalid parameter" for any other value.
template <typename Pointer> typename Pointer::pointer requireResource(Variable* value) {
    auto* resource = requireClass<VariableResource>(value);
    if (resource->resourceDelete != releaseHandle<Pointer> || resource->resource == nullptr) {
        invalidParameter();
    }
    return static_cast<typename Pointer::pointer>(resource->resource);
}

} // namespace Nuvra::Script::Extension::OpenSSL
