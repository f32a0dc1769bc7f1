#include "base/networking/network.hpp"

#include "base/memory/singleton-process.hpp"

#include <csignal>

namespace Zelo::Kor::Networking {

Network_::Network_() {
    // Sends use MSG_NOSIGNAL already; ignoring the signal also covers writes through other
    // paths to a socket whose peer is gone. A disposition the host chose is left alone.
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        std::signal(SIGPIPE, SIG_IGN);
    }
    started = true;
}

Network_* Network_::getInstance() {
    return ManagedMemory::TSingletonProcess<Network_>::instance();
}

} // namespace Zelo::Kor::Networking
