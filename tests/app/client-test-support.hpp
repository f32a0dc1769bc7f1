#pragma once

// What the client's tests share: a private copy of the executable with a repository of the
// test's own scripts, made with the build's key, and child processes that end with the test.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Tavrin::Testing {

using namespace std::chrono_literals;

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Everything a command prints, bytes of any value included.
inline std::string commandBytes(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, count);
    }
    pclose(pipe);
    return output;
}

// The status service's port is fixed, so runs of the client's tests on one machine, whatever
// their display, take turns for it.
class ServicePortLock {
public:
    ServicePortLock() {
        descriptor = open("/tmp/tavrin-status-service-10001.lock", O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (descriptor >= 0) {
            flock(descriptor, LOCK_EX);
        }
    }
    ~ServicePortLock() {
        if (descriptor >= 0) {
            close(descriptor);
        }
    }
    ServicePortLock(const ServicePortLock&) = delete;
    ServicePortLock& operator=(const ServicePortLock&) = delete;

private:
    int descriptor = -1;
};

// A started program; the destructor kills it if it is still running.
class Child {
public:
    explicit Child(const std::vector<std::string>& arguments,
                   const std::filesystem::path& directory = std::filesystem::current_path()) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (pid > 0 && !exitCode) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid > 0; }

    // The exit code once the program has ended within the limit.
    std::optional<int> wait(std::chrono::milliseconds limit = 30s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!exitCode && pid > 0) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            } else if (std::chrono::steady_clock::now() > deadline) {
                return std::nullopt;
            } else {
                std::this_thread::sleep_for(20ms);
            }
        }
        return exitCode;
    }

private:
    pid_t pid = -1;
    std::optional<int> exitCode;
};

// A folder of the test's own holding a copy of the client and its repository. Start scripts are
// made with the build's key, so the copy runs them as it runs its own.
class ClientFolder {
public:
    ClientFolder() {
        // Under the sanitizers, the clients it starts leave the browser libraries' caches alone.
        setenv("LSAN_OPTIONS", "suppressions=" TAVRIN_FIXTURES "/app/leak-suppressions.txt", 1);
        char pattern[] = "/tmp/tavrin-client-XXXXXX";
        folder = mkdtemp(pattern);
        std::filesystem::copy_file(TAVRIN_CLIENT, folder / "tavrin");
        std::filesystem::create_directory(folder / "repository");
    }
    ~ClientFolder() { std::filesystem::remove_all(folder); }
    ClientFolder(const ClientFolder&) = delete;
    ClientFolder& operator=(const ClientFolder&) = delete;

    // Enciphers and signs `source` as the repository script `name`.
    bool addScript(const std::string& name, const std::string& source,
                   const char* key = TAVRIN_REPOSITORY_KEY) {
        writeFile(folder / "source.js", source);
        Child tool({TAVRIN_REPOSITORY_TOOL, "pack", key, (folder / "source.js").string(), name,
                    (folder / "repository").string()});
        return tool.wait() == 0;
    }

    std::filesystem::path path(const std::string& name) const { return folder / name; }
    std::string executable() const { return (folder / "tavrin").string(); }

private:
    std::filesystem::path folder;
};

} // namespace Tavrin::Testing
