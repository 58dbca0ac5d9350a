// A still layer is drawn once into a picture and copied afterwards: the
// target's pixels after every frame are the pixels the layer draws itself,
// whether the frame copied the picture or drew, and the picture is used only
// while the layer draws the same things from the same images.

#include "resources/StillLayerCache.h"

#include "resources/BitmapWrapper.h"
#include "resources/ColorMatrix.h"
#include "resources/DrawingState.h"
#include "support/Pixels.h"
#include "support/TestSupport.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using testsupport::AllPixels;
using testsupport::PixelOf;
using testsupport::Rgba;

// The target's size. The layer's tiles are 6×6 at x and x+3, and three moves take x to 5. Both
// tiles still fit, the second ending at column 13, so every frame draws whole tiles.
constexpr int kWidth = 24;
constexpr int kHeight = 12;

std::unique_ptr<BitmapWrapper> Filled(int w, int h, ALLEGRO_COLOR colour) {
    auto image = BitmapWrapper::Create(w, h, nullptr);
    image->ClearTo(colour);
    return image;
}

class StillLayerCacheTest : public testsupport::EngineTest {
protected:
    // Each test starts with the default blender and a fresh translucent tile and target, so
    // nothing a test changes in them carries over.
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        ResetBlender();
        // Half-covering translucent tiles: the overlap shows the blending.
        tile = Filled(6, 6, al_map_rgba(100, 20, 0, 128));
        target = BitmapWrapper::Create(kWidth, kHeight, nullptr);
    }
    void TearDown() override {
        // The still-layer switch and the blender are global. Both go back to their defaults,
        // whatever the test set, before the engine is torn down.
        GetDrawingShortcuts().stillLayers = true;
        ResetBlender();
        EngineTest::TearDown();
    }

    // The layer: a clear and two overlapping tiles at the camera's x.
    StillLayerCache::Drawing Layer() {
        // An opaque clear comes first, then tiles at (x,2) and (x+3,4). With x = 2 the first
        // covers columns 2–7, rows 2–7, and the second covers columns 5–10, rows 4–9. So columns
        // 5–7 of rows 4–7 blend the tile over itself. The lambda reads x and tile when called, so
        // each frame sees the fixture's current values.
        return [this](BitmapWrapper& onto) {
            onto.ClearTo(al_map_rgba(10, 20, 30, 255));
            tile->Draw(&onto, x, 2, 0);
            tile->Draw(&onto, x + 3, 4, 0);
        };
    }

    // What the layer draws by itself, onto a fresh image of the size.
    std::vector<Rgba> Reference(const StillLayerCache::Drawing& layer, int w = kWidth, int h = kHeight) {
        // The layer draws into an image of its own and never into the target, so the reference
        // comes from the layer alone.
        auto image = BitmapWrapper::Create(w, h, nullptr);
        layer(*image);
        return AllPixels(*image);
    }

    std::unique_ptr<BitmapWrapper> tile;
    std::unique_ptr<BitmapWrapper> target;
    int x = 2;
};

// Each case runs its frames on a new cache, and each frame states whether the cache copied. Every
// frame, copied or drawn, must match the reference.
TEST_F(StillLayerCacheTest, ThePictureIsCopiedOnlyWhileTheLayerDrawsTheSame) {
    enum Change { kNone, kMove, kRepaintTile };
    struct Frame {
        Change change;
        bool copied;
    };
    struct Case {
        const char* name;
        std::vector<Frame> frames;
    };
    const std::vector<Case> cases = {
        // The picture is made and copied on the second equal frame.
        {"still", {{kNone, false}, {kNone, true}, {kNone, true}, {kNone, true}}},
        {"moving", {{kNone, false}, {kMove, false}, {kMove, false}, {kMove, false}}},
        {"comes to rest", {{kMove, false}, {kMove, false}, {kNone, true}, {kNone, true}}},
        // An image of the layer drawn into is another picture.
        {"image drawn into",
         {{kNone, false}, {kNone, true}, {kRepaintTile, false}, {kNone, true}, {kNone, true}}},
    };
    for (const Case& c : cases) {
        StillLayerCache cache;
        // The cases share x and the tile, so each case resets them. Otherwise a case would begin
        // where the last case's moves and repaint left them.
        x = 2;
        tile->ClearTo(al_map_rgba(100, 20, 0, 128));
        for (size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << c.name << ", frame " << i);
            // A move shifts both tiles one column right, so the draws differ from the last
            // frame's.
            if (c.frames[i].change == kMove) ++x;
            // A repaint keeps the same calls at the same places but changes the tile's pixels.
            // That frame is expected to draw, and the next equal frame to copy again.
            if (c.frames[i].change == kRepaintTile) tile->ClearTo(al_map_rgba(0, 60, 120, 200));
            // Whatever the target held before does not show through.
            target->ClearTo(al_map_rgba(255, 255, 255, 255));
            // Layer() makes a new lambda every frame, so a copy cannot rest on the cache being
            // handed the same callable object.
            cache.Draw(*target, Layer());
            EXPECT_EQ(cache.CopiedLastTime(), c.frames[i].copied);
            EXPECT_EQ(AllPixels(*target), Reference(Layer()));
        }
    }
}

TEST_F(StillLayerCacheTest, LayersThatCannotBeDescribedAreAlwaysDrawn) {
    auto other = Filled(4, 4, al_map_rgba(0, 0, 0, 255));
    ColorMatrix palette;
    palette.setCount = 1;
    palette.colorsPerSet = 1;
    palette.sets = {{al_map_rgba(0, 200, 0, 255)}};
    const int32_t paletteSet = 0;
    auto indexed = Filled(3, 3, al_map_rgba(0, 200, 0, 255));
    // The image is converted with the one-colour palette and set 0. The assert stops the test if
    // the image did not become indexed, since the case would then check something else.
    indexed->ConvertToIndexed(&palette, &paletteSet);
    ASSERT_TRUE(indexed->IsIndexed());

    struct Case {
        const char* name;
        StillLayerCache::Drawing layer;
    };
    const std::vector<Case> cases = {
        {"no clear first: the target's old pixels are part of it",
         [this](BitmapWrapper& onto) { tile->Draw(&onto, 1, 1, 0); }},
        {"draws into another image while drawn",
         [this, &other](BitmapWrapper& onto) {
             onto.ClearToBlack();
             tile->Draw(other.get(), 0, 0, 0);
             tile->Draw(&onto, 1, 1, 0);
         }},
        {"an indexed image (drawn by reading the target)",
         [&indexed](BitmapWrapper& onto) {
             onto.ClearToBlack();
             indexed->Draw(&onto, 2, 2, 0);
         }},
    };
    for (const Case& c : cases) {
        StillLayerCache cache;
        for (int frame = 0; frame < 4; ++frame) {
            SCOPED_TRACE(::testing::Message() << c.name << ", frame " << frame);
            // Target and expected start from the same grey, so for the layer without a clear the
            // grey around the tile is part of the expected pixels.
            target->ClearTo(al_map_rgba(40, 40, 40, 255));
            auto expected = BitmapWrapper::Create(kWidth, kHeight, nullptr);
            expected->ClearTo(al_map_rgba(40, 40, 40, 255));
            c.layer(*expected);
            cache.Draw(*target, c.layer);
            EXPECT_FALSE(cache.CopiedLastTime());
            EXPECT_EQ(AllPixels(*target), AllPixels(*expected));
        }
    }
    // The other image got its draws for real.
    EXPECT_NE(PixelOf(*other, 1, 1), (Rgba{0, 0, 0, 255}));
    // After the loop the target holds the indexed case's last frame. The 3×3 image at (2,2) covers
    // columns and rows 2–4, so (3,3) shows its green.
    EXPECT_EQ(PixelOf(*target, 3, 3), (Rgba{0, 200, 0, 255}));
}

// One cache moves between two targets of different widths. The first frame on a new target draws
// and the next copies. Going back to the first target draws again before copying.
TEST_F(StillLayerCacheTest, AnotherTargetGetsAPictureOfItsOwnSize) {
    StillLayerCache cache;
    auto wide = BitmapWrapper::Create(kWidth + 10, kHeight, nullptr);
    struct Frame {
        BitmapWrapper* onto;
        bool copied;
    };
    const std::vector<Frame> frames = {{target.get(), false}, {target.get(), true}, {wide.get(), false},
                                       {wide.get(), true},    {wide.get(), true},   {target.get(), false},
                                       {target.get(), true}};
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "frame " << i);
        frames[i].onto->ClearTo(al_map_rgba(255, 255, 255, 255));
        cache.Draw(*frames[i].onto, Layer());
        EXPECT_EQ(cache.CopiedLastTime(), frames[i].copied);
        // The reference takes the width of this frame's target, 24 or 34.
        EXPECT_EQ(AllPixels(*frames[i].onto), Reference(Layer(), frames[i].onto->GetWidth(), kHeight));
    }
}

TEST_F(StillLayerCacheTest, TheCopyLeavesTheBlenderAsItFoundItAndTheSwitchTurnsItOff) {
    StillLayerCache cache;
    // Additive ONE, ONE blending is set for both frames. The second frame is a copy, and the
    // blender must read back unchanged afterwards.
    SetBlender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ONE);
    for (int frame = 0; frame < 2; ++frame) cache.Draw(*target, Layer());
    EXPECT_TRUE(cache.CopiedLastTime());
    int op = 0, source = 0, destination = 0;
    al_get_blender(&op, &source, &destination);
    EXPECT_EQ(op, ALLEGRO_ADD);
    EXPECT_EQ(source, ALLEGRO_ONE);
    EXPECT_EQ(destination, ALLEGRO_ONE);
    // The rest of the test runs under the default blender.
    ResetBlender();

    // With the global switch off, every one of these equal frames is drawn and still matches the
    // reference.
    GetDrawingShortcuts().stillLayers = false;
    for (int frame = 0; frame < 3; ++frame) {
        cache.Draw(*target, Layer());
        EXPECT_FALSE(cache.CopiedLastTime());
        EXPECT_EQ(AllPixels(*target), Reference(Layer()));
    }
}

}  // namespace
