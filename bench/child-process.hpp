#pragma once

// Runs a peer program (or the test host) as a child process and measures it, for benchmarks
// that compare with other programs. The machine that runs them is shared, so the measure
// that counts is the child's own processor time (user + system), which other load barely
// moves.

#include "base/system/file-descriptor.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace BenchChild {

using Zelo::Kor::System::FileDescriptor;

struct ChildRun {
    double cpuSeconds = 0;
    std::string output;
    bool succeeded = false; // exited with status 0
};

namespace Detail {

inline std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            text.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            return text;
        }
    }
}

inline double seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// Starts the command with stdin from /dev/null and stdout on `output`.
inline pid_t spawn(const std::vector<std::string>& command, int output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    std::vector<char*> arguments;
    for (const std::string& argument : command) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + command[0]);
    }
    return child;
}

} // namespace Detail

// Runs the command (found along PATH when it has no slash) to its end with its stdout
// captured; stderr stays the benchmark's own, so a failing peer is seen.
inline ChildRun runChild(const std::vector<std::string>& command) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const FileDescriptor readEnd(ends[0]);
    pid_t child = 0;
    {
        // Closed here, so the read below sees the end of the output when the child exits.
        const FileDescriptor writeEnd(ends[1]);
        child = Detail::spawn(command, writeEnd.get());
    }
    ChildRun run;
    run.output = Detail::readAll(readEnd.get());
    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.cpuSeconds = Detail::seconds(usage.ru_utime) + Detail::seconds(usage.ru_stime);
    run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

} // namespace BenchChild
