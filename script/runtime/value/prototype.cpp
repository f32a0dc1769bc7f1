/*
 * Takes new prototype holders from the calling thread's typed object pool.
 */
#include "script/runtime/value/prototype.hpp"

#include "script/runtime/value/value-pool.hpp"

namespace Nuvra::Script {

Prototype* Prototype::newPrototype() {
    return newPooled<Prototype>();
}

} // namespace Nuvra::Script
