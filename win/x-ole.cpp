#include "win/x-ole.hpp"

#include "base/memory/singleton-process.hpp"
#include "win/native/message-queue.hpp"

namespace Zelo::Win {

XOle::XOle() : initialized(initializeUserInterface() ? 1 : 0) {}

// The toolkit stays up until the process ends; it has no shutdown of its own.
XOle::~XOle() = default;

XOle& XOle::instance() {
    return *Kor::ManagedMemory::TSingletonProcess<XOle>::instance();
}

} // namespace Zelo::Win
