#include "script/extensions/console/raw-terminal.hpp"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace Nuvra::Script::Extension::Console {

RawTerminal::RawTerminal() {
    const int opened = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (opened < 0) {
        return;
    }
    termios raw{};
    if (tcgetattr(opened, &saved) != 0) {
        close(opened);
        return;
    }
    raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // TCSANOW keeps what was typed before, which a flush would throw away.
    if (tcsetattr(opened, TCSANOW, &raw) != 0) {
        close(opened);
        return;
    }
    descriptor = opened;
}

RawTerminal::~RawTerminal() {
    if (descriptor < 0) {
        return;
    }
    tcsetattr(descriptor, TCSANOW, &saved);
    close(descriptor);
}

bool RawTerminal::keyWaiting() const {
    if (descriptor < 0) {
        return false;
    }
    pollfd request{descriptor, POLLIN, 0};
    int ready = 0;
    do {
        ready = poll(&request, 1, 0);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (request.revents & POLLIN) != 0;
}

int RawTerminal::readKey() const {
    if (descriptor < 0) {
        return -1;
    }
    unsigned char key = 0;
    ssize_t count = 0;
    do {
        count = read(descriptor, &key, 1);
    } while (count < 0 && errno == EINTR);
    return count == 1 ? key : -1;
}

} // namespace Nuvra::Script::Extension::Console
