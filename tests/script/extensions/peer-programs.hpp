#pragma once

// Peer programs from Debian's packages (openssl, python3) that the cryptography tests measure
// against: one-shot commands, and a TLS server on 127.0.0.1 that lives as long as its object.

#include "tests/base/stream/temporary-folder.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace PeerPrograms {

inline std::string fixture(const std::string& name) {
    return std::string(TAVRIN_FIXTURES) + "/" + name;
}

// A command line of the test itself (never outside input); true when it exits with 0.
inline bool shell(const std::string& command) {
    return std::system((command + " 2>/dev/null").c_str()) == 0;
}

// `openssl s_server` with the arguments given, on a free port of 127.0.0.1, stopped with the
// object. Its output goes to a file, which is where it tells the port.
class TlsServer {
public:
    TlsServer(const TemporaryFolder& folder, const std::vector<std::string>& options)
        : folder(folder.path()), log(folder.path("s_server-" + std::to_string(counter++) + ".log")) {
        std::vector<std::string> command = {"openssl", "s_server", "-accept", "127.0.0.1:0"};
        command.insert(command.end(), options.begin(), options.end());
        start(command);
        port = waitForPort();
    }
    ~TlsServer() {
        ::kill(child, SIGTERM);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    std::string address(const std::string& host) const { return host + ":" + std::to_string(port); }

    int port = 0;

private:
    void start(const std::vector<std::string>& command) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Run in the folder, where -WWW finds the files it serves.
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<char*> arguments;
        for (const std::string& argument : command) {
            arguments.push_back(const_cast<char*>(argument.c_str()));
        }
        arguments.push_back(nullptr);
        const int spawned = posix_spawnp(&child, "openssl", &actions, nullptr, arguments.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            throw std::runtime_error("cannot start openssl s_server");
        }
    }

    int waitForPort() {
        const std::regex accept("ACCEPT 127\\.0\\.0\\.1:([0-9]+)");
        for (int tries = 0; tries < 1000; ++tries) {
            std::smatch match;
            const std::string text = TemporaryFolder::read(log);
            if (std::regex_search(text, match, accept)) {
                return std::stoi(match[1].str());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        throw std::runtime_error("openssl s_server did not start: " + TemporaryFolder::read(log));
    }

    static inline int counter = 0;
    std::string folder;
    std::string log;
    pid_t child = 0;
};

} // namespace PeerPrograms
