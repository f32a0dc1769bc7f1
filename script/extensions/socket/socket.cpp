/*
 * Gives scripts network sockets that send and receive text or buffers. Each native gets the socket
 * from inside its this value, checks and converts the arguments, then calls that socket. A socket
 * is opened as server or client, or filled by accept(), before data moves through it. Refused
 * arguments give undefined, false or NaN, depending on the native; buffers come from the Buffer
 * extension, which the entry requires.
 */
#include "script/extensions/socket/socket.hpp"

#include "base/stream/stream.hpp"
#include "script/extensions/buffer/variable-buffer.hpp"
#include "script/extensions/extension-contract.hpp"
#include "script/extensions/native-results.hpp"
#include "script/extensions/socket/variable-socket.hpp"
#include "script/runtime/executive/executive.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace Nuvra::Script::Extension::Socket {

namespace {

using Buffer::VariableBuffer;
using Zelo::Kor::Networking::Socket;

// Also the size of the stack array in read, so no single receive there may ask for more.
constexpr std::uint32_t chunkSize = 1024;

// The reference points into the script value, so it must not be kept beyond the native call.
Socket& thisSocket(Variable* thisValue) {
    return requireClass<VariableSocket>(thisValue)->socket;
}

Socket& socketArgument(VariableArray* arguments) {
    return requireClass<VariableSocket>(argument(arguments, 0))->socket;
}

// Arguments are ignored; an address is given later, to openServer or openClient.
TPointer<Variable> construct(VariableFunction*, Variable*, VariableArray*) {
    return TPointer<Variable>(VariableSocket::newVariable());
}

TPointer<Variable> isSocket(VariableFunction*, Variable*, VariableArray* arguments) {
    return booleanResult(isVariable<VariableSocket>(argument(arguments, 0)));
}

TPointer<Variable> openServer(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    Socket& socket = thisSocket(thisValue);
    return booleanResult(socket.openServer(argument(arguments, 0)->toString()));
}

TPointer<Variable> openClient(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    Socket& socket = thisSocket(thisValue);
    return booleanResult(socket.openClient(argument(arguments, 0)->toString()));
}

// Receives in chunks of at most 1024 bytes until `size` came or a receive gives fewer than it
// was asked for.
TPointer<Variable> read(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    Socket& socket = thisSocket(thisValue);
    const std::optional<std::uint32_t> size = acceptedCount(argument(arguments, 0));
    // A refused size ends here before anything is received, while a size of 0 skips the loop and
    // gives an empty text.
    if (!size) {
        return undefinedResult();
    }
    String result;
    char scratch[chunkSize];
    std::uint32_t total = 0;
    while (total < *size) {
        // A size of 2500 asks for 1024, 1024 and 452 bytes. If the second receive gives only 300,
        // the loop ends with 1324 bytes.
        const std::uint32_t asked = std::min(*size - total, chunkSize);
        const std::uint32_t received = socket.read(scratch, asked);
        // Appended before the test for a short receive, so the last partial chunk is kept.
        result.append(scratch, received);
        if (received < asked) {
            break;
        }
        total += received;
    }
    return stringResult(result);
}

TPointer<Variable> readLn(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    Socket& socket = thisSocket(thisValue);
    const std::optional<std::uint32_t> limit = acceptedCount(argument(arguments, 0));
    if (!limit) {
        return undefinedResult();
    }
    String line;
    // A limit of 0 gives an empty text without touching the socket. When the line read fails, the
    // script gets undefined and not the part gathered in line.
    if (*limit > 0 && !Zelo::Kor::Stream::readLn(socket, line, *limit)) {
        return undefinedResult();
    }
    return stringResult(line);
}

// Makes one write call with the text's full length and returns the number it reports; nothing here
// repeats the call for bytes that were not taken.
TPointer<Variable> sendText(Variable* thisValue, String text) {
    Socket& socket = thisSocket(thisValue);
    return numberResult(socket.write(text.data(), text.length()));
}

TPointer<Variable> write(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    return sendText(thisValue, argument(arguments, 0)->toString());
}

TPointer<Variable> writeLn(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    String text = argument(arguments, 0)->toString();
    // Joined before sending, so text and line end go out in one write: for "abc" 5 bytes are
    // offered, and the returned number counts the line end too.
    text += "\r\n";
    return sendText(thisValue, text);
}

// The low 16 bits of an accepted number, as a wait time or a backlog is passed on.
std::optional<std::uint16_t> acceptedLow16(Variable* value) {
    const std::optional<double> number = acceptedNumber(value);
    if (!number) {
        return std::nullopt;
    }
    // The remainder is taken first because converting a double whose whole part does not fit in 16
    // bits is undefined. For 65537.9 the remainder is 1.9, which becomes 1.
    return static_cast<std::uint16_t>(std::fmod(*number, 65536.0));
}

TPointer<Variable> listen(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    Socket& socket = thisSocket(thisValue);
    const std::optional<std::uint16_t> backlog = acceptedLow16(argument(arguments, 0));
    // Tests whether there is a number, not its value: a backlog of 0 still reaches listen.
    return booleanResult(backlog && socket.listen(*backlog));
}

TPointer<Variable> close(VariableFunction*, Variable* thisValue, VariableArray*) {
    thisSocket(thisValue).close();
    return undefinedResult();
}

TPointer<Variable> accept(VariableFunction*, Variable* thisValue, VariableArray*) {
    Socket& socket = thisSocket(thisValue);
    // The new connection needs a script value of its own to live in; if accept fails, that value
    // is released on return.
    TPointer<VariableSocket> accepted(VariableSocket::newVariable());
    if (!socket.accept(accepted->socket)) {
        return undefinedResult();
    }
    // The result takes its own reference before the local pointer gives up the first, so the value
    // survives the return.
    return TPointer<Variable>(accepted.get());
}

using WaitMember = int (Socket::*)(std::uint16_t, std::uint16_t);

// Seconds and microseconds pass as their low 16 bits each.
template <WaitMember wait>
TPointer<Variable> waitFor(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    Socket& socket = thisSocket(thisValue);
    const std::optional<std::uint16_t> seconds = acceptedLow16(argument(arguments, 0));
    // A wait of 1000000 microseconds is passed as 16960, the remainder after dividing by 65536, so
    // longer waits belong in the seconds.
    const std::optional<std::uint16_t> microseconds = acceptedLow16(argument(arguments, 1));
    if (!seconds || !microseconds) {
        // The wait functions return an int, which is never NaN, so a script can tell refused
        // arguments from every real result.
        return numberResult(std::numeric_limits<double>::quiet_NaN());
    }
    return numberResult((socket.*wait)(*seconds, *microseconds));
}

// The count to read into a buffer: its capacity for an infinite size, none for a refused one.
std::optional<std::uint32_t> bufferReadCount(Variable* size, std::uint32_t capacity) {
    const double number = size->toNumber();
    // Testing the sign bit refuses -0 as well as negative numbers, and negative infinity before
    // the test for infinity below.
    if (std::isnan(number) || std::signbit(number)) {
        return std::nullopt;
    }
    if (std::isinf(number)) {
        return capacity;
    }
    // The limit is applied while the number is still a double, so a huge size cannot overflow the
    // conversion. With a capacity of 4096, 10.9 gives 10 and 1e12 gives 4096.
    return static_cast<std::uint32_t>(std::min(std::trunc(number), static_cast<double>(capacity)));
}

// Unlike read, a short receive goes on: only a receive of nothing or a full count ends it.
TPointer<Variable> readToBuffer(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    Socket& socket = thisSocket(thisValue);
    VariableBuffer* buffer = requireClass<VariableBuffer>(argument(arguments, 0));
    // The count never exceeds the buffer's capacity. A refused size becomes 0, which skips the
    // loop and leaves the buffer with length 0.
    const std::uint32_t wanted = bufferReadCount(argument(arguments, 1), buffer->bytes.size).value_or(0);
    std::uint32_t total = 0;
    while (total < wanted) {
        // Each receive lands behind the bytes already there and asks only for the rest: with 100
        // wanted and 60 received, the next one asks for 40 at offset 60.
        const std::uint32_t received = socket.read(buffer->bytes.data + total, wanted - total);
        if (received == 0) {
            break;
        }
        total += received;
    }
    // Set even when nothing came, so the buffer's earlier content no longer counts.
    buffer->bytes.length = total;
    return numberResult(total);
}

TPointer<Variable> writeFromBuffer(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    Socket& socket = thisSocket(thisValue);
    VariableBuffer* buffer = requireClass<VariableBuffer>(argument(arguments, 0));
    // Sends the bytes in use, not the whole capacity, so what readToBuffer stored can be passed
    // straight on.
    return numberResult(socket.write(buffer->bytes.data, buffer->bytes.length));
}

using OwnerMember = void (Socket::*)(Socket&);

// Runs an ownership operation on this socket with the argument's socket as the other side, so
// swapping the two in a script changes the meaning. The socket functions return nothing, and the
// script gets undefined.
template <OwnerMember operation>
TPointer<Variable> ownerOperation(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    Socket& socket = thisSocket(thisValue);
    (socket.*operation)(socketArgument(arguments));
    return undefinedResult();
}

// The argument is not used, but it must still be a socket.
TPointer<Variable> unLinkOwner(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    Socket& socket = thisSocket(thisValue);
    socketArgument(arguments);
    socket.unLinkOwner();
    return undefinedResult();
}

// The template instances take the socket's member function at compile time, so each entry is a
// plain function; isSocket alone sits on the constructor and accepts any value.
constexpr NativeBinding natives[] = {
    {"Socket.isSocket(x)", isSocket},
    {"Socket.prototype.openServer(addr)", openServer},
    {"Socket.prototype.openClient(addr)", openClient},
    {"Socket.prototype.read(size)", read},
    {"Socket.prototype.readLn(size)", readLn},
    {"Socket.prototype.write(str)", write},
    {"Socket.prototype.writeLn(str)", writeLn},
    {"Socket.prototype.listen(count)", listen},
    {"Socket.prototype.close()", close},
    {"Socket.prototype.accept()", accept},
    {"Socket.prototype.waitToWrite(sec,micro)", waitFor<&Socket::waitToWrite>},
    {"Socket.prototype.waitToRead(sec,micro)", waitFor<&Socket::waitToRead>},
    {"Socket.prototype.readToBuffer(buffer)", readToBuffer},
    {"Socket.prototype.writeFromBuffer(buffer)", writeFromBuffer},
    {"Socket.prototype.becomeOwner(socket)", ownerOperation<&Socket::becomeOwner>},
    {"Socket.prototype.linkOwner(socket)", ownerOperation<&Socket::linkOwner>},
    {"Socket.prototype.unLinkOwner(socket)", unLinkOwner},
    {"Socket.prototype.transferOwner(socket)", ownerOperation<&Socket::transferOwner>},
};

} // namespace

void initPrototype(ExecutiveExtension* record) {
    initClassPrototype<SocketContext>(record, "Socket", construct);
}

void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    nameExtension(record, "Socket");
    // Defines Socket and its prototype before the natives are bound to them.
    initPrototype(record);
    // The buffer natives accept only Buffer values, so scripts need that extension to create them.
    executive->compileStringX("Script.requireExtension(\"Buffer\");");
    bindNatives(executive, natives);
}

} // namespace Nuvra::Script::Extension::Socket
