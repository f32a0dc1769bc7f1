// Script work that could take the machine's memory, run in a child process whose address space
// is capped a little above what the test process uses: it must end normally, within the cap.

#include "library-fixture.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace LibraryTest;

namespace {

struct BoundedRun {
    bool exited = false; // false: ended by a signal
    std::string text;    // the script's returned text, or what stopped it
};

std::uint64_t addressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

BoundedRun runWithin(const std::string& source, std::uint64_t headroom) {
    int channel[2];
    if (pipe(channel) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    const rlim_t cap = addressSpaceInUse() + headroom;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        rlimit limit{cap, cap};
        setrlimit(RLIMIT_AS, &limit);
        // The child's only thread runs the script: no thread of its own, whose arena and stack
        // would take much of the cap.
        std::string text = "initialisation failed";
        if (initExecutive(0, nullptr, nullptr)) {
            text = run(source).text();
        }
        const ssize_t written = write(channel[1], text.data(), text.size());
        _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    close(channel[1]);
    BoundedRun result;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) {
        result.text.append(buffer, static_cast<std::size_t>(n));
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.exited = WIFEXITED(status);
    return result;
}

constexpr std::uint64_t megabytes = std::uint64_t{1} << 20;

} // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SKIP_UNDER_SANITIZERS() GTEST_SKIP() << "the sanitizers reserve more address space than a cap allows"
#else
#define SKIP_UNDER_SANITIZERS()
#endif

// A store far past the end makes the page it lands in, not every page below it.
TEST(MemoryBounds, StoresFarPastTheEndTakeLittleMemory) {
    SKIP_UNDER_SANITIZERS();
    const BoundedRun run =
        runWithin("var a = []; a[100000000] = 1; a[4294967294] = 2; var b = [7]; b[3000000000] = 8;"
                  "delete b[0];"
                  "return a.length + ' ' + a[100000000] + ' ' + a[4294967294] + ' ' + a[5] + ' ' +"
                  " a.length + ' ' + b.length + ' ' + b[2999999999] + ' ' + b[0];",
                  256 * megabytes);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.text, "4294967295 1 2 undefined 4294967295 3000000000 8 undefined");
}

// Text run by Script.execute or an include and left by a top-level return, a throw or a tail call
// goes from the program like text that runs to its end: repeating it keeps memory flat.
TEST(MemoryBounds, ExecutedAndIncludedTextLeftEarlyIsFreed) {
    SKIP_UNDER_SANITIZERS();
    // About 1 KB of source, which compiled takes some 70 KB: a few thousand copies kept would pass
    // the cap.
    std::string text = "var x = 0;";
    int steps = 0;
    for (; text.size() < 1000; ++steps) {
        text += " x = x + 1;";
    }
    // Named by the process, so that suites of other build trees running at once never share it.
    const std::string file = testing::TempDir() + "memory-bounds-return-" + std::to_string(getpid()) + ".js";
    std::ofstream(file) << text << " if (arguments[0]) { throw 'left'; } return x;";
    const std::string loop = "for (var i = 0; i < 3000; i++) ";
    const BoundedRun run = runWithin("var text = '" + text + " return x;'; var s = 0;" + loop +
                                         "{ s += Script.execute(text); }" + loop + "{ s += Script.include('" +
                                         file + "', [false]); }" + loop + "{ try { Script.include('" + file +
                                         "', [true]); } catch (e) { s++; } }"
                                         "var n = 200000;"
                                         "function chain() { n--; if (n == 0) { return 'done'; } return "
                                         "Script.execute('return chain();'); }"
                                         "return s + ' ' + chain();",
                                     256 * megabytes);
    std::remove(file.c_str());
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.text, std::to_string(2 * 3000 * steps + 3000) + " done");
}

// Allocation failure in script work is the script error "out of memory", which a catch sees; no
// release on the way out allocates, and the process never dies of a signal.
TEST(MemoryBounds, RunningOutOfMemoryIsACatchableError) {
    SKIP_UNDER_SANITIZERS();
    const char* const cases[][2] = {
        {"var a = []; for (var i = 0; ; i++) { a[a.length] = 'x' + i; }", "a push loop"},
        {"var a = []; for (var i = 0; ; i++) { a[a.length] = {v: [i]}; }", "a loop making objects"},
        {"var s = 'x'; for (var i = 0; i < 64; i++) { s = s + s; }",
         "a string doubled past the largest length"},
        {"var a = []; for (var i = 0; ; i++) { a[a.length] = Script.execute('return [' + i + '];'); }",
         "texts executed"},
    };
    for (const auto& [work, what] : cases) {
        const BoundedRun run = runWithin(std::string("var a = null; var s = null; var message = 'nothing';"
                                                     "try { ") +
                                             work +
                                             " } catch (e) { a = null; s = null; message = e.message; }"
                                             "return message + ', then ' + Script.execute('return 6 * 7;');",
                                         64 * megabytes);
        EXPECT_TRUE(run.exited) << what;
        EXPECT_EQ(run.text, "out of memory, then 42") << what;
    }
}
