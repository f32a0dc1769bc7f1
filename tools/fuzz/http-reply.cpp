// libFuzzer target: the input bytes as the reply of a loopback server to an HTTP request made
// by the script library, which reads its headers, its length or chunks and its body.

#include "base/language/error.hpp"
#include "script/extensions/built-in-extensions.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-string.hpp"
#include "script/runtime/vm/script-memory.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

using namespace Nuvra::Script;

namespace {

struct Server {
    int listener = -1;
    std::string url;
    TPointer<Variable> request;

    Server() {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(listener, 4) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::abort();
        }
        url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
        initScriptMemory();
        if (!initExecutive(0, nullptr, Extension::registerBuiltInExtensions) ||
            !executeString("Script.requireExtension('HTTP');"
                           "return function(url) { return HTTP.postRequest(url, 'x'); };")) {
            std::abort();
        }
        request = getReturnValue();
    }
};

// Sends the reply at once, then reads what the client sends until it closes.
void serve(int listener, const std::uint8_t* data, std::size_t size) {
    const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
        return;
    }
    std::size_t sent = 0;
    while (sent < size) {
        const ssize_t count = ::send(connection, data + sent, size - sent, MSG_NOSIGNAL);
        if (count <= 0) {
            break;
        }
        sent += static_cast<std::size_t>(count);
    }
    ::shutdown(connection, SHUT_WR);
    char drain[4096];
    while (::recv(connection, drain, sizeof(drain), 0) > 0) {
    }
    ::close(connection);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Server server;
    std::thread peer(serve, server.listener, data, size);
    TPointer<VariableArray> arguments(VariableArray::newVariable());
    arguments->index(0) = VariableString::newVariable(server.url.c_str());
    try {
        getExecutive().callVmFunction(server.request.get(), getValueUndefined().get(), arguments.get());
    } catch (const Zelo::Kor::Language::Error&) {
        // A script error is an answer, not a fault.
    }
    peer.join();
    return 0;
}
