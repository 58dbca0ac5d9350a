/*
 * Tests a bitmap holder that records a size with Defer and makes the Allegro bitmap only when
 * get() or the arrow first reaches it. A settled size already compares unequal to nullptr and
 * tests true, while IsMade reports whether the pixels exist yet. A later Defer or reset throws
 * away what was made, so drawn pixels do not outlive their size.
 */
#include "resources/DeferredBitmap.h"
#include "support/Pixels.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class DeferredBitmapTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        // Memory bitmaps let every test here make pixels without opening a window.
        al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    }
};

TEST_F(DeferredBitmapTest, ASettledSizeCountsAsABitmapAndIsMadeOnFirstUseOnly) {
    DeferredBitmap bitmap;
    EXPECT_TRUE(bitmap == nullptr);
    EXPECT_EQ(bitmap.get(), nullptr) << "nothing settled: nothing to make";

    bitmap.Defer(30, 20, nullptr);
    EXPECT_FALSE(bitmap == nullptr);
    EXPECT_TRUE(static_cast<bool>(bitmap));
    EXPECT_FALSE(bitmap.IsMade());

    // This first get() is what makes the 30 by 20 bitmap, so IsMade flips only after it.
    BitmapWrapper* made = bitmap.get();
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->GetBitmap(), nullptr);
    EXPECT_TRUE(bitmap.IsMade());
    EXPECT_EQ(made->GetWidth(), 30);
    EXPECT_EQ(made->GetHeight(), 20);
    EXPECT_EQ(al_get_bitmap_width(made->GetBitmap()), 30);
    EXPECT_EQ(bitmap.get(), made) << "made once, then the same bitmap";
    EXPECT_EQ(&*bitmap, made);
}

TEST_F(DeferredBitmapTest, WhatIsWrittenBeforeANewSizeIsDroppedWithIt) {
    DeferredBitmap bitmap;
    bitmap.Defer(4, 4, nullptr);
    bitmap->Fill(255, 0, 0, 255);
    EXPECT_EQ(testsupport::PixelOf(*bitmap, 1, 1).r, 255);

    // Deferring again drops the red 4 by 4 pixels, and the next arrow use makes a fresh 6 by 5
    // bitmap.
    bitmap.Defer(6, 5, nullptr);
    EXPECT_FALSE(bitmap.IsMade()) << "a new size is only settled";
    EXPECT_EQ(bitmap->GetWidth(), 6);
    EXPECT_EQ(bitmap->GetHeight(), 5);

    bitmap.reset();
    EXPECT_TRUE(bitmap == nullptr);
    EXPECT_FALSE(bitmap.IsMade());
    EXPECT_EQ(bitmap.get(), nullptr);
}

// A size Allegro cannot make still counts as a bitmap, one without pixels
// that keeps the size asked for, just as an eagerly made one would.
TEST_F(DeferredBitmapTest, ASizeThatCannotBeMadeGivesAnInertBitmap) {
    DeferredBitmap bitmap;
    // A width one past kMaxSide cannot be made, yet the holder still hands back a wrapper that
    // keeps that width.
    bitmap.Defer(BitmapWrapper::kMaxSide + 1, 2, nullptr);
    EXPECT_FALSE(bitmap == nullptr);
    ASSERT_NE(bitmap.get(), nullptr);
    EXPECT_EQ(bitmap->GetBitmap(), nullptr);
    EXPECT_EQ(bitmap->GetWidth(), BitmapWrapper::kMaxSide + 1);
    bitmap->ClearToTransparent();  // does nothing, and does not crash
}

}  // namespace
