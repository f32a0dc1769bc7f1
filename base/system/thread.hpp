#pragma once

#include "base/memory/managed-object.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Zelo::Kor::System {

// Runs one procedure with one argument on a new operating-system thread, entered into the
// per-thread memory registry around the procedure, so everything the procedure leaves in its
// pools and thread singletons is destroyed when it returns. Only the creating thread starts,
// joins and destroys the object; destroying it joins.
class Thread : public ManagedMemory::Object {
public:
    using Procedure = void (*)(void* argument);

    Thread();
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Joins a previous run, then starts the procedure; false when no thread could be created.
    // The procedure must not let an exception escape. A stack size of 0 takes the platform's
    // default, which follows the process's stack limit.
    bool start(Procedure procedure, void* argument, std::size_t stackSize = 0);
    // Waits without limit for a held thread and releases it; nothing when none is held.
    void join();
    // A thread was started and not joined yet.
    bool isHeld() const;
    // Non-zero from the start until the procedure has returned.
    std::uint32_t getThreadId() const;

private:
    struct Record;
    // The start routine of every library thread: enter, run the procedure, leave, mark ended.
    static void threadProcedure(Record* record);

    std::unique_ptr<Record> impl;
};

} // namespace Zelo::Kor::System
