#include "resources/BitmapWrapper.h"
#include "resources/DrawRecording.h"
#include "support/TestSupport.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using testsupport::Rgba;

const Rgba kBlack{0, 0, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};

ALLEGRO_COLOR ToColour(Rgba c) {
    return al_map_rgba(static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                       static_cast<unsigned char>(c.b), static_cast<unsigned char>(c.a));
}

using testsupport::PixelAt;

class BitmapWrapperTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
        ResetBlender();
    }

    std::unique_ptr<BitmapWrapper> Make(int w, int h, Rgba fill) {
        auto image = BitmapWrapper::Create(w, h, &g().openGLMode);
        image->Fill(static_cast<unsigned char>(fill.r), static_cast<unsigned char>(fill.g),
                    static_cast<unsigned char>(fill.b), static_cast<unsigned char>(fill.a));
        return image;
    }

    // An image from rows of colours.
    std::unique_ptr<BitmapWrapper> FromRows(const std::vector<std::vector<Rgba>>& rows) {
        auto image = BitmapWrapper::Create(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), &g().openGLMode);
        image->SetAsTarget();
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x) al_put_pixel(static_cast<int>(x), static_cast<int>(y), ToColour(rows[y][x]));
        return image;
    }

    Rgba At(const BitmapWrapper& image, int x, int y) { return PixelAt(image.GetBitmap(), x, y); }

    // Every pixel of the target that should be `expected`, outside a set of
    // coordinates that hold something else.
    void ExpectOnly(const BitmapWrapper& target, const std::vector<std::pair<std::pair<int, int>, Rgba>>& marked, Rgba rest) {
        for (int y = 0; y < target.GetHeight(); ++y)
            for (int x = 0; x < target.GetWidth(); ++x) {
                Rgba want = rest;
                for (const auto& [at, colour] : marked)
                    if (at.first == x && at.second == y) want = colour;
                EXPECT_EQ(At(target, x, y), want) << x << "," << y;
            }
    }
};

TEST_F(BitmapWrapperTest, DrawAddsTheOffsetAndTintedDoesNot) {
    auto target = Make(8, 8, kBlack);
    auto dot = Make(1, 1, kRed);
    dot->SetOffset(3, 4);
    target->SetAsTarget();
    dot->Draw(1, 1, 0);
    ExpectOnly(*target, {{{4, 5}, kRed}}, kBlack);

    auto white = Make(1, 1, Rgba{255, 255, 255, 255});
    white->SetOffset(3, 4);
    target->ClearToBlack();
    white->DrawTinted(al_map_rgba(0, 255, 0, 255), 1, 1, 0);
    ExpectOnly(*target, {{{1, 1}, kGreen}}, kBlack);
}

TEST_F(BitmapWrapperTest, RegionScaledAndRotatedDraws) {
    // Left column red, right column green.
    auto image = FromRows({{kRed, kGreen}, {kRed, kGreen}});
    image->SetOffset(1, 0);
    auto target = Make(6, 6, kBlack);

    target->SetAsTarget();
    image->DrawRegion(1, 0, 1, 2, 2, 3, 0);  // the green column, placed at (3, 3)
    ExpectOnly(*target, {{{3, 3}, kGreen}, {{3, 4}, kGreen}}, kBlack);

    target->ClearToBlack();
    image->DrawScaled(0, 0, 2, 1, 0, 0, 4, 2, 0);  // the top row doubled at (1, 0)
    ExpectOnly(*target, {{{1, 0}, kRed}, {{2, 0}, kRed}, {{3, 0}, kGreen}, {{4, 0}, kGreen},
                         {{1, 1}, kRed}, {{2, 1}, kRed}, {{3, 1}, kGreen}, {{4, 1}, kGreen}},
               kBlack);

    // A quarter turn about the top-left corner: the row x = 0..1 becomes the
    // column below the destination, one pixel to the left of it.
    auto row = FromRows({{kRed, kGreen}});
    row->SetOffset(1, 0);
    target->ClearToBlack();
    row->DrawRotated(0, 0, 3, 2, static_cast<float>(M_PI / 2), 0);
    ExpectOnly(*target, {{{3, 2}, kRed}, {{3, 3}, kGreen}}, kBlack);

    // The centred form turns about (1, 0) for a 2 by 1 image (integer halves).
    target->ClearToBlack();
    row->SetOffset(0, 0);
    row->DrawRotatedCentered(3, 3, static_cast<float>(M_PI), 0);
    ExpectOnly(*target, {{{2, 2}, kGreen}, {{3, 2}, kRed}}, kBlack);
}

// A place at the end of the int range (a script's number, clamped) keeps its
// end with the offset added, in every draw that adds one; the draws are noted
// rather than made, so that the places Allegro would get can be read.
TEST_F(BitmapWrapperTest, TheOffsetSaturatesAtTheEndsOfTheIntRange) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    auto image = Make(2, 2, kRed);
    image->SetOffset(10, -10);
    auto canvas = Make(4, 4, kBlack);
    DrawRecording noted(canvas->GetBitmap());
    canvas->SetAsTarget();
    {
        const RecordingDraws recording(noted);
        image->Draw(kMax - 5, kMin + 5, 0);
        image->DrawRegion(0, 0, 2, 2, kMax, kMin, 0);
        image->DrawScaled(0, 0, 2, 2, kMax, kMin, 4, 4, 0);
        image->DrawRotated(0, 0, kMax, kMin, 0.0f, 0);
    }
    // Each kind keeps the destination in a place of its own.
    const size_t xAt[] = {0, 4, 4, 2};
    ASSERT_EQ(noted.Steps().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(noted.Steps()[i].place[xAt[i]], static_cast<float>(kMax)) << i;
        EXPECT_EQ(noted.Steps()[i].place[xAt[i] + 1], static_cast<float>(kMin)) << i;
    }
}

TEST_F(BitmapWrapperTest, DestinationFormsSetTheTargetUnlessItIsHeld) {
    auto dot = Make(1, 1, kRed);
    auto first = Make(3, 3, kBlack);
    auto second = Make(3, 3, kBlack);
    first->SetAsTarget();
    dot->Draw(second.get(), 1, 1, 0);
    EXPECT_EQ(al_get_target_bitmap(), second->GetBitmap());
    EXPECT_EQ(At(*second, 1, 1), kRed);
    EXPECT_EQ(At(*first, 1, 1), kBlack);

    // Null destinations draw nothing and leave the target alone.
    auto inert = BitmapWrapper::Wrap(nullptr, &g().openGLMode);
    dot->Draw(nullptr, 0, 0, 0);
    dot->DrawTinted(inert.get(), al_map_rgb(255, 255, 255), 0, 0, 0);
    EXPECT_EQ(al_get_target_bitmap(), second->GetBitmap());

    // While the target is held the draw goes to the current target.
    g().openGLMode = true;
    first->SetAsTarget();
    dot->DrawDefault(second.get(), 2, 2);
    EXPECT_EQ(al_get_target_bitmap(), first->GetBitmap());
    EXPECT_EQ(At(*first, 2, 2), kRed);
    EXPECT_EQ(At(*second, 2, 2), kBlack);
}

TEST_F(BitmapWrapperTest, ClearsLeaveTheirBitmapAsTargetAndFillColorRespectsTheHeldTarget) {
    auto a = Make(2, 2, kBlack);
    auto b = Make(2, 2, kBlack);
    a->ClearToTransparent();
    EXPECT_EQ(al_get_target_bitmap(), a->GetBitmap());
    EXPECT_EQ(At(*a, 0, 0), (Rgba{0, 0, 0, 0}));
    b->Fill(1, 2, 3, 4);
    EXPECT_EQ(al_get_target_bitmap(), b->GetBitmap());
    EXPECT_EQ(At(*b, 1, 1), (Rgba{1, 2, 3, 4}));

    a->FillColor(ToColour(kBlue));
    EXPECT_EQ(At(*a, 1, 1), kBlue);
    g().openGLMode = true;
    b->FillColor(ToColour(kRed));
    EXPECT_EQ(al_get_target_bitmap(), a->GetBitmap());
    EXPECT_EQ(At(*b, 1, 1), (Rgba{1, 2, 3, 4}));
}

TEST_F(BitmapWrapperTest, RecreateGivesABlankImageOfTheNewSizeButNeverForBorrowed) {
    auto image = Make(2, 2, kRed);
    image->Recreate(5, 3);
    EXPECT_EQ(image->GetWidth(), 5);
    EXPECT_EQ(image->GetHeight(), 3);
    EXPECT_EQ(al_get_bitmap_width(image->GetBitmap()), 5);
    EXPECT_EQ(At(*image, 4, 2), (Rgba{0, 0, 0, 0}));

    auto owner = Make(4, 4, kGreen);
    auto borrowed = BitmapWrapper::Wrap(owner->GetBitmap(), &g().openGLMode);
    EXPECT_EQ(borrowed->GetWidth(), 4);
    borrowed->Recreate(1, 1);
    EXPECT_EQ(borrowed->GetBitmap(), owner->GetBitmap());
    EXPECT_EQ(borrowed->GetWidth(), 4);
    borrowed.reset();  // must not destroy the owner's bitmap
    EXPECT_EQ(At(*owner, 3, 3), kGreen);
}

TEST_F(BitmapWrapperTest, WrapOfNullIsInert) {
    auto inert = BitmapWrapper::Wrap(nullptr, &g().openGLMode);
    EXPECT_EQ(inert->GetBitmap(), nullptr);
    EXPECT_EQ(inert->GetWidth(), 0);
    EXPECT_EQ(inert->GetHeight(), 0);
    auto target = Make(2, 2, kBlack);
    inert->ClearToBlack();
    inert->Draw(0, 0, 0);
    inert->DrawScaled(0, 0, 1, 1, 0, 0, 2, 2, 0);
    inert->DrawRotatedCentered(0, 0, 1.0f, 0);
    inert->Recreate(3, 3);  // borrowed: stays without a bitmap
    EXPECT_EQ(inert->Lock(ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY), nullptr);
    inert->Unlock();
    ColorMatrix palette{1, 1, {{ToColour(kRed)}}};
    inert->ConvertToIndexed(&palette, &g().paletteIndex);
    EXPECT_FALSE(inert->IsIndexed());
    EXPECT_EQ(al_get_target_bitmap(), target->GetBitmap());
    EXPECT_EQ(At(*target, 1, 1), kBlack);
}

// A lock with a border reaches around an image on a page as far as the page
// goes, and writes there change nothing else of the page.
TEST_F(BitmapWrapperTest, ALockWithABorderReachesAroundTheImageWithinItsPage) {
    struct Case {
        const char* name;
        int x, y;                    // the image's place on a 10 by 8 page
        int left, top, width, height;  // the lock expected for a 4 by 3 image, border 2
    };
    const Case cases[] = {
        {"inside", 3, 2, 2, 2, 8, 7},
        {"in the corner", 0, 0, 0, 0, 6, 5},
        {"one pixel in", 1, 1, 1, 1, 7, 6},
        {"at the far edges", 6, 5, 2, 2, 6, 5},
        {"one pixel from the far edges", 5, 4, 2, 2, 7, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<ALLEGRO_BITMAP> page(al_create_bitmap(10, 8), al_destroy_bitmap);
        al_set_target_bitmap(page.get());
        al_clear_to_color(ToColour(kRed));
        auto image = BitmapWrapper::CreateOnPage(page, c.x, c.y, 4, 3, &g().openGLMode);
        const uint64_t changes = image->GetChangeCount();
        const auto lock = image->LockWithBorder(2, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
        ASSERT_NE(lock.region, nullptr);
        EXPECT_EQ(lock.left, c.left);
        EXPECT_EQ(lock.top, c.top);
        EXPECT_EQ(lock.width, c.width);
        EXPECT_EQ(lock.height, c.height);
        EXPECT_GT(image->GetChangeCount(), changes);
        // The border green, the image blue.
        for (int row = 0; row < lock.height; ++row) {
            auto* pixel = static_cast<unsigned char*>(lock.region->data) + static_cast<ptrdiff_t>(lock.region->pitch) * row;
            for (int column = 0; column < lock.width; ++column, pixel += 4) {
                const bool inImage = column >= lock.left && column < lock.left + 4 && row >= lock.top && row < lock.top + 3;
                const Rgba colour = inImage ? kBlue : kGreen;
                pixel[0] = static_cast<unsigned char>(colour.r);
                pixel[1] = static_cast<unsigned char>(colour.g);
                pixel[2] = static_cast<unsigned char>(colour.b);
                pixel[3] = 255;
            }
        }
        image->Unlock();
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 10; ++x) {
                const bool inImage = x >= c.x && x < c.x + 4 && y >= c.y && y < c.y + 3;
                const bool inBorder = x >= c.x - c.left && x < c.x - c.left + c.width && y >= c.y - c.top &&
                                      y < c.y - c.top + c.height;
                const Rgba want = inImage ? kBlue : inBorder ? kGreen : kRed;
                ASSERT_EQ(PixelAt(page.get(), x, y), want) << "at " << x << ", " << y;
            }
        }
    }
}

TEST_F(BitmapWrapperTest, AnImageOfItsOwnLocksWithoutABorder) {
    auto image = Make(4, 3, kRed);
    const auto lock = image->LockWithBorder(2, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    ASSERT_NE(lock.region, nullptr);
    EXPECT_EQ(lock.left, 0);
    EXPECT_EQ(lock.top, 0);
    EXPECT_EQ(lock.width, 4);
    EXPECT_EQ(lock.height, 3);
    image->Unlock();
    EXPECT_EQ(BitmapWrapper::Wrap(nullptr, &g().openGLMode)->LockWithBorder(2, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY).region,
              nullptr);
}

// Set 0 is the key: red and green, and red again (the first match wins).
ColorMatrix TwoSets() {
    return ColorMatrix{2, 3,
                       {{ToColour(kRed), ToColour(kGreen), ToColour(kRed)},
                        {ToColour(Rgba{10, 20, 30, 255}), ToColour(Rgba{40, 50, 60, 255}), ToColour(kBlue)}}};
}

TEST_F(BitmapWrapperTest, ConvertToIndexedMatchesSetZeroExactly) {
    const Rgba clear{0, 0, 0, 0};
    auto image = FromRows({{kRed, kGreen}, {clear, Rgba{254, 0, 0, 255}}});
    ColorMatrix palette = TwoSets();
    image->ConvertToIndexed(&palette, &g().paletteIndex);
    ASSERT_TRUE(image->IsIndexed());
    EXPECT_EQ(image->GetIndexAt(0, 0), 1);  // red: the first of two equal colours
    EXPECT_EQ(image->GetIndexAt(1, 0), 2);
    EXPECT_EQ(image->GetIndexAt(0, 1), 0);  // transparent: no (0, 0, 0, 0) in set 0
    EXPECT_EQ(image->GetIndexAt(1, 1), 0);  // almost red is no match

    // A second conversion keeps the first.
    ColorMatrix greenFirst{1, 1, {{ToColour(kGreen)}}};
    image->ConvertToIndexed(&greenFirst, &g().paletteIndex);
    EXPECT_EQ(image->GetIndexAt(1, 0), 2);

    // A set 0 holding (0, 0, 0, 0) does index transparent pixels.
    auto other = FromRows({{clear}});
    ColorMatrix withClear{1, 1, {{ToColour(clear)}}};
    other->ConvertToIndexed(&withClear, &g().paletteIndex);
    EXPECT_EQ(other->GetIndexAt(0, 0), 1);
}

TEST_F(BitmapWrapperTest, IndexedDrawPutsTheCurrentSetAndLeavesTheRestOfTheTarget) {
    const Rgba clear{0, 0, 0, 0};
    auto image = FromRows({{kRed, kGreen}, {clear, kRed}});
    ColorMatrix palette = TwoSets();
    image->ConvertToIndexed(&palette, &g().paletteIndex);
    image->SetOffset(1, 1);
    auto target = Make(5, 5, kBlack);

    SetPaletteIndex(1);
    target->SetAsTarget();
    image->Draw(1, 1, 0);  // lands at (2, 2)
    const Rgba first{10, 20, 30, 255}, second{40, 50, 60, 255};
    ExpectOnly(*target, {{{2, 2}, first}, {{3, 2}, second}, {{3, 3}, first}}, kBlack);

    // SetPaletteIndex(-1) keeps set 1.
    SetPaletteIndex(-1);
    EXPECT_EQ(GetPaletteIndex(), 1);

    // A flipped indexed draw draws nothing; a set beyond the palette skips
    // every pixel; a draw half off the target keeps to the target.
    target->ClearToBlack();
    image->Draw(1, 1, ALLEGRO_FLIP_HORIZONTAL);
    SetPaletteIndex(7);
    image->Draw(1, 1, 0);
    ExpectOnly(*target, {}, kBlack);
    SetPaletteIndex(0);
    image->Draw(-2, -2, 0);  // only the image's (1, 1) lands, at (0, 0)
    ExpectOnly(*target, {{{0, 0}, kRed}}, kBlack);
}

TEST_F(BitmapWrapperTest, IndexesBeyondTheSetAreSkipped) {
    auto image = FromRows({{kRed, kGreen}});
    ColorMatrix palette = TwoSets();
    image->ConvertToIndexed(&palette, &g().paletteIndex);
    // The set shrinks after conversion: green's index 2 now lies outside it.
    palette.sets[0].resize(1);
    auto target = Make(2, 1, kBlack);
    target->SetAsTarget();
    SetPaletteIndex(0);
    image->Draw(0, 0, 0);
    ExpectOnly(*target, {{{0, 0}, kRed}}, kBlack);
}

// On a video bitmap a write-only lock wipes what it does not write; the
// indexed draw must leave the rest of the picture.
TEST_F(BitmapWrapperTest, IndexedDrawOnAVideoBitmapKeepsThePicture) {
    if (!testsupport::HasXDisplay()) GTEST_SKIP() << "needs a display";
    al_set_new_bitmap_flags(0);
    AllegroDisplayPtr display(al_create_display(64, 64));
    if (!display) GTEST_SKIP() << "no display could be made";
    {
        auto target = BitmapWrapper::Create(16, 16, &g().openGLMode);
        ASSERT_FALSE(al_get_bitmap_flags(target->GetBitmap()) & ALLEGRO_MEMORY_BITMAP);
        target->Fill(0, 0, 255, 255);
        al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
        auto image = FromRows({{kRed}});
        ColorMatrix palette = TwoSets();
        image->ConvertToIndexed(&palette, &g().paletteIndex);
        SetPaletteIndex(0);
        target->SetAsTarget();
        image->Draw(5, 5, 0);
        EXPECT_EQ(At(*target, 5, 5), kRed);
        EXPECT_EQ(At(*target, 0, 0), kBlue);
        EXPECT_EQ(At(*target, 15, 15), kBlue);
    }
    al_set_target_bitmap(nullptr);
}

}  // namespace
