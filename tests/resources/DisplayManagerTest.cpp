/*
 * Tests the display manager's fades, screen captures, failed-window report and choice of pixel
 * format. Headless managers ask for a 0 by 0 window that cannot be made, so fades and captures run
 * on 800 by 600 memory images. Windowed tests need an X display and skip without one. Each manager
 * is owned by the engine record g(), which Reset clears between cases. The pixel-format tests save
 * and restore Allegro's config_selection setting around each run.
 */
#include "app/ModeHandlers.h"
#include "resources/DisplayManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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
        // A failed window leaves g().display empty, so a null return covers both a missing X
        // display and a window that could not be made.
        g().displayManager = g().Own(std::make_unique<DisplayManager>(g(), width, height));
        if (!g().display) return nullptr;
        return g().displayManager;
    }
    // A manager whose window could not be made: fades and captures still work
    // on memory images.
    DisplayManager* MakeHeadless() {
        // Swallows the three failure lines the zero-size window prints to stderr.
        testsupport::OutputCapture quiet;
        g().displayManager = g().Own(std::make_unique<DisplayManager>(g(), 0, 0));
        return g().displayManager;
    }
};

TEST_F(DisplayManagerTest, FadeInBrightensOverSixteenTicks) {
    DisplayManager& dm = *MakeHeadless();
    // Alpha is the level over 256: start 0 gives 0, and each tick adds 16, so after tick 5 the
    // level is 80 and alpha is 80/256 = 0.3125.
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
    // Traced: 0 up by 16 reaches 256 in 16 ticks; 256 down by 16 reaches 0 in 16; 0 up by 300
    // leaves in one; 240 up by 8 goes 248, 256 in two; a step of 0 never moves, so -1 stands for
    // hitting the 100-tick cap.
    for (const Case c : {Case{0, 16, 16}, Case{256, -16, 16}, Case{0, 300, 1}, Case{100, 0, -1}, Case{240, 8, 2}}) {
        DisplayManager& dm = *MakeHeadless();
        dm.BeginFade(c.start, c.step);
        int ticks = 0;
        while (dm.IsFading() && ticks < 100) {
            dm.UpdateFade();
            ++ticks;
        }
        EXPECT_EQ(c.ticksUntilEnd < 0 ? 100 : c.ticksUntilEnd, ticks) << c.start << " " << c.step;
        // Drops this case's manager so the next case builds its own from a clean record.
        g().Reset();
    }
}

TEST_F(DisplayManagerTest, UpdateWithoutFadeChangesNothing) {
    DisplayManager& dm = *MakeHeadless();
    dm.UpdateFade();
    EXPECT_FALSE(dm.IsFading());
    // With no fade running, alpha reads as full brightness.
    EXPECT_FLOAT_EQ(dm.GetFadeAlpha(), 1.0f);
}

TEST_F(DisplayManagerTest, NewFadeReplacesTheRunningOnesImage) {
    // The sanitizer build reports the old image if it leaked.
    DisplayManager& dm = *MakeHeadless();
    dm.BeginFade(0, 16);
    dm.UpdateFade();
    // Starting a fade while one runs replaces it: level 128 gives 128/256 = 0.5 at once.
    dm.BeginFade(128, 16);
    EXPECT_FLOAT_EQ(dm.GetFadeAlpha(), 0.5f);
    EXPECT_NE(dm.GetFadeImage(), nullptr);
}

TEST_F(DisplayManagerTest, FailedWindowPrintsThreeLinesAndQuits) {
    testsupport::OutputCapture capture;
    // The quit goes to the record the manager was made for.
    EngineGlobals own;
    // Width 0 makes the window fail; the quit goes to this local record and leaves g() untouched.
    DisplayManager dm(own, 0, 600);
    EXPECT_EQ(testsupport::Lines(capture.Stderr()),
              (std::vector<std::string>{"Display of size 0 by 600 failed to create.",
                                        "With no display, the program will now exit", " Done"}));
    EXPECT_TRUE(own.quit);
    EXPECT_FALSE(own.display);
    EXPECT_FALSE(g().quit);
    dm.DrawFrame();  // nothing without a display
}

TEST_F(DisplayManagerTest, CaptureDrawsPendingImageOverWhatItHeld) {
    DisplayManager& dm = *MakeHeadless();
    // Without a window there is no capture image until a capture makes one.
    EXPECT_EQ(dm.GetCaptureImage(), nullptr);
    // The red 10 by 10 image is drawn at the top left of the 800 by 600 capture, so pixel (5, 5)
    // reads pure red.
    auto small = BitmapWrapper::Create(10, 10, &g().openGLMode);
    small->Fill(255, 0, 0, 255);
    auto other = BitmapWrapper::Create(10, 10, &g().openGLMode);
    dm.SetPendingImage(small.get());
    dm.SetPendingImage(nullptr);  // ignored: the earlier pending image stays

    // A request only marks the capture as wanted; CaptureScreen takes it, clears the request and
    // sets taken.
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

    // Clearing releases the image and resets taken, back to the state before any capture.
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
    // With a real window the capture image exists from the start and matches the window's size.
    EXPECT_EQ(dm->GetCaptureImage()->GetWidth(), 640);
    EXPECT_FALSE(g().quit);
}

// The window's pixel format as the rest of the engine sees it.
struct WindowFormat {
    int format, red, green, blue, alpha, colour, sampleBuffers, samples, singleBuffer;
    // The defaulted comparison checks all nine fields, so one EXPECT_EQ compares whole formats.
    bool operator==(const WindowFormat&) const = default;
};

WindowFormat FormatOf(ALLEGRO_DISPLAY* display) {
    return {al_get_display_format(display),
            al_get_display_option(display, ALLEGRO_RED_SIZE),
            al_get_display_option(display, ALLEGRO_GREEN_SIZE),
            al_get_display_option(display, ALLEGRO_BLUE_SIZE),
            al_get_display_option(display, ALLEGRO_ALPHA_SIZE),
            al_get_display_option(display, ALLEGRO_COLOR_SIZE),
            al_get_display_option(display, ALLEGRO_SAMPLE_BUFFERS),
            al_get_display_option(display, ALLEGRO_SAMPLES),
            al_get_display_option(display, ALLEGRO_SINGLE_BUFFER)};
}

// The choice of pixel format lives in Allegro's system settings and the
// thread's new-display options: each test starts from neither and leaves
// both as it found them.
class PixelFormatChoiceTest : public DisplayManagerTest {
protected:
    void SetUp() override {
        DisplayManagerTest::SetUp();
        // Selection points into Allegro's config, so the value is copied before the key is
        // removed.
        if (const char* value = Selection()) saved_ = value;
        al_remove_config_key(al_get_system_config(), "graphics", "config_selection");
        al_reset_new_display_options();
    }
    void TearDown() override {
        // Puts back the setting as found, or removes it if there was none, so later tests are
        // unaffected.
        DisplayManagerTest::TearDown();
        ALLEGRO_CONFIG* config = al_get_system_config();
        if (saved_) {
            al_set_config_value(config, "graphics", "config_selection", saved_->c_str());
        } else {
            al_remove_config_key(config, "graphics", "config_selection");
        }
        al_reset_new_display_options();
    }
    static const char* Selection() { return al_get_config_value(al_get_system_config(), "graphics", "config_selection"); }

private:
    std::optional<std::string> saved_;
};

TEST_F(PixelFormatChoiceTest, TheQuickChoiceGivesTheUsualFormatWithoutDepthOrStencil) {
    if (!testsupport::HasXDisplay()) GTEST_SKIP() << "no X display";
    ALLEGRO_CONFIG* config = al_get_system_config();
    // The usual choice, as Allegro makes it left to itself.
    al_set_config_value(config, "graphics", "config_selection", "new");
    al_set_new_display_flags(ALLEGRO_WINDOWED | (g().openGLMode ? ALLEGRO_OPENGL : 0));
    ALLEGRO_DISPLAY* usual = al_create_display(64, 64);
    ASSERT_NE(usual, nullptr);
    const WindowFormat expected = FormatOf(usual);
    al_destroy_display(usual);

    // With no setting and default display options, the manager makes its own choice and records it
    // as "old".
    al_remove_config_key(config, "graphics", "config_selection");
    al_reset_new_display_options();
    ASSERT_NE(MakeWindowed(64, 64), nullptr);
    ASSERT_NE(Selection(), nullptr);
    EXPECT_STREQ(Selection(), "old");
    EXPECT_EQ(FormatOf(g().display.get()), expected);
    EXPECT_EQ(al_get_display_option(g().display.get(), ALLEGRO_DEPTH_SIZE), 0);
    EXPECT_EQ(al_get_display_option(g().display.get(), ALLEGRO_STENCIL_SIZE), 0);
}

TEST_F(PixelFormatChoiceTest, AChoiceMadeInTheSettingsIsLeftAlone) {
    if (!testsupport::HasXDisplay()) GTEST_SKIP() << "no X display";
    al_set_config_value(al_get_system_config(), "graphics", "config_selection", "new");
    ASSERT_NE(MakeWindowed(64, 64), nullptr);
    // A value already in the settings is not overwritten by the manager.
    EXPECT_STREQ(Selection(), "new");
}

TEST_F(DisplayManagerTest, PauseDrawsNothingAndCaptureIsTakenOnce) {
    DisplayManager* dm = MakeWindowed();
    if (dm == nullptr) GTEST_SKIP() << "no X display";
    dm->RequestCapture();
    // While paused, DrawFrame neither captures nor clears the pending request, so the capture
    // waits for the first unpaused frame.
    g().paused = true;
    dm->DrawFrame();
    EXPECT_FALSE(dm->IsCaptureTaken());  // paused: no GUI draw, no capture, no flip
    EXPECT_TRUE(dm->IsCaptureRequested());

    g().paused = false;
    dm->DrawFrame();
    EXPECT_TRUE(dm->IsCaptureTaken());
    EXPECT_FALSE(dm->IsCaptureRequested());
    BitmapWrapper* first = dm->GetCaptureImage();
    // A frame with no new request keeps the same capture image instead of taking another.
    dm->DrawFrame();
    EXPECT_EQ(dm->GetCaptureImage(), first);
    EXPECT_FALSE(dm->IsCaptureRequested());
}

}  // namespace
