#include "script/extensions/socket/variable-socket.hpp"

#include "script/runtime/value/value-pool.hpp"

namespace Nuvra::Script::Extension::Socket {

namespace {

SocketContext& context() {
    return threadSingleton<SocketContext>();
}

} // namespace

VariableSocket::VariableSocket() {
    variableType = typeKey();
}

VariableSocket* VariableSocket::newVariable() {
    VariableSocket* value = newPooled<VariableSocket>();
    value->resourceHold.engage();
    return value;
}

bool VariableSocket::toBoolean() {
    return true;
}
String VariableSocket::toString() {
    return String("Socket");
}
Variable* VariableSocket::operatorReference(Symbol symbol) {
    return context().member(symbol);
}
Variable* VariableSocket::instancePrototype() {
    return context().prototypeOf();
}
String VariableSocket::getType() {
    return String("Socket");
}
Variable* VariableSocket::clone(SymbolList&) {
    VariableSocket* copy = newVariable();
    copy->socket.becomeOwner(socket);
    return copy;
}

} // namespace Nuvra::Script::Extension::Socket
