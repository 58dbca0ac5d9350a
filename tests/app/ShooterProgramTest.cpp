// The real program on an X server of its own: the demo's shooter started
// from the welcome window, its ship flown with each of the four arrow keys
// and fired with the held mouse button, as a new player tries it. The ship
// goes the way each arrow points, and the bullets leave from the ship.

#include "support/ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>

namespace {

using testsupport::ScreenCapture;
using testsupport::Shell;
using testsupport::WaitFor;

// The welcome window's background, right of its check box's line, and its
// "Shooter" button.
constexpr int kWelcomeX = 208, kWelcomeY = 104;
constexpr ScreenCapture::Rgb kWelcome{28, 36, 64};
constexpr int kShooterX = 76, kShooterY = 177;
// The ship's pale hull and the bullets' orange.
constexpr ScreenCapture::Rgb kHull{170, 185, 210};
constexpr ScreenCapture::Rgb kBullet{255, 175, 51};
// The world view.
constexpr int kViewWidth = 800, kViewHeight = 600;

struct Spot {
    int x = -1, y = -1;  // the middle of the hull's pixels; -1 when none show
    bool Found() const { return x >= 0; }
};

std::ostream& operator<<(std::ostream& out, const Spot& spot) { return out << "(" << spot.x << ", " << spot.y << ")"; }

class ShooterProgramTest : public testsupport::GameOnOwnServerTest {
protected:
    bool Take(ScreenCapture& screen) { return screen.Take(root.path(), window); }
    bool WorldShown() {
        ScreenCapture screen;
        return Take(screen) && Near(screen.At(kWelcomeX, kWelcomeY), kWelcome);
    }
    // Where the ship is drawn: the middle of its hull's pixels.
    Spot Ship() {
        ScreenCapture screen;
        if (!Take(screen)) return {};
        long sumX = 0, sumY = 0, count = 0;
        for (int y = 0; y < kViewHeight; ++y) {
            for (int x = 0; x < kViewWidth; ++x) {
                if (!Near(screen.At(x, y), kHull, 6)) continue;
                sumX += x;
                sumY += y;
                ++count;
            }
        }
        if (count < 40) return {};
        return {static_cast<int>(sumX / count), static_cast<int>(sumY / count)};
    }
    // The arrow held across many game ticks, the pointer resting in the window.
    void Fly(const std::string& key) {
        Shell("xdotool mousemove --window " + window + " 400 300 keydown " + key);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Shell("xdotool keyup " + key);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
};

TEST_F(ShooterProgramTest, TheShipFliesWithEachArrowAndFiresFromWhereItIs) {
    testsupport::BackgroundProcess game({VANTREL_BINARY, "-nonetwork", "-skiptitle"}, root.path() / "game");
    ASSERT_TRUE(WaitFor(60.0, [&] { return game.Err().find("Begin primary game loop") != std::string::npos; }))
        << game.Err();
    window = "$(xdotool search --sync --pid " + std::to_string(game.Pid()) + " | tail -1)";
    ASSERT_TRUE(WaitFor(30.0, [&] { return WorldShown(); })) << "the welcome window";

    // The welcome window gives way to the shooter's bar, and the ship shows.
    PressAndRelease(kShooterX, kShooterY);
    Spot ship;
    ASSERT_TRUE(WaitFor(30.0, [&] { return !WorldShown() && (ship = Ship()).Found(); })) << "the ship";

    // Each arrow moves the ship its way, and only its way. Right comes first:
    // the ship starts near the left edge.
    struct Arrow {
        const char* key;
        int dx, dy;  // the direction it must go
    };
    const Arrow arrows[] = {{"Right", 1, 0}, {"Down", 0, 1}, {"Left", -1, 0}, {"Up", 0, -1}};
    for (const Arrow& arrow : arrows) {
        const Spot before = Ship();
        ASSERT_TRUE(before.Found()) << arrow.key;
        Fly(arrow.key);
        const Spot after = Ship();
        ASSERT_TRUE(after.Found()) << arrow.key;
        const int along = (after.x - before.x) * arrow.dx + (after.y - before.y) * arrow.dy;
        const int across = std::abs((after.x - before.x) * arrow.dy) + std::abs((after.y - before.y) * arrow.dx);
        EXPECT_GE(along, 20) << arrow.key << ": from " << before << " to " << after;
        EXPECT_LE(across, 4) << arrow.key << ": from " << before << " to " << after;
    }

    // Fired to the right: the first bullets fly within a short way of the
    // ship's nose, and none stray far to its left.
    ship = Ship();
    ASSERT_TRUE(ship.Found());
    const int targetX = std::min(ship.x + 300, kViewWidth - 10);
    Shell("xdotool mousemove --window " + window + " " + std::to_string(targetX) + " " + std::to_string(ship.y) +
          " mousedown 1");
    int nearShip = 0;
    int leftOfShip = 0;
    WaitFor(5.0, [&] {
        ScreenCapture screen;
        if (!Take(screen)) return false;
        nearShip = screen.Count(ship.x, ship.y - 40, 160, 80, kBullet, 12);
        leftOfShip = screen.Count(0, 0, std::max(ship.x - 40, 0), kViewHeight, kBullet, 12);
        return nearShip > 10;
    });
    Shell("xdotool mouseup 1");
    EXPECT_GT(nearShip, 10) << "bullets beside the ship at " << ship;
    EXPECT_EQ(leftOfShip, 0) << "bullets left of the ship at " << ship;

    const std::string log = game.Err();
    EXPECT_EQ(log.find("Lua Error"), std::string::npos) << log;
    EXPECT_EQ(log.find("Failed"), std::string::npos) << log;
    game.Stop();
}

}  // namespace
