#pragma once
// The real program played on an X server of its own, from a copy of the
// game folder, through xdotool and screen captures.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace testsupport {

class GameOnOwnServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HasXDisplay()) GTEST_SKIP() << "no X display (run under xvfb-run)";
        if (!Shell("command -v xdotool >/dev/null && command -v import >/dev/null")) {
            GTEST_SKIP() << "xdotool or ImageMagick is not installed";
        }
        ASSERT_TRUE(xserver.Started()) << "Xvfb could not be started";
        CopyGameFolder(root.path() / "game");
    }

    // A press and a release a moment apart, each seen by a game tick of its own.
    void PressAndRelease(int x, int y) const {
        Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
              " mousedown 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        Shell("xdotool mouseup 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
    }

    // Each component within the tolerance.
    static bool Near(const ScreenCapture::Rgb& a, const ScreenCapture::Rgb& b, int tolerance = 8) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }

    PrivateXServer xserver;
    TempDir root;
    // The game window, for xdotool's "--window" (set once the game runs).
    std::string window;
};

}  // namespace testsupport
