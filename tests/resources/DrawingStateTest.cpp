// The remembered drawing target and held drawing: whatever changes Allegro's
// target behind the wrappers' backs is followed, and what is held is drawn
// before anything that depends on it (another target, a lock, a clear, a
// blender). Held drawing only defers with a display, so these run on one.

#include "resources/BitmapWrapper.h"
#include "resources/DrawingState.h"
#include "support/TestSupport.h"
#include "support/Pixels.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::Rgba;

Rgba At(const BitmapWrapper& image, int x, int y) { return testsupport::PixelOf(image, x, y); }

class DrawingStateTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        screen = std::make_unique<testsupport::TestDisplay>(64, 64);
        if (!*screen) GTEST_SKIP() << "no display (run under xvfb-run)";
        display = screen->get();
        ResetBlender();
        red = Make(4, 4, 255, 0, 0);
    }

    void TearDown() override {
        red.reset();
        screen.reset();
        EngineTest::TearDown();
    }

    static std::unique_ptr<BitmapWrapper> Make(int w, int h, int r, int g, int b, int a = 255) {
        auto image = BitmapWrapper::Create(w, h, nullptr);
        image->Fill(static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b),
                    static_cast<unsigned char>(a));
        return image;
    }

    std::unique_ptr<testsupport::TestDisplay> screen;
    ALLEGRO_DISPLAY* display = nullptr;
    std::unique_ptr<BitmapWrapper> red;
};

TEST_F(DrawingStateTest, TheTargetFollowsEveryWayItChangesBehindTheWrappers) {
    struct Case {
        const char* name;
        std::function<void(BitmapWrapper& a, BitmapWrapper& b)> meddle;
    };
    const std::vector<Case> cases = {
        {"al_set_target_bitmap", [](BitmapWrapper&, BitmapWrapper& b) { al_set_target_bitmap(b.GetBitmap()); }},
        {"al_set_target_backbuffer", [this](BitmapWrapper&, BitmapWrapper&) { al_set_target_backbuffer(display); }},
        {"a restored state",
         [](BitmapWrapper& a, BitmapWrapper& b) {
             ALLEGRO_STATE state;
             al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
             al_set_target_bitmap(b.GetBitmap());
             al_restore_state(&state);
             al_set_target_bitmap(b.GetBitmap());
             static_cast<void>(a);
         }},
        {"a flip", [this](BitmapWrapper&, BitmapWrapper&) {
             SetDrawTargetBackbuffer(display);
             FlipDisplay();
         }},
        {"the target destroyed", [](BitmapWrapper& a, BitmapWrapper&) { a.Recreate(8, 8); }},
    };
    for (const Case& c : cases) {
        auto a = Make(8, 8, 0, 0, 0);
        auto b = Make(8, 8, 0, 0, 0);
        a->SetAsTarget();
        c.meddle(*a, *b);
        red->Draw(a.get(), 0, 0, 0);
        EXPECT_EQ(al_get_target_bitmap(), a->GetBitmap()) << c.name;
        EXPECT_EQ(At(*a, 1, 1), (Rgba{255, 0, 0, 255})) << c.name;
        EXPECT_EQ(At(*b, 1, 1), (Rgba{0, 0, 0, 255})) << c.name;
    }
}

TEST_F(DrawingStateTest, ABitmapMadeWhereADestroyedTargetWasIsMadeTheTarget) {
    // Allegro may hand out the same address again: the remembered target
    // must not be taken for the new bitmap.
    for (int i = 0; i < 20; ++i) {
        auto old = Make(8, 8, 0, 0, 0);
        old->SetAsTarget();
        old.reset();
        auto fresh = Make(8, 8, 0, 0, 255);
        red->Draw(fresh.get(), 2, 2, 0);
        EXPECT_EQ(At(*fresh, 3, 3), (Rgba{255, 0, 0, 255})) << i;
        EXPECT_EQ(At(*fresh, 0, 0), (Rgba{0, 0, 255, 255})) << i;
    }
}

TEST_F(DrawingStateTest, HeldDrawingLandsBeforeWhatDependsOnIt) {
    auto a = Make(8, 8, 0, 0, 0);
    auto b = Make(8, 8, 0, 0, 0);
    {
        const HeldDrawing held;
        EXPECT_TRUE(al_is_bitmap_drawing_held());
        red->Draw(a.get(), 0, 0, 0);
        // Another target: what was held for the first lands in the first.
        red->Draw(b.get(), 4, 4, 0);
        EXPECT_TRUE(al_is_bitmap_drawing_held());
        // A lock sees what was drawn.
        red->Draw(a.get(), 4, 4, 0);
        ALLEGRO_LOCKED_REGION* region = a->Lock(ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
        ASSERT_NE(region, nullptr);
        const auto* row = static_cast<const unsigned char*>(region->data) + region->pitch * 5;
        EXPECT_EQ(row[5 * 4], 255) << "the held draw is in the locked pixels";
        a->Unlock();
        // A clear after a draw wins over it.
        red->Draw(b.get(), 0, 0, 0);
        b->ClearToBlack();
        // A blender change: what was held keeps the blender it was drawn with.
        auto half = Make(4, 4, 0, 0, 128, 128);
        half->Draw(a.get(), 0, 0, 0);
        SetBlender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
        half->Draw(a.get(), 4, 0, 0);
        ResetBlender();
    }
    EXPECT_FALSE(al_is_bitmap_drawing_held());
    EXPECT_EQ(At(*a, 5, 5), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(At(*b, 1, 1), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(At(*b, 5, 5), (Rgba{0, 0, 0, 255}));
    // Blended over red: red halved plus the blue; copied: the blue alone.
    EXPECT_EQ(At(*a, 1, 1), (Rgba{127, 0, 128, 255}));
    EXPECT_EQ(At(*a, 5, 1), (Rgba{0, 0, 128, 128}));
}

TEST_F(DrawingStateTest, OnlyTheOuterGuardReleasesTheHold) {
    {
        const HeldDrawing outer;
        { const HeldDrawing inner; }
        EXPECT_TRUE(al_is_bitmap_drawing_held());
    }
    EXPECT_FALSE(al_is_bitmap_drawing_held());
    GetDrawingShortcuts().heldDrawing = false;
    {
        const HeldDrawing off;
        EXPECT_FALSE(al_is_bitmap_drawing_held());
    }
    GetDrawingShortcuts().heldDrawing = true;
}

}  // namespace
