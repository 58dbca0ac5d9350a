#include "platform/DisplayConnectionLoss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

namespace {

// Only write(2): the handler may run on any thread, while another holds the
// standard streams' locks.
void WriteWhole(int fd, const char* text, size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

}  // namespace

int DisplayConnectionLost(_XDisplay*) {
    // Xlib hands its handler no data of the caller's: whether the line was
    // already written can only live here. The flag is lock-free, so a second
    // thread never waits on anything but the end of the process.
    static std::atomic_flag ending = ATOMIC_FLAG_INIT;
    if (!ending.test_and_set()) {
        WriteWhole(STDERR_FILENO, kDisplayConnectionLostLine, sizeof kDisplayConnectionLostLine - 1);
        ::_exit(1);
    }
    for (;;) ::pause();
}

void EndProcessOnDisplayConnectionLoss() { XSetIOErrorHandler(DisplayConnectionLost); }
