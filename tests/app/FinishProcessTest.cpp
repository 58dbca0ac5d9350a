// The program's last step: whatever was written before it still reaches its
// file, and the exit code is the one given, whether the process ends there or
// (in sanitizer builds) returns to end the ordinary way.

#include "app/Engine.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

TEST(FinishProcessTest, WrittenOutputIsKeptAndTheCodeIsTheExitStatus) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        // A pipe is fully buffered: the line waits in the buffer.
        std::printf("written before the end");
        std::_Exit(FinishProcess(3) == 3 ? (std::fflush(nullptr), 3) : 99);
    }
    ::close(pipeEnds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(out, "written before the end");
}

}  // namespace
