#pragma once

#include "script/runtime/value/type-registry.hpp"

namespace Nuvra::Script {

// The type key of a value class, from its GUID text, cached per class.
template <typename T> TypeKey* classTypeKey() {
    static TypeKeyCache cache{nullptr};
    return getTypeKey(&cache, T::guidText);
}

} // namespace Nuvra::Script
