/*
 * Gives values default truth, text and member lookup, with toString forwarding to getType and
 * members resolved through instancePrototype.
 */
#include "script/extensions/thread/class-value.hpp"

namespace Nuvra::Script::Extension::Thread {

bool ClassValue::toBoolean() {
    return true;
}

String ClassValue::toString() {
    return getType();
}

Variable* ClassValue::operatorReference(Symbol symbol) {
    return findPropertyInPrototypeChain(symbol, instancePrototype());
}

} // namespace Nuvra::Script::Extension::Thread
