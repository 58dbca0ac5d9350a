// A broken connection to the X server ends the process at once with one line
// and status 1, also when two connections find it at the same moment on two
// threads, as Allegro's drawing and event connections do.

#include "platform/DisplayConnectionLoss.h"
#include "support/TestSupport.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// Reads one connection's events until it breaks.
[[noreturn]] void ReadEventsForEver(Display* display) {
    XEvent event;
    for (;;) XNextEvent(display, &event);
}

// The child's part: two connections, each read on a thread of its own; one
// byte on `readyFd` once both are open.
[[noreturn]] void ListenOnTwoConnections(int readyFd) {
    EndProcessOnDisplayConnectionLoss();
    Display* first = XOpenDisplay(nullptr);
    Display* second = XOpenDisplay(nullptr);
    if (first == nullptr || second == nullptr) ::_exit(90);
    std::thread secondReader(ReadEventsForEver, second);
    secondReader.detach();
    [[maybe_unused]] const ssize_t written = ::write(readyFd, "r", 1);
    ReadEventsForEver(first);
}

struct ChildEnd {
    bool ended = false;
    int status = 0;
    std::string err;
};

// Starts the listening child on the test's own server, stops the server with
// the signal once the child listens, and collects how the child ended.
ChildEnd StopServerUnderListeningChild(testsupport::PrivateXServer& server, int signal) {
    int ready[2];
    int errPipe[2];
    if (::pipe(ready) != 0 || ::pipe(errPipe) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        ::close(errPipe[0]);
        ::dup2(errPipe[1], STDERR_FILENO);
        ListenOnTwoConnections(ready[1]);
    }
    ::close(ready[1]);
    ::close(errPipe[1]);
    ChildEnd end;
    char byte = 0;
    const bool listening = child > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (listening) server.Stop(signal);
    if (child > 0) {
        end.ended = testsupport::WaitFor(20.0, [&] { return ::waitpid(child, &end.status, WNOHANG) == child; });
        if (!end.ended) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &end.status, 0);
        }
    }
    char buffer[512];
    for (ssize_t n; (n = ::read(errPipe[0], buffer, sizeof buffer)) > 0;) end.err.append(buffer, static_cast<size_t>(n));
    ::close(errPipe[0]);
    return end;
}

TEST(DisplayConnectionLossTest, ServerGoneUnderTwoReadingThreadsEndsWithOneLineAndStatusOne) {
    // Each round races the two threads anew; the server goes both ways a
    // session can end it.
    for (const int signal : {SIGTERM, SIGKILL, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGKILL");
        testsupport::PrivateXServer server;
        ASSERT_TRUE(server.Started()) << "Xvfb could not be started";
        const ChildEnd end = StopServerUnderListeningChild(server, signal);
        ASSERT_TRUE(end.ended) << "the process went on after its display went away; it wrote: " << end.err;
        ASSERT_TRUE(WIFEXITED(end.status)) << "ended by signal " << WTERMSIG(end.status) << "; it wrote: " << end.err;
        EXPECT_EQ(WEXITSTATUS(end.status), 1) << end.err;
        EXPECT_EQ(end.err, kDisplayConnectionLostLine);
    }
}

}  // namespace
