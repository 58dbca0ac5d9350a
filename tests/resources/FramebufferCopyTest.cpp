// The framebuffer copy puts every pixel of an image onto a target of its
// size exactly as they are (the right way up, alpha and all, no blending),
// leaves Allegro drawing where it drew before, and refuses anything it could
// not copy exactly, changing nothing then.

#include "resources/FramebufferCopy.h"

#include "resources/BitmapWrapper.h"
#include "resources/DrawingState.h"
#include "support/Pixels.h"
#include "support/TestSupport.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::AllPixels;
using testsupport::PixelAt;
using testsupport::Rgba;

// One side for the display, the source and the target, so that the source and the target match in
// size in every case that should copy.
constexpr int kSide = 32;

class FramebufferCopyTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        screen = std::make_unique<testsupport::TestDisplay>(kSide, kSide);
        // A display is needed for these copies, so the whole fixture skips when none can be made.
        if (!*screen) GTEST_SKIP() << "no display (run under xvfb-run)";
        display = screen->get();
        ResetBlender();
        // The source keeps its translucent band at alpha 96, so any blending during the copy would
        // change those pixels.
        source = Picture(alpha);
        target = BitmapWrapper::Create(kSide, kSide, nullptr);
        // The target starts opaque dark green, so a pixel the copy missed or blended cannot equal
        // the source.
        target->Fill(0, 90, 0, 255);
    }

    void TearDown() override {
        // The bitmaps are released while the display they may belong to still exists.
        source.reset();
        target.reset();
        screen.reset();
        EngineTest::TearDown();
    }

    // Four different quarters and a translucent band: a copy turned upside
    // down or sideways, or one that blends, shows.
    static std::unique_ptr<BitmapWrapper> Picture(unsigned char bandAlpha) {
        auto picture = BitmapWrapper::Create(kSide, kSide, nullptr);
        picture->Fill(200, 0, 0, 255);
        const int half = kSide / 2;
        // FillRect draws on whatever bitmap is current, so these rectangles land in picture only
        // while it is the target after Fill. Top-right turns blue and bottom-left green, and
        // bottom-right stays red.
        FillRect(half, 0, kSide, half, al_map_rgb(0, 0, 200));
        FillRect(0, half, half, kSide, al_map_rgb(0, 200, 0));
        // A three-pixel band across the top row. al_clear_to_color stores the colour as given,
        // without blending, so alpha stays at bandAlpha.
        FillRect(0, 0, 3, 1, al_map_rgba(bandAlpha, bandAlpha, 0, bandAlpha));
        return picture;
    }

    // A rectangle of the current target set to the colour (a clipped clear).
    static void FillRect(int x1, int y1, int x2, int y2, ALLEGRO_COLOR colour) {
        // Allegro's clipping rectangle takes a width and a height, hence the differences. The
        // clear reaches only the clipped area.
        al_set_clipping_rectangle(x1, y1, x2 - x1, y2 - y1);
        al_clear_to_color(colour);
        al_reset_clipping_rectangle();
    }

    static constexpr unsigned char alpha = 96;
    std::unique_ptr<testsupport::TestDisplay> screen;
    ALLEGRO_DISPLAY* display = nullptr;
    std::unique_ptr<BitmapWrapper> source;
    std::unique_ptr<BitmapWrapper> target;
};

TEST_F(FramebufferCopyTest, CopiesEveryPixelOntoAnImageAndLaterDrawsLandWhereTheyShould) {
    const std::vector<Rgba> expected = AllPixels(source->GetBitmap());
    // Confirms the band was stored exactly, so the comparison below can show a copy that blends.
    ASSERT_EQ(expected[1], (Rgba{alpha, alpha, 0, alpha}));

    // The target is made current first, because the refusal cases show the copy declines a target
    // that is not the current one.
    target->SetAsTarget();
    ASSERT_TRUE(CopyWholeByFramebuffer(source->GetBitmap(), target->GetBitmap()));
    EXPECT_EQ(AllPixels(target->GetBitmap()), expected);

    // Drawing goes on into the target, and the source stays as it was.
    auto dot = BitmapWrapper::Create(1, 1, nullptr);
    dot->Fill(255, 255, 255, 255);
    // Drawing after the copy must still reach the target.
    dot->Draw(target.get(), 5, 5, 0);
    EXPECT_EQ(PixelAt(target->GetBitmap(), 5, 5), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(AllPixels(source->GetBitmap()), expected);
}

TEST_F(FramebufferCopyTest, CopiesOntoTheBackBuffer) {
    ALLEGRO_BITMAP* back = al_get_backbuffer(display);
    // The result is compared pixel for pixel, so the test runs only when the back buffer shares
    // the source's format.
    if (al_get_bitmap_format(back) != al_get_bitmap_format(source->GetBitmap())) {
        GTEST_SKIP() << "the back buffer has another pixel format here";
    }
    // A band alpha of 255 makes every pixel of this picture opaque.
    auto opaque = Picture(255);
    const std::vector<Rgba> expected = AllPixels(opaque->GetBitmap());
    SetDrawTargetBackbuffer(display);
    // The back buffer is cleared to dark green first, so its old contents cannot pass for the
    // copy.
    al_clear_to_color(al_map_rgb(0, 90, 0));
    ASSERT_TRUE(CopyWholeByFramebuffer(opaque->GetBitmap(), back));
    EXPECT_EQ(AllPixels(back), expected);
}

TEST_F(FramebufferCopyTest, RefusesWhatItCannotCopyExactlyAndChangesNothing) {
    struct Case {
        std::string name;
        std::function<bool()> copy;
    };
    auto larger = BitmapWrapper::Create(kSide * 2, kSide, nullptr);
    larger->Fill(1, 2, 3, 255);
    auto page = BitmapWrapper::Create(kSide * 2, kSide, nullptr);
    page->Fill(1, 2, 3, 255);
    // A 32 by 32 sub-bitmap at the corner of a 64 by 32 bitmap, equal in size to the target.
    ALLEGRO_BITMAP* part = al_create_sub_bitmap(page->GetBitmap(), 0, 0, kSide, kSide);
    // A source that is a memory bitmap. The flags go back to 0 right after, so later bitmaps are
    // not made in memory.
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    auto inMemory = BitmapWrapper::Create(kSide, kSide, nullptr);
    al_set_new_bitmap_flags(0);
    inMemory->Fill(1, 2, 3, 255);
    auto other = BitmapWrapper::Create(kSide, kSide, nullptr);

    ALLEGRO_BITMAP* onto = target->GetBitmap();
    const std::vector<Case> cases = {
        {"another size", [&] { return CopyWholeByFramebuffer(larger->GetBitmap(), onto); }},
        {"a sub-bitmap source", [&] { return CopyWholeByFramebuffer(part, onto); }},
        {"a memory source", [&] { return CopyWholeByFramebuffer(inMemory->GetBitmap(), onto); }},
        {"the source itself", [&] { return CopyWholeByFramebuffer(onto, onto); }},
        {"no source", [&] { return CopyWholeByFramebuffer(nullptr, onto); }},
        {"a target that is not the current one",
         [&] {
             other->SetAsTarget();
             return CopyWholeByFramebuffer(source->GetBitmap(), onto);
         }},
        {"a transform",
         [&] {
             ALLEGRO_TRANSFORM moved;
             al_identity_transform(&moved);
             al_translate_transform(&moved, 4, 0);
             // The transform applies to the current target. The identity is restored afterwards so
             // that later cases start untransformed.
             al_use_transform(&moved);
             const bool copied = CopyWholeByFramebuffer(source->GetBitmap(), onto);
             al_identity_transform(&moved);
             al_use_transform(&moved);
             return copied;
         }},
        {"a clipping rectangle",
         [&] {
             // Clips the target to 4 by 4 and resets it afterwards, for the same reason.
             al_set_clipping_rectangle(0, 0, 4, 4);
             const bool copied = CopyWholeByFramebuffer(source->GetBitmap(), onto);
             al_reset_clipping_rectangle();
             return copied;
         }},
    };
    // One snapshot of the dark green target. Every refusal must leave it exactly so.
    const std::vector<Rgba> before = AllPixels(onto);
    for (const Case& c : cases) {
        target->SetAsTarget();
        EXPECT_FALSE(c.copy()) << c.name;
        EXPECT_EQ(AllPixels(onto), before) << c.name;
    }
    // The sub-bitmap is destroyed here, before page, its parent, goes at the end of the scope.
    al_destroy_bitmap(part);
}

}  // namespace
