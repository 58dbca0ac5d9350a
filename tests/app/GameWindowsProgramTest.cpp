// The real program on an X server of its own, played as a player would: the
// title screen, a click into the world, the pause menu with its options
// menu and close buttons, the inventory dragged by its border, a line typed
// into the chat window, and "Exit Game".

#include "support/ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using testsupport::ScreenCapture;
using testsupport::Shell;
using testsupport::WaitFor;

// The frames' corner picture starts with its light rim colour.
constexpr ScreenCapture::Rgb kRim{190, 200, 235};
// The title's moon.
constexpr ScreenCapture::Rgb kMoon{240, 232, 190};
// The input box's text and caret.
constexpr ScreenCapture::Rgb kBoxInk{201, 171, 207};

class GameWindowsProgramTest : public testsupport::GameOnOwnServerTest {
protected:
    // Waits until the pixel of the game window shows (or stops showing) the
    // colour.
    bool PixelBecomes(int x, int y, ScreenCapture::Rgb colour, bool shown = true) {
        return WaitFor(10.0, [&] {
            ScreenCapture screen;
            return screen.Take(root.path(), window) && Near(screen.At(x, y), colour) == shown;
        });
    }
    int BoxInk() {
        ScreenCapture screen;
        if (!screen.Take(root.path(), window)) return -1;
        return screen.Count(0, 582, 600, 18, kBoxInk, 30);
    }
    void Click(int x, int y) {
        Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
              " click 1");
    }
    // A key held across a game tick: the menu keys are read on ticks.
    void Hold(const char* key) {
        Shell(std::string("xdotool keydown ") + key);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Shell(std::string("xdotool keyup ") + key);
    }
};

TEST_F(GameWindowsProgramTest, TitleMenusInventoryAndChatAnswerThePlayer) {
    testsupport::BackgroundProcess game({VANTREL_BINARY, "-nonetwork"}, root.path() / "game");
    ASSERT_TRUE(WaitFor(30.0, [&] { return game.Err().find("Begin primary game loop") != std::string::npos; }))
        << game.Err();
    window = "$(xdotool search --sync --pid " + std::to_string(game.Pid()) + " | tail -1)";

    // The title screen, and a click anywhere on it enters the world.
    EXPECT_NE(game.Err().find("Building TitleScreen - Done\n"), std::string::npos) << game.Err();
    ASSERT_TRUE(PixelBecomes(680, 90, kMoon)) << "the title screen's moon";
    Click(100, 520);
    ASSERT_TRUE(PixelBecomes(680, 90, kMoon, false)) << "still on the title screen";
    // Keys count again once the transition has entered the map.
    ASSERT_TRUE(WaitFor(10.0, [&] { return game.Err().find("TransitionToMap:") != std::string::npos; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // ESC opens the pause menu (W/2 - 100, H/2 - 150).
    Shell("xdotool mousemove --window " + window + " 700 300");
    Hold("Escape");
    ASSERT_TRUE(PixelBecomes(300, 150, kRim)) << game.Err();
    EXPECT_NE(game.Err().find("size of menu stack: 1\n"), std::string::npos);
    // "Options" opens the options menu in its place; its close button goes
    // back to the pause menu, whose own close button closes it.
    Click(345, 192);
    EXPECT_TRUE(PixelBecomes(200, 80, kRim)) << "the options menu";
    Click(248, 368);
    EXPECT_TRUE(PixelBecomes(200, 80, kRim, false)) << "the options menu stayed";
    EXPECT_TRUE(PixelBecomes(300, 150, kRim)) << "the pause menu came back";
    Click(345, 423);
    EXPECT_TRUE(PixelBecomes(300, 150, kRim, false)) << "the pause menu stayed";

    // I shows the inventory at the top left; it is dragged by its border.
    Shell("xdotool mousemove --window " + window + " 700 300");
    Hold("i");
    ASSERT_TRUE(PixelBecomes(0, 0, kRim)) << "the inventory";
    Shell("xdotool mousemove --window " + window + " 200 3 mousedown 1");
    for (int step = 1; step <= 10; ++step) {
        Shell("xdotool mousemove --window " + window + " " + std::to_string(200 + 15 * step) + " " +
              std::to_string(3 + 12 * step));
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    Shell("xdotool mouseup 1");
    EXPECT_TRUE(PixelBecomes(150, 120, kRim)) << "the inventory did not follow the drag";
    EXPECT_TRUE(PixelBecomes(0, 0, kRim, false));
    Hold("i");
    EXPECT_TRUE(PixelBecomes(150, 120, kRim, false)) << "the inventory stayed";

    // ENTER focuses the chat box, the typed line shows in it, and ENTER
    // takes it (offline, nothing is sent) and leaves the box.
    Shell("xdotool mousemove --window " + window + " 700 300");
    Hold("Return");
    Shell("xdotool type --delay 30 'hi there'");
    EXPECT_TRUE(WaitFor(5.0, [&] { return BoxInk() > 60; })) << BoxInk();
    Hold("Return");
    EXPECT_TRUE(WaitFor(5.0, [&] { return BoxInk() == 0; })) << BoxInk();

    // "Exit Game" in the pause menu ends the program.
    Hold("Escape");
    ASSERT_TRUE(PixelBecomes(300, 150, kRim));
    Click(357, 221);
    EXPECT_TRUE(game.Wait(15.0)) << game.Err();
    EXPECT_EQ(game.ExitCode(), 0) << game.Err();
    const std::string log = game.Err();
    EXPECT_NE(log.find("quit game"), std::string::npos) << log;
    EXPECT_EQ(log.find("Lua Error"), std::string::npos) << log;
}

}  // namespace
