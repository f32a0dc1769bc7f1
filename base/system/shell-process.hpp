#pragma once

#include <cstdint>

namespace Zelo::Kor::System::Shell {

// Runs a command line split by the command-line rules, without a shell, and waits for it.
// The result is the exit status, 128 + the signal that ended it, or 127 when the program
// cannot be started. The hidden forms connect the standard streams to /dev/null.
std::uint32_t execute(const char* commandLine);
std::uint32_t executeHidden(const char* commandLine);

// The same without waiting: the process id, or 0 when the program cannot be started.
std::uint32_t executeNoWait(const char* commandLine);
std::uint32_t executeHiddenNoWait(const char* commandLine);

// Runs a command through /bin/sh -c and waits; -1 when the shell cannot be started.
int system(const char* command);

// True when no process has the id any more (a child of ours is reaped here).
bool isProcessTerminated(std::uint32_t processId);
// Asks the process to end (SIGTERM), and ends it (SIGKILL) when it has not ended within the
// time-out; a time-out of 0 ends it at once.
void terminateProcess(std::uint32_t processId, std::uint32_t timeoutMilliseconds);

} // namespace Zelo::Kor::System::Shell
