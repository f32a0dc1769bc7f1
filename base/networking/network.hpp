#pragma once

namespace Zelo::Kor::Networking {

// The process's network start-up, made once on first use. BSD sockets need no start-up; what
// remains is to keep a peer that closes its side from ending the process with SIGPIPE.
class Network_ {
public:
    Network_();
    static Network_* getInstance();

    // True when the start-up succeeded; every open, connect and bind fails otherwise.
    bool started = false;
};

} // namespace Zelo::Kor::Networking
