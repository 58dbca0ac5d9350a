// The real program, started from a temporary game folder under the test's X
// display (xvfb-run), read through its standard error.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// True when `expected` appears in `lines` in this order (other lines may
// stand between them: later subsystems add their own).
::testing::AssertionResult ContainsInOrder(const std::vector<std::string>& lines,
                                           const std::vector<std::string>& expected) {
    size_t next = 0;
    for (const std::string& line : lines) {
        if (next < expected.size() && line.rfind(expected[next], 0) == 0) ++next;
    }
    if (next == expected.size()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "missing in order: \"" << expected[next] << "\"";
}

void CloseGameWindow(int pid) { EXPECT_TRUE(testsupport::CloseGameWindowOf(pid)) << "the game window did not appear"; }

class WholeProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::HasXDisplay()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    }
    testsupport::TempDir folder;
};

TEST_F(WholeProgramTest, FailedDisplayEndsCleanlyWithStatusZero) {
    const auto result = testsupport::RunProcess({VANTREL_BINARY, "-w", "0", "-nonetwork"}, folder.path(), 30.0);
    ASSERT_FALSE(result.timedOut) << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(ContainsInOrder(testsupport::Lines(result.err),
                                {"Received the following command line arguments:", "Width set to:0",
                                 "Set Local Path to ", "== Begin Init ==", "Display of size 0 by 600 failed to create.",
                                 "With no display, the program will now exit", " Done",
                                 "Initialization Sequence completed!  Took ", "test", "Begin primary game loop",
                                 "Begin destruction sequence", "Cleaning memory - Done"}))
        << result.err;
}

TEST_F(WholeProgramTest, WindowCloseEndsTheProgramAndRemovesTheWorkingFile) {
    folder.Write("ActiveChunks.pcf", "left over from an earlier run");
    const auto result = testsupport::RunProcess({VANTREL_BINARY, "-nonetwork"}, folder.path(), 60.0, CloseGameWindow);
    ASSERT_FALSE(result.timedOut) << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(ContainsInOrder(testsupport::Lines(result.err),
                                {"== Begin Init ==", "Initialization Sequence completed!  Took ",
                                 "Begin primary game loop", "Begin destruction sequence", "Cleaning memory - Done"}))
        << result.err;
    EXPECT_EQ(result.err.find("failed to create"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "ActiveChunks.pcf"));
}

TEST_F(WholeProgramTest, DemoGameStartsWithoutAWarning) {
    // The demo game's start-up scripts file every resource and build their
    // windows; any failure or warning line means broken content.
    // In a copy of its own: other tests run games from copies of the same
    // folder at the same time.
    testsupport::CopyGameFolder(folder.path() / "game");
    const auto result =
        testsupport::RunProcess({VANTREL_BINARY, "-nonetwork"}, folder.path() / "game", 60.0, CloseGameWindow);
    ASSERT_FALSE(result.timedOut) << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    for (const std::string& line : testsupport::Lines(result.err)) {
        for (const char* bad : {"Failed", "Warning", "Lua Error", "Severe error"}) {
            EXPECT_EQ(line.find(bad), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(ContainsInOrder(testsupport::Lines(result.err),
                                {"Initialization Sequence completed!  Took ", "Begin destruction sequence"}))
        << result.err;
}

}  // namespace
