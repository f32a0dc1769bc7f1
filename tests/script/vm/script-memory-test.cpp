/*
 * Checks how the script runtime enters its pools and singletons into the per-thread cleanup lists,
 * and that a thread can set up a context, run a program with a caught error and tear everything
 * down. Each test runs on a new thread, because the lists belong to the thread and earlier entries
 * would spoil the counts.
 */
#include "script/runtime/vm/script-memory.hpp"

#include "base/memory/memory-pool-active.hpp"
#include "base/memory/singleton-thread.hpp"
#include "base/memory/thread-memory.hpp"
#include "script/runtime/value/variable-vm-function.hpp"
#include "tests/script/vm/program-builder.hpp"

#include <thread>

using namespace VmTest;
using namespace Zelo::Kor::ManagedMemory;

namespace {

std::size_t entriesAt(std::uint32_t level) {
    std::size_t count = 0;
    for (const CleanupEntry* entry = threadMemory.cleanupLists[level]; entry != nullptr;
         entry = entry->next) {
        ++count;
    }
    return count;
}

// Runs the body on a thread of its own, entered into and left from the registry around it.
void onScriptThread(const std::function<void()>& body) {
    // The join keeps the captured body alive until the thread has finished with it.
    std::thread([&] {
        threadMemoryBegin();
        body();
        threadMemoryEnd();
    }).join();
}

} // namespace

TEST(ScriptMemory, RegistrationIsIdempotentAndOrdered) {
    onScriptThread([] {
        initScriptMemory();
        const std::size_t counts[] = {entriesAt(1), entriesAt(2), entriesAt(3)};
        EXPECT_GT(counts[1], 20u);
        EXPECT_EQ(counts[2], 4u);
        // A second call must add nothing, or the same instance would stand in a list twice.
        initScriptMemory();
        EXPECT_EQ(entriesAt(1), counts[0]);
        EXPECT_EQ(entriesAt(2), counts[1]);
        EXPECT_EQ(entriesAt(3), counts[2]);
        // The newest entries are destroyed first: the script function pool among the typed
        // pools, the global object among the singletons.
        EXPECT_EQ(threadMemory.cleanupLists[2]->instance,
                  TMemoryPoolActiveThreadImplement<VariableVmFunction>::threadPool());
        EXPECT_EQ(threadMemory.cleanupLists[3]->instance, TSingletonThread<XGlobalObject>::peek());
    });
}

TEST(ScriptMemory, AThreadThatRanScriptsLeavesNothingBehind) {
    onScriptThread([] {
        initScriptMemory();
        resetScriptContext();
        {
            // The context and the program live in an inner block, so they let go of their values
            // before releaseScriptContext runs.
            TPointer<InstructionContext> context = InstructionContext::newContext();
            context->initSymbols();
            context->pushFunction();
            ProgramBuilder program;
            Label caught;
            program.emit(Op::EnterBlock);
            program.emit(Op::TryMark);
            program.jump(Op::SetCatch, caught);
            program.number(1);
            program.string("thrown");
            program.emit(Op::Throw);
            program.place(caught);
            program.emit(Op::CatchStackTrace);
            // The context only points at the program's list, so the program has to outlive the
            // run.
            context->instructionList = &program.list();
            context->pc = program.first();
            EXPECT_EQ(runLoop(*context), runStateFinished);
            // The throw takes the text and the unwinding drops the 1 below it, so the caught error
            // is the only value left.
            EXPECT_EQ(context->valueStackDepth(), 1u);
        }
        releaseScriptContext();
    });
}
