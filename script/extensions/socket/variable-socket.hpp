#pragma once

#include "base/memory/release-batch.hpp"
#include "base/networking/socket.hpp"
#include "script/extensions/extension-class.hpp"
#include "script/runtime/value/variable.hpp"

namespace Nuvra::Script::Extension::Socket {

class SocketContext : public ClassContext {};

// A script value that owns one base-library socket; the socket closes when the value goes.
class VariableSocket : public Variable {
public:
    static constexpr const char* guidText = "{DBB0BD0F-547B-445D-B070-0A744845F8F4}";
    static TypeKey* typeKey() { return typeKeyOf<VariableSocket>(); }

    Zelo::Kor::Networking::Socket socket;
    // Held from the factory until the object goes back to its pool: while it lives, releases in
    // this thread are judged at once, so its connection closes the moment its last holder goes.
    Zelo::Kor::ManagedMemory::OutsideResourceHold resourceHold;

    VariableSocket();
    // A closed socket from the calling thread's pool, count 0.
    static VariableSocket* newVariable();

    bool toBoolean() override;
    String toString() override;
    Variable* operatorReference(Symbol symbol) override;
    Variable* instancePrototype() override;
    String getType() override;
    // The copy in the receiving thread takes the connection over; this value is left closed and
    // nothing is shut down, so the connection is closed once, by its new owner.
    Variable* clone(SymbolList& symbols) override;
};

} // namespace Nuvra::Script::Extension::Socket
