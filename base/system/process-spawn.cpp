/*
 * Starts child processes with posix_spawn and later finds out how they ended. A start prepares the
 * argument list, the stream actions and the signal attributes, then takes the environment mutex
 * and keeps it while it searches PATH and spawns. The process id it returns is what the two
 * waiting functions take: one blocks and turns the wait status into an exit code, the other polls
 * without blocking and also copes with processes that are not children. A successful wait in
 * either one reaps the child, so its status can be collected only once.
 */
#include "base/system/process-spawn.hpp"

#include "base/stream/scoped-file.hpp"
#include "base/system/shell-environment.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Zelo::Kor::System {

namespace {

bool isExecutableFile(const std::string& path) {
    // stat follows links, so a link to a program counts. The regular-file test is needed because a
    // folder that may be entered passes X_OK too.
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Called with the environment locked, since it reads PATH.
std::string findProgram(const std::string& name) {
    // A name with a "/" is handed back unchecked; if it cannot be run, posix_spawn reports that.
    if (name.find('/') != std::string::npos) {
        return name;
    }
    const char* path = getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // start moves one past each colon and finally to size + 1, which ends the loop: for "/a:/b"
    // (size 5) it takes the values 0, 3 and 6.
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        std::string folder = folders.substr(start, end - start);
        start = end + 1;
        // By convention an empty entry means the current directory, and a relative one depends on
        // it, so both are passed over.
        if (folder.empty() || folder[0] != '/') {
            continue;
        }
        std::string candidate = folder + "/" + name;
        if (isExecutableFile(candidate)) {
            return candidate;
        }
    }
    // Empty means not found; spawnProgram turns it into -1.
    return {};
}

struct FileActionsDestroy {
    void operator()(posix_spawn_file_actions_t* actions) const noexcept {
        posix_spawn_file_actions_destroy(actions);
    }
};
struct AttributesDestroy {
    void operator()(posix_spawnattr_t* attributes) const noexcept { posix_spawnattr_destroy(attributes); }
};

// Own a spawn set-up initialised in place; it is destroyed when the owner goes.
using ScopedFileActions = std::unique_ptr<posix_spawn_file_actions_t, FileActionsDestroy>;
using ScopedAttributes = std::unique_ptr<posix_spawnattr_t, AttributesDestroy>;

// Descriptors other than 0-2 are not inherited; discarded streams read and write /dev/null.
void setUpStreams(posix_spawn_file_actions_t* actions, StandardStreams streams) {
    if (streams == StandardStreams::discard) {
        posix_spawn_file_actions_addopen(actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(actions, 2, "/dev/null", O_WRONLY, 0);
    }
    // File actions run in the child in the order they were added, and starting at 3 leaves the
    // streams set up above open. This also covers descriptors that were opened without
    // close-on-exec.
    posix_spawn_file_actions_addclosefrom_np(actions, 3);
}

// The child starts with no signal blocked and every disposition at its default.
void setUpSignals(posix_spawnattr_t* attributes) {
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    // Blocked and ignored signals survive an exec, so without a reset the child would inherit them
    // from this process.
    posix_spawnattr_setsigmask(attributes, &none);
    posix_spawnattr_setsigdefault(attributes, &all);
    // Without these two flags the sets stored above would have no effect.
    posix_spawnattr_setflags(attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

// A process that has exited but was not yet reaped still accepts signal 0, so its state has to be
// read from /proc. When the state cannot be read, the answer is false.
bool isZombie(pid_t process) {
    char name[64];
    snprintf(name, sizeof name, "/proc/%d/stat", static_cast<int>(process));
    Stream::ScopedFile stat(fopen(name, "re"));
    char line[512];
    if (stat == nullptr || fgets(line, sizeof line, stat.get()) == nullptr) {
        return false;
    }
    // The state follows the last ")", since the command name may hold one.
    const char* end = strrchr(line, ')');
    // In "42 (a) b) Z 1" the last ")" is followed by " Z". Testing end[1] first keeps end[2] from
    // reading past the end of a line that was cut short.
    return end != nullptr && (end[1] == ' ') && (end[2] == 'Z' || end[2] == 'X');
}

} // namespace

pid_t spawnProgram(const std::vector<std::string>& arguments, StandardStreams streams) {
    if (arguments.empty() || arguments[0].empty()) {
        return -1;
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        // The pointers borrow the caller's strings, which outlive the spawn call; the cast only
        // satisfies the signature, as posix_spawn does not change them.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return -1;
    }
    // Ownership begins only after a successful init, so an object that was never initialised is
    // not destroyed.
    const ScopedFileActions actionsOwner(&actions);
    setUpStreams(&actions, streams);
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        return -1;
    }
    const ScopedAttributes attributesOwner(&attributes);
    setUpSignals(&attributes);
    // Held until return, so that the PATH searched and the environ handed to the child belong to
    // the same state of the environment.
    std::lock_guard<std::mutex> lock(Shell::environmentMutex());
    std::string program = findProgram(arguments[0]);
    pid_t child = -1;
    if (program.empty() ||
        posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ) != 0) {
        return -1;
    }
    return child;
}

std::uint32_t waitForExitCode(pid_t child) {
    int status = 0;
    pid_t result;
    // A signal handler may interrupt the wait before the child has ended; only then is it
    // repeated.
    do {
        result = waitpid(child, &status, 0);
    } while (result < 0 && errno == EINTR);
    // This also happens when the child was already reaped elsewhere, since its status is gone by
    // then.
    if (result < 0) {
        return exitCodeCannotStart;
    }
    if (WIFSIGNALED(status)) {
        // A child ended by SIGKILL (9) gives 128 + 9 = 137.
        return 128 + static_cast<std::uint32_t>(WTERMSIG(status));
    }
    return static_cast<std::uint32_t>(WEXITSTATUS(status));
}

bool hasProcessEnded(pid_t process) {
    // Zero and negative ids would make waitpid and kill address process groups or many processes
    // at once.
    if (process <= 0) {
        return true;
    }
    int status = 0;
    // With WNOHANG the result is the id once the child has ended, 0 while it runs, and -1 when it
    // is not a child of this process.
    pid_t result = waitpid(process, &status, WNOHANG);
    if (result == process) {
        return true;
    }
    if (result == 0) {
        return false;
    }
    // Not our child: it runs while it can be signalled and is no zombie.
    return kill(process, 0) != 0 || isZombie(process);
}

} // namespace Zelo::Kor::System
