// The real program on an X server of its own: a battle entered from the
// welcome window's "Battle" button, won by clicks on "Attack" and on a
// target for every member, round after round, and left with a key press
// back to the map it was started from.

#include "support/ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using testsupport::ScreenCapture;
using testsupport::Shell;
using testsupport::WaitFor;

// The welcome window's background, right of its check box's line.
constexpr int kWelcomeX = 208;
constexpr int kWelcomeY = 104;
constexpr ScreenCapture::Rgb kWelcome{28, 36, 64};
// The "Battle" button on it, and on the battle screen the first command
// ("Attack"), the first target, and a point of the band along the top: the
// frame's while orders are taken, the message window's black while the
// round is told.
constexpr int kBattleX = 190, kBattleY = 177;
constexpr int kAttackX = 707, kAttackY = 446;
constexpr int kTargetX = 571, kTargetY = 450;
constexpr int kBandX = 780, kBandY = 20;

class BattleProgramTest : public testsupport::GameOnOwnServerTest {
protected:
    ScreenCapture::Rgb Pixel(int x, int y) {
        ScreenCapture screen;
        return screen.Take(root.path(), window) ? screen.At(x, y) : ScreenCapture::Rgb{-1, -1, -1};
    }
    bool WorldShown() { return Near(Pixel(kWelcomeX, kWelcomeY), kWelcome); }
    // The frame's band (dark indigo) shows: an order is wanted.
    bool TakingOrders() {
        const ScreenCapture::Rgb band = Pixel(kBandX, kBandY);
        return band.b > 40 && band.b > band.r + 20;
    }
    void PressKey() {
        Shell("xdotool mousemove --window " + window + " 400 300 keydown space");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Shell("xdotool keyup space");
    }
};

TEST_F(BattleProgramTest, ABattleFromTheWelcomeWindowIsWonWithTheMouseAndLeftWithAKey) {
    testsupport::BackgroundProcess game({VANTREL_BINARY, "-nonetwork", "-skiptitle"}, root.path() / "game");
    ASSERT_TRUE(WaitFor(30.0, [&] { return game.Err().find("Begin primary game loop") != std::string::npos; }))
        << game.Err();
    window = "$(xdotool search --sync --pid " + std::to_string(game.Pid()) + " | tail -1)";
    ASSERT_TRUE(WaitFor(10.0, [&] { return WorldShown(); })) << "the welcome window";

    PressAndRelease(kBattleX, kBattleY);
    ASSERT_TRUE(WaitFor(10.0, [&] { return TakingOrders(); })) << "the battle screen";

    // Round after round every member attacks the first enemy standing; a
    // key pressed while the round is told does nothing until the closing
    // report asks for one, which takes the game back to the map.
    bool back = false;
    for (int step = 0; step < 400 && !back; ++step) {
        if (TakingOrders()) {
            PressAndRelease(kAttackX, kAttackY);
            PressAndRelease(kTargetX, kTargetY);
            continue;
        }
        PressKey();
        back = WaitFor(1.0, [&] { return WorldShown(); });
    }
    ASSERT_TRUE(back) << "the battle never ended";
    // The map came back as it was: no map was loaded again.
    const std::string log = game.Err();
    EXPECT_EQ(log.find("Lua Error"), std::string::npos) << log;
    EXPECT_EQ(log.find("Failed"), std::string::npos) << log;
    EXPECT_EQ(log.find("TransitionToMap:"), std::string::npos) << log;
    game.Stop();
}

}  // namespace
