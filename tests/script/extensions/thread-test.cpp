#include "script/extensions/built-in-extensions.hpp"
#include "script/extensions/thread/atomic-cell.hpp"
#include "script/extensions/thread/variable-atomic.hpp"
#include "tests/script/library/library-fixture.hpp"

#include <atomic>
#include <thread>
#include <vector>

namespace ThreadExtensionTest {
namespace {

using namespace LibraryTest;
using Nuvra::Script::Extension::Thread::AtomicCell;
using Nuvra::Script::Extension::Thread::VariableAtomic;

// Many threads take and drop references on one cell at once: the count stays exact, and of
// all the releases only the very last one frees the cell.
TEST(AtomicCell, ReferenceCountIsExactUnderContention) {
    constexpr int threadCount = 8;
    constexpr int rounds = 20000;
    AtomicCell* cell = AtomicCell::newCell();
    std::atomic<int> frees{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < rounds; ++i) {
                cell->acquire();
                cell->setNumber(t);
                if (i % 2 == 0) {
                    cell->setText("text");
                }
                static_cast<void>(cell->get());
                frees += cell->release() ? 1 : 0;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(frees.load(), 0);
    EXPECT_EQ(cell->getReferenceCount(), 1u);
    EXPECT_TRUE(cell->release());
}

// Handles in several threads: every clone counts once, and every handle gives its count back
// once, when it returns to its pool; the pool's teardown at thread exit gives nothing back again.
TEST(AtomicCell, HandlesReleaseTheirCellExactlyOnce) {
    AtomicCell* cell = AtomicCell::newCell();
    constexpr int threadCount = 6;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([cell] {
            Nuvra::Script::Testing::inScriptThread([cell] {
                const TPointer<Variable> kept(VariableAtomic::newVariable(cell));
                for (int i = 0; i < 100; ++i) {
                    const TPointer<Variable> copy(kept->clone(getSymbolList()));
                }
            });
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(cell->getReferenceCount(), 1u);
    EXPECT_TRUE(cell->release());
}

// The host's start-up runs again in every started thread. A start script that starts a thread
// at its top level does so where the executive is not itself a started thread's; in started
// threads that start is refused, so the start-up does not lead to thread after thread.
void registerWithStartScript(ExecutiveX_* executive) {
    Nuvra::Script::Extension::registerBuiltInExtensions(executive);
    executive->compileStringX("Script.requireExtension(\"Thread\");"
                              "var startedAtTop=Thread.newThread(function(){return 'top';});");
}

TEST(ScriptThread, StartUpThatStartsAThreadRunsOnceMore) {
    Testing::inScriptThread([] {
        ASSERT_TRUE(initExecutive(0, nullptr, registerWithStartScript)) << str(getExecutive().errorText);
        const LibraryTest::Run result =
            run("var t=Thread.newThread(function(){return startedAtTop===null;});"
                "t.join();startedAtTop.join();"
                "return startedAtTop.getReturnedValue()+' '+t.getReturnedValue();");
        EXPECT_EQ(result.text(), "top true");
        endExecutive();
    });
}

} // namespace
} // namespace ThreadExtensionTest
