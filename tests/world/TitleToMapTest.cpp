// The real program on an X server of its own: a click on the title screen
// fades into the demo game's first map.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using testsupport::Shell;
using testsupport::WaitFor;

namespace fs = std::filesystem;

TEST(TitleToMap, AClickOnTheTitleScreenEntersTheFirstMap) {
    if (!testsupport::HasXDisplay()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    if (!Shell("command -v xdotool >/dev/null")) GTEST_SKIP() << "xdotool is not installed";

    // The click must reach this game's window and no other test's.
    testsupport::PrivateXServer xserver;
    ASSERT_TRUE(xserver.Started()) << "Xvfb could not be started";

    // A copy of the game folder keeps the working files apart from other
    // tests that run the demo game at the same time.
    testsupport::TempDir root;
    const fs::path folder = root.path() / "game";
    testsupport::CopyGameFolder(folder);

    testsupport::BackgroundProcess game({VANTREL_BINARY, "-nonetwork"}, folder);
    ASSERT_TRUE(WaitFor(30.0, [&] { return game.Err().find("Begin primary game loop") != std::string::npos; }))
        << game.Err();
    const std::string window = "$(xdotool search --sync --pid " + std::to_string(game.Pid()) + " | tail -1)";

    // A click anywhere on the title screen starts the game.
    constexpr const char* kEntered = "TransitionToMap:  Warning, Entity mode set but no string specified";
    const bool entered = WaitFor(20.0, [&] {
        Shell("timeout 5 xdotool mousemove --window " + window + " 100 520 click 1");
        return WaitFor(1.0, [&] { return game.Err().find(kEntered) != std::string::npos; });
    });
    EXPECT_TRUE(entered) << game.Err();

    EXPECT_TRUE(testsupport::CloseGameWindowOf(game.Pid()));
    EXPECT_TRUE(game.Wait(15.0));
    EXPECT_EQ(game.ExitCode(), 0) << game.Err();

    const std::string log = game.Err();
    // The first map is the demo's own: it loads without a failure, and the
    // title screen's request had no entity to stand on.
    EXPECT_EQ(log.find("Failed to find file"), std::string::npos) << log;
    EXPECT_EQ(log.find("map target was NULL"), std::string::npos) << log;
    EXPECT_EQ(log.find("Lua Error"), std::string::npos) << log;
    EXPECT_NE(log.find("Begin destruction sequence"), std::string::npos) << log;
}

}  // namespace
