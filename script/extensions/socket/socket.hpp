#pragma once

#include "script/runtime/executive/executive-extension.hpp"

namespace Nuvra::Script::Extension::Socket {

// Defines the global constructor Socket and points the thread's context at its prototype;
// the record's finalizer empties the context when the executive ends.
void initPrototype(ExecutiveExtension* record);

// The extension's entry: blocking IPv4 TCP sockets as the class Socket.
void initExtension(ExecutiveX_* executive, ExecutiveExtension* record);

} // namespace Nuvra::Script::Extension::Socket
