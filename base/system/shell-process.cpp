/*
 * Runs command lines as child processes and ends processes by their id. Most calls split the
 * command line into arguments and start the program directly; only system hands its text to a
 * shell. The waiting calls return an exit code, while the calls without waiting return a process
 * id that the termination functions accept later. A child started without waiting stays a zombie
 * after its end until something waits for it, as those functions do.
 */
#include "base/system/shell-process.hpp"

#include "base/system/command-line.hpp"
#include "base/system/process-spawn.hpp"

#include <chrono>
#include <climits>
#include <csignal>
#include <thread>

namespace Zelo::Kor::System::Shell {

namespace {

pid_t start(const char* commandLine, StandardStreams streams) {
    return spawnProgram(Application::splitArguments(commandLine != nullptr ? commandLine : ""), streams);
}

std::uint32_t run(const char* commandLine, StandardStreams streams) {
    pid_t child = start(commandLine, streams);
    return child < 0 ? exitCodeCannotStart : waitForExitCode(child);
}

std::uint32_t startWithoutWaiting(const char* commandLine, StandardStreams streams) {
    pid_t child = start(commandLine, streams);
    // 0 can stand for failure because no child has that id.
    return child < 0 ? 0 : static_cast<std::uint32_t>(child);
}

// Ids outside 1..INT_MAX would name process groups or every process.
bool isSignallable(std::uint32_t processId) {
    return processId >= 1 && processId <= static_cast<std::uint32_t>(INT_MAX);
}

// Polls every 5 ms against a steady clock, so that changes of the system time do not stretch or
// shorten the wait. The process is checked before the deadline, so one that has already ended
// gives true even with a timeout of 0.
bool waitUntilEnded(pid_t process, std::uint32_t timeoutMilliseconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    while (!hasProcessEnded(process)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

std::uint32_t execute(const char* commandLine) {
    return run(commandLine, StandardStreams::inherit);
}

std::uint32_t executeHidden(const char* commandLine) {
    return run(commandLine, StandardStreams::discard);
}

std::uint32_t executeNoWait(const char* commandLine) {
    return startWithoutWaiting(commandLine, StandardStreams::inherit);
}

std::uint32_t executeHiddenNoWait(const char* commandLine) {
    return startWithoutWaiting(commandLine, StandardStreams::discard);
}

int system(const char* command) {
    pid_t child =
        spawnProgram({"/bin/sh", "-c", command != nullptr ? command : ""}, StandardStreams::inherit);
    // -1 means the shell itself did not start; a command that the shell cannot find gives the
    // shell's own 127 instead.
    return child < 0 ? -1 : static_cast<int>(waitForExitCode(child));
}

bool isProcessTerminated(std::uint32_t processId) {
    // The range test comes first, so the cast cannot overflow. The 0 from a failed start without
    // waiting therefore counts as terminated.
    return !isSignallable(processId) || hasProcessEnded(static_cast<pid_t>(processId));
}

// Asks with SIGTERM first and forces the end with SIGKILL once the timeout has passed. With a
// timeout of 0 SIGKILL follows at once, leaving no time for an orderly exit.
void terminateProcess(std::uint32_t processId, std::uint32_t timeoutMilliseconds) {
    // Besides ended processes this stops ids that kill would take for a group.
    if (isProcessTerminated(processId)) {
        return;
    }
    pid_t process = static_cast<pid_t>(processId);
    kill(process, SIGTERM);
    if (timeoutMilliseconds > 0 && waitUntilEnded(process, timeoutMilliseconds)) {
        return;
    }
    kill(process, SIGKILL);
    // A killed child ends promptly; reap it so that it leaves no zombie behind.
    waitUntilEnded(process, 1000);
}

} // namespace Zelo::Kor::System::Shell
