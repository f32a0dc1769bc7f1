#include "script/extensions/socket/variable-socket.hpp"

#include "script/runtime/value/thread-singleton.hpp"
#include "script/runtime/value/value-pool.hpp"

namespace Nuvra::Script::Extension::Socket {

SocketContext& SocketContext::get() {
    return threadSingleton<SocketContext>();
}

void SocketContext::reset() {
    SocketContext* context = Zelo::Kor::ManagedMemory::TSingletonThread<SocketContext>::peek();
    if (context == nullptr) {
        return;
    }
    context->prototypeSocket.reset();
    context->symbolSocket = 0;
}

VariableSocket::VariableSocket() {
    variableType = typeKey();
}

VariableSocket* VariableSocket::newVariable() {
    return newPooled<VariableSocket>();
}

bool VariableSocket::toBoolean() {
    return true;
}
String VariableSocket::toString() {
    return String("Socket");
}
Variable* VariableSocket::operatorReference(Symbol symbol) {
    return findPropertyInPrototypeChain(symbol, this);
}
// A thread that never loaded the extension has no prototype for sockets.
Variable* VariableSocket::instancePrototype() {
    SocketContext* context = Zelo::Kor::ManagedMemory::TSingletonThread<SocketContext>::peek();
    return context == nullptr ? nullptr : prototypeObject(context->prototypeSocket);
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
