/*
 * Switches the controlling terminal to single-key input in the constructor and back in the
 * destructor. Both key functions depend on rawMode, which is set only when every step of the
 * switch succeeded.
 */
#include "script/extensions/console/raw-terminal.hpp"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace Nuvra::Script::Extension::Console {

RawTerminal::RawTerminal() : terminal(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (terminal.get() < 0 || tcgetattr(terminal.get(), &saved) != 0) {
        return;
    }
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    // With VMIN 1 and VTIME 0 a read blocks until one byte is there, with no time limit.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // TCSANOW keeps what was typed before, which a flush would throw away.
    rawMode = tcsetattr(terminal.get(), TCSANOW, &raw) == 0;
}

RawTerminal::~RawTerminal() {
    // Without raw mode there is nothing to undo, and saved may never have been filled.
    if (rawMode) {
        tcsetattr(terminal.get(), TCSANOW, &saved);
    }
}

bool RawTerminal::keyWaiting() const {
    if (!rawMode) {
        return false;
    }
    pollfd request{terminal.get(), POLLIN, 0};
    int ready = 0;
    do {
        // A timeout of 0 makes poll answer at once; a signal only repeats the question.
        ready = poll(&request, 1, 0);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (request.revents & POLLIN) != 0;
}

int RawTerminal::readKey() const {
    if (!rawMode) {
        return -1;
    }
    unsigned char key = 0;
    ssize_t count = 0;
    do {
        count = read(terminal.get(), &key, 1);
    } while (count < 0 && errno == EINTR);
    // The int result keeps byte 255 apart from -1.
    return count == 1 ? key : -1;
}

} // namespace Nuvra::Script::Extension::Console
