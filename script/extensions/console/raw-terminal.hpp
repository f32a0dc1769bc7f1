#pragma once

#include "base/system/file-descriptor.hpp"

#include <termios.h>

namespace Nuvra::Script::Extension::Console {

// The controlling terminal in non-canonical mode without echo, for the life of the object:
// single keys arrive as they are pressed, and the terminal's own mode comes back afterwards.
// Without a terminal the object is closed and reports no key.
class RawTerminal {
public:
    RawTerminal();
    ~RawTerminal();
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;

    bool isOpen() const { return rawMode; }
    // A key press is waiting; never waits.
    bool keyWaiting() const;
    // Waits for a key press and gives its byte; -1 when the terminal gives none.
    int readKey() const;

private:
    Zelo::Kor::System::FileDescriptor terminal;
    termios saved{};
    bool rawMode = false;
};

} // namespace Nuvra::Script::Extension::Console
