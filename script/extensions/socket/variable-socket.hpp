#pragma once

#include "base/networking/socket.hpp"
#include "script/extensions/class-variable.hpp"
#include "script/runtime/value/variable.hpp"

namespace Nuvra::Script::Extension::Socket {

class SocketContext : public ClassContext {
public:
    static constexpr const char* className = "Socket";
};

// A script value that owns one base-library socket; the socket closes when the value goes.
class VariableSocket : public THandleVariable<SocketContext> {
public:
    static constexpr const char* guidText = "{DBB0BD0F-547B-445D-B070-0A744845F8F4}";
    static TypeKey* typeKey() { return typeKeyOf<VariableSocket>(); }

    Zelo::Kor::Networking::Socket socket;

    VariableSocket();
    // A closed socket from the calling thread's pool, count 0.
    static VariableSocket* newVariable();

    // The copy in the receiving thread takes the connection over; this value is left closed and
    // nothing is shut down, so the connection is closed once, by its new owner.
    Variable* clone(SymbolList& symbols) override;
};

} // namespace Nuvra::Script::Extension::Socket
