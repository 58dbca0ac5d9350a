// The whole demo game in one run, the way a new player meets it, on an X
// server of its own and through real input: the title screen, the first
// map (walking, running, jumping, the ball bucked from the sand square), a
// conversation with Oswin through two branches, the pause and options
// menus, the inventory, the welcome window folded and opened, a chat line
// to a second client through the relay and back to its sender, the doorway
// to the meadow, its roaming enemy and the battle it starts, the chunked
// fields walked while they stream in, the cottage's stairs down into the
// cellar and back, the path's western end, a generated cave, the shooter
// and back, and the window manager's close.
//
// Every stop leaves a screen capture in a folder that a failed run keeps
// (its path is printed); standard error must hold no failure, warning or
// script error that the tour did not provoke on purpose.

#include "support/ProgramTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::BackgroundProcess;
using testsupport::ScreenCapture;
using testsupport::Shell;
using testsupport::WaitFor;

namespace fs = std::filesystem;

// The sanitizer build is several times slower, and ctest runs other tests
// beside this one: every wait is on a condition, with room to spare.
constexpr double kStart = 180.0;
constexpr double kLong = 90.0;
constexpr double kShort = 30.0;

// Colours the stops are told by.
constexpr ScreenCapture::Rgb kMoon{240, 232, 190};      // the title's moon
constexpr ScreenCapture::Rgb kDusk{34, 38, 78};         // DebugRoom's sky
constexpr ScreenCapture::Rgb kWelcome{28, 36, 64};      // the welcome window
constexpr ScreenCapture::Rgb kRim{190, 200, 235};       // the frames' corner
constexpr ScreenCapture::Rgb kBoxInk{201, 171, 207};    // an input box's text
constexpr ScreenCapture::Rgb kBallCream{240, 228, 182};  // the ball's pale segments
constexpr ScreenCapture::Rgb kBallRed{170, 42, 37};      // and its red ones
constexpr const char* kOswinSkin = "232,192,152";       // Oswin's cheek

// The welcome window, top left: a point of its background below its title
// line, and its buttons.
constexpr int kWelcomeX = 208, kWelcomeY = 104;
constexpr int kFoldX = 235, kFoldY = 27;
constexpr int kShooterX = 76, kShooterY = 177;
constexpr int kFieldsX = 76, kFieldsY = 204;
constexpr int kCaveX = 190, kCaveY = 204;

// Lines the tour provokes on purpose: the title screen's entry into the
// first map names no entity to stand on.
const std::vector<std::string> kExpectedWarnings = {
    "TransitionToMap:  Warning, Entity mode set but no string specified",
};

bool IsBadLine(const std::string& line) {
    for (const std::string& expected : kExpectedWarnings) {
        if (line.find(expected) != std::string::npos) return false;
    }
    for (const char* word : {"Failed", "Warning", "Severe", "Lua Error", "ERROR: AddressSanitizer",
                             "runtime error:", "LeakSanitizer"}) {
        if (line.find(word) != std::string::npos) return true;
    }
    return false;
}

std::string BadLines(const std::string& log) {
    std::string bad;
    for (const std::string& line : testsupport::Lines(log)) {
        if (IsBadLine(line)) bad += line + "\n";
    }
    return bad;
}

std::string WindowOf(int pid) { return "$(xdotool search --sync --pid " + std::to_string(pid) + " | tail -1)"; }

class TourProgramTest : public testsupport::GameOnOwnServerTest {
protected:
    void SetUp() override {
        GameOnOwnServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        char pattern[] = "/tmp/vantrel-tour-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        shots_ = pattern;
        fs::copy(VANTREL_GAME_DIR, root.path() / "second", fs::copy_options::recursive);
    }
    void TearDown() override {
        if (shots_.empty()) return;
        if (HasFailure()) {
            std::printf("The tour's screen captures are kept in %s\n", shots_.c_str());
        } else {
            std::error_code ignored;
            fs::remove_all(shots_, ignored);
        }
    }

    // A capture of the game window, also kept as the stop's picture.
    void Shot(const std::string& stop) {
        ++shotCount_;
        const std::string number = (shotCount_ < 10 ? "0" : "") + std::to_string(shotCount_) + "-";
        Shell("import -window root '" + (shots_ / (number + stop + ".png")).string() + "' 2>/dev/null");
    }
    bool Take(ScreenCapture& screen) { return screen.Take(root.path(), window); }
    ScreenCapture::Rgb Pixel(int x, int y) {
        ScreenCapture screen;
        return Take(screen) ? screen.At(x, y) : ScreenCapture::Rgb{-1, -1, -1};
    }
    bool Shows(int x, int y, ScreenCapture::Rgb colour) { return Near(Pixel(x, y), colour); }
    bool PixelBecomes(int x, int y, ScreenCapture::Rgb colour, bool shown = true, double seconds = kShort) {
        return WaitFor(seconds, [&] { return Shows(x, y, colour) == shown; });
    }
    // The screen's rectangle as text: two captures differ when the picture moved.
    std::string Region(int x, int y, int w, int h) {
        ScreenCapture screen;
        std::string pixels;
        if (!Take(screen)) return pixels;
        for (int row = y; row < y + h; row += 4) {
            for (int column = x; column < x + w; column += 4) {
                const ScreenCapture::Rgb p = screen.At(column, row);
                pixels += static_cast<char>(p.r);
                pixels += static_cast<char>(p.g);
                pixels += static_cast<char>(p.b);
            }
        }
        return pixels;
    }
    // The map's part of the screen, right of the welcome window and above the chat.
    std::string MapView() { return Region(270, 0, 530, 390); }
    // The top right of the map's part: in the flat maps the view there moves
    // whenever the player does, and the player's figure is never there.
    std::string FarCorner() { return Region(600, 0, 200, 200); }
    // The ball in the map's part: the 24 by 24 square with the most of its
    // pale segments among its red ones (no other thing in the room has that
    // pale); x -1 when none is in view.
    struct Square {
        int x = -1, y = -1, cream = 0;
    };
    Square FindBall() {
        ScreenCapture screen;
        Square best;
        if (!Take(screen)) return best;
        for (int y = 0; y + 24 <= 390; y += 4) {
            for (int x = 270; x + 24 <= 800; x += 4) {
                const int cream = screen.Count(x, y, 24, 24, kBallCream, 16);
                if (cream > best.cream && screen.Count(x, y, 24, 24, kBallRed, 30) >= 20) best = {x, y, cream};
            }
        }
        return best.cream >= 15 ? best : Square{};
    }
    int BallCreamAt(const Square& square) {
        ScreenCapture screen;
        return Take(screen) ? screen.Count(square.x, square.y, 24, 24, kBallCream, 16) : -1;
    }

    void Move(int x, int y) {
        Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
    }
    // Keys held together for a while (at least across a game tick).
    void Hold(const std::string& keys, int milliseconds = 100) {
        std::string down, up;
        for (const std::string& key : testsupport::Lines(keys)) {
            down += " keydown " + key;
            up += " keyup " + key;
        }
        Shell("xdotool" + down);
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        Shell("xdotool" + up);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Keys held a little at a time until the condition holds.
    bool WalkUntil(const std::string& keys, double seconds, const std::function<bool()>& arrived) {
        return WaitFor(seconds, [&] {
            Hold(keys, 300);
            return arrived();
        });
    }
    // The keys held a little at a time until the far corner of a flat map's
    // view stops moving twice running: the player has walked into something.
    bool WalkUntilStill(const std::string& keys, double seconds) {
        std::string last = FarCorner();
        int still = 0;
        return WaitFor(seconds, [&] {
            Hold(keys, 300);
            const std::string now = FarCorner();
            still = now == last ? still + 1 : 0;
            last = now;
            return still >= 2;
        });
    }
    bool LogHas(const BackgroundProcess& game, const std::string& text) {
        return game.Err().find(text) != std::string::npos;
    }
    bool OswinTalks() { return Pixel(75, 480).r >= 0 && Near(Pixel(75, 480), {232, 192, 152}, 2); }
    bool InDebugRoom() { return Shows(790, 10, kDusk); }
    bool MapShown() { return Shows(kWelcomeX, kWelcomeY, kWelcome); }
    // The cellar's picture is edged with dark earth, which the fields never
    // show; its top edge is in view while the player walks from its arrival
    // to its stairs up.
    bool InCellar() { return Shows(790, 4, {40, 36, 58}); }
    // The battle screen's party panel at the left.
    bool InBattle() { return Shows(20, 150, {237, 227, 198}); }
    // A battle won with the mouse: every member attacks the first enemy
    // standing; a key after the closing report returns to the map.
    bool WinBattle() {
        const auto takingOrders = [&] {
            const ScreenCapture::Rgb band = Pixel(780, 20);
            return band.b > 40 && band.b > band.r + 20;
        };
        for (int step = 0; step < 600; ++step) {
            if (takingOrders()) {
                PressAndRelease(707, 446);
                PressAndRelease(571, 450);
                continue;
            }
            Move(400, 300);
            Hold("space");
            if (WaitFor(1.0, [&] { return MapShown(); })) return true;
        }
        return false;
    }

    fs::path shots_;
    int shotCount_ = 0;
};

// The loopback address of this run's relay: the clients reach the game
// server on a fixed port, so a relay of another test can only be told apart
// by its address.
std::string RelayAddress(int attempt) {
    return "127.0.0." + std::to_string(10 + (::getpid() + attempt * 37) % 240);
}

TEST_F(TourProgramTest, TheWholeDemoGameInOneRun) {
    // The relay, and a second client that only listens.
    std::unique_ptr<BackgroundProcess> relay;
    std::string address;
    for (int attempt = 0; attempt < 5 && !relay; ++attempt) {
        address = RelayAddress(attempt);
        relay = std::make_unique<BackgroundProcess>(
            std::vector<std::string>{VANTREL_RELAY, "32004", "8", "0", address}, root.path());
        const bool up = WaitFor(5.0, [&] {
            return relay->Out().find("Relay server on") != std::string::npos || relay->Wait(0.0);
        });
        if (!up || relay->Out().find("Relay server on") == std::string::npos) relay.reset();
    }
    ASSERT_TRUE(relay) << "no relay could be started";
    BackgroundProcess second({VANTREL_BINARY, "-n", "Bob", "-skiptitle", "-server", address}, root.path() / "second");
    ASSERT_TRUE(WaitFor(kStart, [&] { return LogHas(second, "Client is now online"); })) << second.Err();

    // The title screen; a click anywhere enters the first map.
    BackgroundProcess game({VANTREL_BINARY, "-n", "Ann", "-server", address}, root.path() / "game");
    ASSERT_TRUE(WaitFor(kStart, [&] { return LogHas(game, "Begin primary game loop"); })) << game.Err();
    window = WindowOf(game.Pid());
    EXPECT_TRUE(LogHas(game, "Building TitleScreen - Done\n"));
    ASSERT_TRUE(PixelBecomes(680, 90, kMoon, true, kLong)) << "the title screen";
    Shot("title");
    ASSERT_TRUE(WaitFor(kLong, [&] {
        PressAndRelease(100, 520);
        return WaitFor(2.0, [&] { return InDebugRoom(); });
    })) << "the first map";
    ASSERT_TRUE(WaitFor(kShort, [&] { return LogHas(game, "Client is now online"); })) << game.Err();
    ASSERT_TRUE(PixelBecomes(kWelcomeX, kWelcomeY, kWelcome)) << "the welcome window";
    Shot("debug-room");

    // The welcome window folds to its title line, and opens again.
    PressAndRelease(kFoldX, kFoldY);
    ASSERT_TRUE(PixelBecomes(kWelcomeX, kWelcomeY, kWelcome, false)) << "folding the welcome window";
    Shot("welcome-folded");
    PressAndRelease(kFoldX, kFoldY);
    ASSERT_TRUE(PixelBecomes(kWelcomeX, kWelcomeY, kWelcome)) << "opening the welcome window";

    // Oswin by the pool, clicked: his conversation, the room's branch, the
    // river's branch from there, and goodbye. Each page plays out before
    // its responses can be clicked.
    ASSERT_TRUE(WaitFor(kShort, [&] {
        PressAndRelease(393, 180);
        return WaitFor(2.0, [&] { return OswinTalks(); });
    })) << "Oswin's conversation";
    // The response lines sit 18 pixels apart below the text's top at 398.
    auto line = [](int n) { return 398 + 18 * n; };
    auto pageText = [&] { return Region(200, 380, 600, 200); };
    std::this_thread::sleep_for(std::chrono::seconds(3));
    std::string page = pageText();
    Shot("oswin-hello");
    PressAndRelease(300, line(3));  // "What is this room?"
    EXPECT_TRUE(WaitFor(kShort, [&] { return pageText() != page; })) << "the room's branch";
    std::this_thread::sleep_for(std::chrono::seconds(3));
    page = pageText();
    Shot("oswin-room");
    PressAndRelease(300, line(3));  // "And the river?"
    EXPECT_TRUE(WaitFor(kShort, [&] { return pageText() != page; })) << "the river's branch";
    std::this_thread::sleep_for(std::chrono::seconds(4));
    Shot("oswin-river");
    PressAndRelease(300, line(4));  // "Goodbye."
    ASSERT_TRUE(WaitFor(kShort, [&] { return !OswinTalks(); })) << "the conversation stayed open";

    // Walking, running and jumping: the camera follows the player, so the
    // room moves in the view. Each way out is walked back, which leaves the
    // player near the middle of the floor.
    Move(300, 500);
    std::string view = MapView();
    Hold("Down", 500);
    EXPECT_TRUE(WaitFor(kShort, [&] { return MapView() != view; })) << "walking";
    Shot("walked");
    Hold("Up", 500);
    view = MapView();
    Hold("Shift_L\nLeft", 400);
    EXPECT_TRUE(WaitFor(kShort, [&] { return MapView() != view; })) << "running";
    Shot("ran");
    Hold("Shift_L\nRight", 400);
    Hold("space", 150);
    Shot("jumped");
    // The ball, bucked as the README tells: down and left until the room's
    // front edge stops the player on the sand square beside the ball, a tap
    // right (the kick then goes to the right), and Z.
    Hold("Down\nLeft", 4000);
    Hold("Right", 150);
    Square ball;
    EXPECT_TRUE(WaitFor(kShort, [&] { return (ball = FindBall()).x >= 0; })) << "the ball beside the sand";
    Shot("by-the-ball");
    EXPECT_TRUE(ball.x >= 0 && WaitFor(kShort, [&] {
        Hold("z", 150);
        return WaitFor(3.0, [&] { return BallCreamAt(ball) < 4; });
    })) << "the ball flew";
    Shot("bucked");
    // Back up towards the middle of the floor.
    Hold("Up\nRight", 1100);

    // The pause menu, its options menu (the settings strip's first field
    // opened, the key list scrolled), back, and closed.
    Move(700, 300);
    Hold("Escape");
    ASSERT_TRUE(PixelBecomes(300, 150, kRim)) << "the pause menu";
    EXPECT_TRUE(LogHas(game, "size of menu stack: 1\n"));
    PressAndRelease(345, 192);
    ASSERT_TRUE(PixelBecomes(200, 80, kRim)) << "the options menu";
    // The strip's first field shows its choices on light grey below it.
    PressAndRelease(240, 130);
    EXPECT_TRUE(WaitFor(kShort, [&] {
        const ScreenCapture::Rgb choice = Pixel(280, 160);
        return choice.r > 170 && Near(choice, {choice.r, choice.r, choice.r}, 12);
    })) << "the drop menu";
    Shot("options-drop-menu");
    // The list's scroll bar: its lower arrow moves the rows up.
    const std::string list = Region(214, 180, 350, 160);
    EXPECT_TRUE(WaitFor(kShort, [&] {
        PressAndRelease(579, 339);
        return Region(214, 180, 350, 160) != list;
    })) << "the key list";
    Shot("options-scrolled");
    PressAndRelease(248, 368);
    EXPECT_TRUE(PixelBecomes(200, 80, kRim, false)) << "the options menu stayed";
    EXPECT_TRUE(PixelBecomes(300, 150, kRim)) << "the pause menu came back";
    PressAndRelease(345, 423);
    EXPECT_TRUE(PixelBecomes(300, 150, kRim, false)) << "the pause menu stayed";

    // The inventory, dragged by its border.
    Move(700, 300);
    Hold("i");
    ASSERT_TRUE(PixelBecomes(0, 0, kRim)) << "the inventory";
    Shell("xdotool mousemove --window " + window + " 200 3 mousedown 1");
    for (int step = 1; step <= 10; ++step) {
        Move(200 + 15 * step, 3 + 12 * step);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    Shell("xdotool mouseup 1");
    EXPECT_TRUE(PixelBecomes(150, 120, kRim)) << "the inventory did not follow the drag";
    Shot("inventory");
    Hold("i");
    EXPECT_TRUE(PixelBecomes(150, 120, kRim, false)) << "the inventory stayed";

    // A chat line, through the relay, to the second client. Its letters
    // include walking keys (s, a, d), which the player must not take.
    Move(700, 300);
    Hold("Return");
    // The room's far right (wall and sky, clear of the warden's beat) moves
    // in the view when the player does.
    const auto rightOfRoom = [&] { return Region(680, 100, 120, 100); };
    view = rightOfRoom();
    Shell("xdotool type --delay 40 'hello from the tour, said Ann'");
    EXPECT_TRUE(WaitFor(kShort, [&] {
        ScreenCapture screen;
        return Take(screen) && screen.Count(0, 582, 600, 18, kBoxInk, 30) > 60;
    })) << "the typed line";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(rightOfRoom() == view) << "the player walked on the typed letters";
    Shot("chat");
    Hold("Return");
    EXPECT_TRUE(WaitFor(kShort, [&] { return relay->Out().find("line: Ann: hello from the tour, said Ann") != std::string::npos; }))
        << relay->Out();
    constexpr const char* kReceived = "Received message from server: \nAnn: hello from the tour, said Ann\n";
    EXPECT_TRUE(WaitFor(kShort, [&] { return second.Out().find(kReceived) != std::string::npos; })) << second.Out();
    // The relay sends the line back to its sender as well: it shows as the
    // newest line of her chat window, longer than the start-up's "Network".
    EXPECT_TRUE(WaitFor(kShort, [&] { return game.Out().find(kReceived) != std::string::npos; })) << game.Out();
    EXPECT_TRUE(WaitFor(kShort, [&] {
        ScreenCapture screen;
        return Take(screen) && screen.Count(100, 556, 100, 24, {0, 128, 0}, 12) > 20;
    })) << "the sender's chat window";
    Shot("chat-sent");

    // The doorway between the torches leads to the meadow (no sky there).
    Move(300, 500);
    ASSERT_TRUE(WalkUntil("Up\nRight", kLong, [&] { return !InDebugRoom(); })) << "the doorway";
    ASSERT_TRUE(PixelBecomes(kWelcomeX, kWelcomeY, kWelcome)) << "the meadow";
    Shot("meadow");

    // The Metaform roaming the far meadow notices the player walking past
    // it, gives chase, and its touch starts a battle. Each leg ends against
    // water, so where the player stands does not hang on how far a hold
    // carries him: east to the river, south to its bank under the bridge,
    // then east over the bridge and along the meadow, well north of the way
    // back. Keys the arrival's fade still locks do nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    Hold("Down\nRight", 4000);
    Hold("Down\nLeft", 4000);
    Shot("meadow-bank");
    ASSERT_TRUE(WalkUntil("Down\nRight", kLong, [&] { return !MapShown(); })) << "the battle screen" << game.Err();
    Shot("battle");

    // The battle, won with the mouse; back in the meadow.
    ASSERT_TRUE(WinBattle()) << "the battle never ended";
    Shot("battle-won");

    // The fields, streamed in chunk by chunk as the player walks east along
    // the path; up the lane by the garden wall, in at the cottage's door and
    // along the rug onto the stairs down into the cellar; the cellar's
    // stairs up in its north-west corner; out of the cottage and west along
    // the path, whose western end leads back to DebugRoom.
    view = MapView();
    PressAndRelease(kFieldsX, kFieldsY);
    ASSERT_TRUE(WaitFor(kShort, [&] { return MapView() != view; })) << "the fields";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Shot("fields");
    Move(300, 500);
    view = MapView();
    Hold("Right", 1500);
    EXPECT_TRUE(WaitFor(kShort, [&] { return MapView() != view; })) << "walking the path";
    Shot("fields-path");
    // Up and right together: the garden wall and the cottage's walls steer
    // the player through the door and up beside the rug onto the stairs.
    ASSERT_TRUE(WalkUntil("Up\nRight", kLong, [&] { return InCellar(); })) << "the cellar";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Shot("cellar");
    ASSERT_TRUE(WalkUntil("Up\nLeft", kLong, [&] { return !InCellar(); })) << "the cellar's stairs up";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Shot("cottage");
    EXPECT_TRUE(WalkUntilStill("Down", kLong)) << "the cottage's south wall";
    EXPECT_TRUE(WalkUntilStill("Right", kLong)) << "the cottage's east wall";
    EXPECT_TRUE(WalkUntilStill("Down", kLong)) << "out of the door, down the lane to the path";
    Shot("fields-path-again");
    ASSERT_TRUE(WalkUntil("Left", kLong * 2, [&] { return InDebugRoom(); })) << "the path's western end";
    Shot("back-in-debug-room");

    // A cave carved from a random seed. Its enemies chase the player from
    // the start, and one that catches him starts a battle: that is won
    // first, back into the cave.
    PressAndRelease(kCaveX, kCaveY);
    ASSERT_TRUE(WaitFor(kShort, [&] { return LogHas(game, "Generate level with seed"); })) << game.Err();
    ASSERT_TRUE(WaitFor(kShort, [&] { return !InDebugRoom(); }));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Shot("cave");

    // The shooter: the welcome window gives way to the shooter's bar; the
    // ship flies and fires; "Leave shooter" goes back to DebugRoom.
    bool shooter = false;
    for (int attempt = 0; attempt < 5 && !shooter; ++attempt) {
        if (InBattle()) {
            ASSERT_TRUE(WinBattle()) << "the cave's battle never ended";
            continue;
        }
        PressAndRelease(kShooterX, kShooterY);
        shooter = PixelBecomes(kWelcomeX, kWelcomeY, kWelcome, false) && !WaitFor(3.0, [&] { return InBattle(); });
    }
    ASSERT_TRUE(shooter) << "the shooter";
    Move(600, 150);
    Shell("xdotool mousedown 1");
    Hold("Up\nLeft", 800);
    Shell("xdotool mouseup 1");
    Shot("shooter");
    ASSERT_TRUE(WaitFor(kShort, [&] {
        PressAndRelease(75, 35);
        return WaitFor(2.0, [&] { return MapShown(); });
    })) << "leaving the shooter";
    EXPECT_TRUE(WaitFor(kShort, [&] { return InDebugRoom(); }));
    Shot("shooter-left");

    // Closed through the window manager.
    EXPECT_TRUE(testsupport::CloseGameWindowOf(game.Pid()));
    EXPECT_TRUE(game.Wait(kLong));
    EXPECT_EQ(game.ExitCode(), 0) << game.Err();
    EXPECT_TRUE(LogHas(game, "Begin destruction sequence"));
    EXPECT_TRUE(testsupport::CloseGameWindowOf(second.Pid()));
    EXPECT_TRUE(second.Wait(kLong));
    relay->Stop();

    EXPECT_EQ(BadLines(game.Err()), "") << game.Err();
    EXPECT_EQ(BadLines(game.Out()), "");
    EXPECT_EQ(BadLines(second.Err()), "") << second.Err();
}

}  // namespace
