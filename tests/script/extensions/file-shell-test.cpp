// What the script tests cannot reach: a File handed to another thread, whatever the order of
// close, release and the hand-over, and the environment changed by executives in several
// threads at once while children are started.
#include "script/extensions/built-in-extensions.hpp"
#include "script/extensions/file/variable-file.hpp"
#include "script/extensions/shell-find/variable-shell-find.hpp"
#include "tests/base/stream/temporary-folder.hpp"
#include "tests/script/library/library-fixture.hpp"

#include <future>
#include <thread>
#include <vector>

namespace FileShellTest {
namespace {

using namespace LibraryTest;
using Nuvra::Script::Extension::registerBuiltInExtensions;
using Nuvra::Script::Extension::File::VariableFile;

long openDescriptors() {
    const std::filesystem::directory_iterator entries("/proc/self/fd");
    return std::distance(begin(entries), end(entries));
}

// Up to four bytes read through the copy's stream; "" when it has none.
std::string readThrough(VariableFile* file) {
    char bytes[4];
    return std::string(bytes, file->file.read(bytes, sizeof bytes));
}

enum class Order { handOverThenClose, closeThenHandOver, releaseCopyFirst };

// The sending thread opens the file as f with a partner g and reads two bytes; a receiving
// thread clones f while the sender waits, as a script thread would receive it.
void handOver(const std::string& name, Order order, const std::string& received,
              const std::string& leftBehind) {
    inExecutive([&] {
        registerBuiltInExtensions(&getExecutive());
        ASSERT_EQ(run("Script.requireExtension('File'); f = new File(); f.openReadOnly('" + name +
                      "'); g = new File(); g.linkOwner(f); f.read(2); return 1;")
                      .text(),
                  "1");
        if (order == Order::closeThenHandOver) {
            run("f.close();");
        }
        TPointer<Variable> sent = run("return f;").value;
        std::promise<void> cloned;
        std::promise<void> senderDone;
        std::string seen;
        std::thread receiver([&] {
            Nuvra::Script::initScriptMemory();
            TPointer<Variable> copy(sent->clone(getSymbolList()));
            cloned.set_value();
            if (order == Order::releaseCopyFirst) {
                seen = readThrough(static_cast<VariableFile*>(copy.get()));
                copy.reset();
            }
            senderDone.get_future().wait();
            if (copy) {
                seen = readThrough(static_cast<VariableFile*>(copy.get()));
            }
        });
        cloned.get_future().wait();
        EXPECT_EQ(run("return '' + f.read(1) + g.read(1);").text(), leftBehind);
        run("f.close(); g.close(); f = undefined; g = undefined;");
        sent.reset();
        senderDone.set_value();
        receiver.join();
        EXPECT_EQ(seen, received);
    });
}

TEST(FileHandOver, MovesTheStreamAndClosesItOnceInEveryOrder) {
    TemporaryFolder folder;
    const std::string name = folder.write("data", "abcdef");
    const long before = openDescriptors();
    handOver(name, Order::handOverThenClose, "cdef", "undefinedundefined");
    handOver(name, Order::releaseCopyFirst, "cdef", "undefinedundefined");
    handOver(name, Order::closeThenHandOver, "", "undefinedundefined");
    EXPECT_EQ(openDescriptors(), before);
}

// The end of the executive empties the thread's class contexts, which the next executive of
// the thread fills anew.
TEST(ClassExtensions, EndOfTheExecutiveEmptiesTheContexts) {
    using Nuvra::Script::threadSingleton;
    using Nuvra::Script::Extension::File::FileContext;
    using Nuvra::Script::Extension::ShellFind::ShellFindContext;
    Nuvra::Script::Testing::inScriptThread([] {
        for (int executive = 0; executive < 2; ++executive) {
            ASSERT_TRUE(initExecutive(0, nullptr, nullptr));
            registerBuiltInExtensions(&getExecutive());
            EXPECT_EQ(run("Script.requireExtension('Shell'); Script.requireExtension('File');"
                          "var f = new File(), s = new ShellFind('/tmp');"
                          "return File.isFile(f) + ' ' + f.openStdOut() + ' ' + s.isValid() + ' ' + s.name() "
                          "+ ' ' +"
                          " ShellFind.isShellFind(s) + ' ' + (Script.getPrototypeOf(f) === File.prototype);")
                          .text(),
                      "true true true tmp true true")
                << "executive " << executive;
            EXPECT_NE(threadSingleton<FileContext>().prototypeOf(), nullptr);
            EXPECT_NE(threadSingleton<ShellFindContext>().symbol, 0u);
            endExecutive();
            EXPECT_EQ(threadSingleton<FileContext>().prototypeOf(), nullptr);
            EXPECT_EQ(threadSingleton<FileContext>().symbol, 0u);
            EXPECT_EQ(threadSingleton<ShellFindContext>().prototypeOf(), nullptr);
            EXPECT_EQ(threadSingleton<ShellFindContext>().symbol, 0u);
        }
    });
}

// Each thread's executive sets and reads its own variable while the others do the same and
// start children, which copy the environment.
TEST(ShellEnvironment, ThreadsSeeTheirOwnValuesWhileChildrenStart) {
    constexpr int threads = 4;
    std::vector<std::string> results(threads);
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back([i, &results] {
            Nuvra::Script::Testing::inScriptThread([&] {
                ASSERT_TRUE(initExecutive(0, nullptr, nullptr));
                registerBuiltInExtensions(&getExecutive());
                const std::string name = "NUVRA_THREAD_" + std::to_string(i);
                results[i] =
                    run("Script.requireExtension('Shell'); var wrong = 0;"
                        "for (var n = 0; n < 300; n++) {"
                        "  var v = 'v' + n; Shell.setenv('" +
                        name +
                        "', v);"
                        "  if (Shell.getenv('" +
                        name + "') != v || !Shell.isEnv('" + name +
                        "', v)) wrong++;"
                        "  if (n % 30 == 0 && Shell.executeHidden('sh -c \"test \\\\\"$" +
                        name +
                        "\\\\\" = ' + v + '\"') != 0) wrong++;"
                        "}"
                        "Shell.setenv('" +
                        name + "', ''); return wrong + (Shell.getenv('" + name + "') == '' ? '' : ' left');")
                        .text();
                endExecutive();
            });
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    for (int i = 0; i < threads; ++i) {
        EXPECT_EQ(results[i], "0") << "thread " << i;
    }
}

} // namespace
} // namespace FileShellTest
