#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace Zelo::Kor::System {

// What a program that cannot be started reports, as shells do.
inline constexpr std::uint32_t exitCodeCannotStart = 127;

enum class StandardStreams { inherit, discard };

// Starts a program without a shell: a name without "/" is looked up along the absolute
// folders of PATH only, never in the current directory. Returns the process id, or -1.
pid_t spawnProgram(const std::vector<std::string>& arguments, StandardStreams streams);

// Waits for a child and gives its exit status, or 128 + the signal that ended it.
std::uint32_t waitForExitCode(pid_t child);

// True when the process has ended (a child of ours is reaped here) or cannot be seen.
bool hasProcessEnded(pid_t process);

} // namespace Zelo::Kor::System
