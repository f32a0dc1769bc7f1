/*
 * Creates script values that each hold one socket; cloning builds a fresh value through
 * newVariable and then moves the connection into it.
 */
#include "script/extensions/socket/variable-socket.hpp"

#include "script/runtime/value/value-pool.hpp"

namespace Nuvra::Script::Extension::Socket {

VariableSocket::VariableSocket() {
    variableType = typeKey();
}

VariableSocket* VariableSocket::newVariable() {
    return newHandleVariable<VariableSocket>();
}

Variable* VariableSocket::clone(SymbolList&) {
    VariableSocket* copy = newVariable();
    copy->socket.becomeOwner(socket);
    return copy;
}

} // namespace Nuvra::Script::Extension::Socket
