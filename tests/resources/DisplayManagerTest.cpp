#include "app/ModeHandlers.h"
#include "resources/DisplayManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class DisplayManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
    }
    // A manager over a real window; skips the test where no X display exists.
    DisplayManager* MakeWindowed(int width = 800, int height = 600) {
        if (!testsupport::HasXDisplay()) return nullptr;
        g().displayManager = g().Own(std::make_unique<DisplayManager>(width, height));
        if (!g().display) return nullptr;
        return g().displayManager;
    }
    // A manager whose window could not be made: fades and captures still work
    // on memory images.
    DisplayManager* MakeHeadless() {
        testsupport::OutputCapture quiet;
        g().displayManager = g().Own(std::make_unique<DisplayManager>(0, 0));
        return g().displayManager;
    }
};

TEST_F(DisplayManagerTest, FadeInBrightensOverSixteenTicks) {
    DisplayManager& dm = *MakeHeadless();
    dm.BeginFade(0, 16);
    ASSERT_TRUE(dm.IsFading());
    EXPECT_FLOAT_EQ(dm.GetFadeAlpha(), 0.0f);
    ASSERT_NE(dm.GetFadeImage(), nullptr);
    EXPECT_EQ(dm.GetFadeImage()->GetWidth(), 800);
    EXPECT_EQ(dm.GetFadeImage()->GetHeight(), 600);
    for (int tick = 1; tick < 16; ++tick) {
        dm.UpdateFade();
        ASSERT_TRUE(dm.IsFading()) << tick;
        EXPECT_FLOAT_EQ(dm.GetFadeAlpha(), static_cast<float>(tick) / 16.0f) << tick;
    }
    dm.UpdateFade();  // the 16th tick reaches full brightness and ends the fade
    EXPECT_FALSE(dm.IsFading());
    EXPECT_EQ(dm.GetFadeLevel(), 0);
    EXPECT_FLOAT_EQ(dm.GetFadeAlpha(), 1.0f);
    EXPECT_EQ(dm.GetFadeImage(), nullptr);
}

TEST_F(DisplayManagerTest, FadeEndsWhenLevelLeavesTheRange) {
    struct Case {
        int start, step, ticksUntilEnd;
    };
    for (const Case c : {Case{0, 16, 16}, Case{256, -16, 16}, Case{0, 300, 1}, Case{100, 0, -1}, Case{240, 8, 2}}) {
        DisplayManager& dm = *MakeHeadless();
        dm.BeginFade(c.start, c.step);
        int ticks = 0;
        while (dm.IsFading() && ticks < 100) {
            dm.UpdateFade();
            ++ticks;
        }
        EXPECT_EQ(c.ticksUntilEnd < 0 ? 100 : c.ticksUntilEnd, ticks) << c.start << " " << c.step;
        g().Reset();
    }
}

TEST_F(DisplayManagerTest, UpdateWithoutFadeChangesNothing) {
    DisplayManager& dm = *MakeHeadless();
    dm.UpdateFade();
    EXPECT_FALSE(dm.IsFading());
    EXPECT_FLOAT_EQ(dm.GetFadeAlpha(), 1.0f);
}

TEST_F(DisplayManagerTest, NewFadeReplacesTheRunningOnesImage) {
    // The sanitizer build reports the old image if it leaked.
    DisplayManager& dm = *MakeHeadless();
    dm.BeginFade(0, 16);
    dm.UpdateFade();
    dm.BeginFade(128, 16);
    EXPECT_FLOAT_EQ(dm.GetFadeAlpha(), 0.5f);
    EXPECT_NE(dm.GetFadeImage(), nullptr);
}

TEST_F(DisplayManagerTest, FailedWindowPrintsThreeLinesAndQuits) {
    testsupport::OutputCapture capture;
    DisplayManager dm(0, 600);
    EXPECT_EQ(testsupport::Lines(capture.Stderr()),
              (std::vector<std::string>{"Display of size 0 by 600 failed to create.",
                                        "With no display, the program will now exit", " Done"}));
    EXPECT_TRUE(g().quit);
    EXPECT_FALSE(g().display);
    dm.DrawFrame();  // nothing without a display
}

TEST_F(DisplayManagerTest, CaptureDrawsPendingImageOverWhatItHeld) {
    DisplayManager& dm = *MakeHeadless();
    // Without a window there is no capture image until a capture makes one.
    EXPECT_EQ(dm.GetCaptureImage(), nullptr);
    auto small = BitmapWrapper::Create(10, 10, &g().openGLMode);
    small->Fill(255, 0, 0, 255);
    auto other = BitmapWrapper::Create(10, 10, &g().openGLMode);
    dm.SetPendingImage(small.get());
    dm.SetPendingImage(nullptr);  // ignored: the earlier pending image stays

    dm.RequestCapture();
    EXPECT_FALSE(dm.IsCaptureTaken());
    dm.CaptureScreen();
    EXPECT_TRUE(dm.IsCaptureTaken());
    EXPECT_FALSE(dm.IsCaptureRequested());
    BitmapWrapper* capture = dm.GetCaptureImage();
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->GetWidth(), 800);
    const ALLEGRO_COLOR inside = al_get_pixel(capture->GetBitmap(), 5, 5);
    EXPECT_FLOAT_EQ(inside.r, 1.0f);

    dm.ClearCapture();
    EXPECT_EQ(dm.GetCaptureImage(), nullptr);
    EXPECT_FALSE(dm.IsCaptureTaken());
    (void)other;
}

TEST_F(DisplayManagerTest, WindowGetsTitleSizeAndCaptureImage) {
    DisplayManager* dm = MakeWindowed(640, 480);
    if (dm == nullptr) GTEST_SKIP() << "no X display";
    EXPECT_EQ(al_get_display_width(g().display.get()), 640);
    ASSERT_NE(dm->GetCaptureImage(), nullptr);
    EXPECT_EQ(dm->GetCaptureImage()->GetWidth(), 640);
    EXPECT_FALSE(g().quit);
}

TEST_F(DisplayManagerTest, PauseDrawsNothingAndCaptureIsTakenOnce) {
    DisplayManager* dm = MakeWindowed();
    if (dm == nullptr) GTEST_SKIP() << "no X display";
    dm->RequestCapture();
    g().paused = true;
    dm->DrawFrame();
    EXPECT_FALSE(dm->IsCaptureTaken());  // paused: no GUI draw, no capture, no flip
    EXPECT_TRUE(dm->IsCaptureRequested());

    g().paused = false;
    dm->DrawFrame();
    EXPECT_TRUE(dm->IsCaptureTaken());
    EXPECT_FALSE(dm->IsCaptureRequested());
    BitmapWrapper* first = dm->GetCaptureImage();
    dm->DrawFrame();
    EXPECT_EQ(dm->GetCaptureImage(), first);
    EXPECT_FALSE(dm->IsCaptureRequested());
}

}  // namespace
