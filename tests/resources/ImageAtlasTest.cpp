// Atlas pages: the shelf packing (gutters, pages, images that stay alone) and
// the images on them, which must look and sample exactly as images of their
// own would, and live on whatever order they go in.

#include "resources/ExternalImageManager.h"
#include "resources/DrawingState.h"
#include "resources/ImageAtlas.h"
#include "sifwriter/SifWriter.h"
#include "support/TestSupport.h"
#include "support/Pixels.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A page side of 64 takes images of at most 16, a quarter of it, on either side. Zero sizes are
// refused too.
TEST(ShelfPackerTest, PlacesKeepAGutterAndFillShelvesThenPages) {
    ShelfPacker packer(64);
    EXPECT_FALSE(packer.Fits(17, 4)) << "more than a quarter of a page stays alone";
    EXPECT_FALSE(packer.Fits(0, 4));
    EXPECT_FALSE(packer.Add(4, 17).has_value());
    // Refused images open no page.
    EXPECT_EQ(packer.GetPageCount(), 0);

    // Left to right with one transparent column between; the fourth just
    // fits with its gutter (52 + 11 + 1 = 64)...
    auto first = packer.Add(16, 10);
    auto second = packer.Add(16, 16);
    auto third = packer.Add(16, 4);
    auto fourth = packer.Add(11, 4);
    ASSERT_TRUE(first && second && third && fourth);
    // Each image starts after the previous one plus a one-pixel gutter: 1 + 16 + 1 = 18, 18 + 16 +
    // 1 = 35, 35 + 16 + 1 = 52. The first is also inset by one pixel from the page's corner.
    EXPECT_EQ(first->x, 1);
    EXPECT_EQ(first->y, 1);
    EXPECT_EQ(second->x, 18);
    EXPECT_EQ(third->x, 35);
    EXPECT_EQ(fourth->x, 52);
    EXPECT_EQ(fourth->page, 0);
    // ...the fifth starts the next shelf, below the tallest of the first.
    auto fifth = packer.Add(16, 16);
    ASSERT_TRUE(fifth);
    EXPECT_EQ(fifth->x, 1);
    // The new shelf starts at y = 1 + 16 + 1 = 18, the tallest image of the first shelf being the
    // 16-high second one.
    EXPECT_EQ(fifth->y, 18);
    // Shelves until the page is full, then a new page from its corner.
    std::optional<ShelfPacker::Place> last;
    // Shelves of 16 by 16 hold three each: a fourth at x 52 would end at 68, past 64. Three
    // shelves fit a page, so twenty more images must open another page.
    for (int i = 0; i < 20; ++i) last = packer.Add(16, 16);
    ASSERT_TRUE(last);
    EXPECT_GE(packer.GetPageCount(), 2);
}

TEST(ShelfPackerTest, ImagesNeverTouchOrLeaveTheirPage) {
    ShelfPacker packer(256);
    // A fixed seed keeps the 400 sizes the same on every run.
    std::mt19937 random(5);
    struct Box {
        int page, x, y, w, h;
    };
    std::vector<Box> boxes;
    for (int i = 0; i < 400; ++i) {
        const int w = 1 + static_cast<int>(random() % 64);
        const int h = 1 + static_cast<int>(random() % 64);
        const auto place = packer.Add(w, h);
        // No size exceeds 64, a quarter of 256, so every image must be placed.
        ASSERT_TRUE(place);
        boxes.push_back({place->page, place->x, place->y, w, h});
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& a = boxes[i];
        EXPECT_GE(a.x, 1);
        EXPECT_GE(a.y, 1);
        // A box may end exactly at the page's right or bottom edge, but it must start at least one
        // pixel in from the top and left.
        EXPECT_LE(a.x + a.w, 256);
        EXPECT_LE(a.y + a.h, 256);
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& b = boxes[j];
            if (a.page != b.page) continue;
            // At least one pixel apart on one axis.
            const bool apart = a.x + a.w + 1 <= b.x || b.x + b.w + 1 <= a.x || a.y + a.h + 1 <= b.y ||
                               b.y + b.h + 1 <= a.y;
            ASSERT_TRUE(apart) << i << " and " << j;
        }
    }
}

class ImageAtlasTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        // On a display when there is one: video pages are the case that counts.
        screen = std::make_unique<testsupport::TestDisplay>(64, 64);
        ResetBlender();
    }
    void TearDown() override {
        screen.reset();
        EngineTest::TearDown();
    }

    std::unique_ptr<testsupport::TestDisplay> screen;
};

TEST_F(ImageAtlasTest, ImagesShareAPageWithTheFlagsOfAnImageOfTheirOwnAndOutliveTheAtlas) {
    // The flags before any atlas exists, used for comparing the memory-bitmap bit of the page.
    const int flags = al_get_new_bitmap_flags();
    std::vector<std::unique_ptr<BitmapWrapper>> images;
    {
        // The atlas lives only in this scope, so every image must outlive it.
        ImageAtlas atlas(64);
        // Nine of 16 by 16 to a page of 64 (three shelves of three).
        for (int i = 0; i < 12; ++i) images.push_back(atlas.Allocate(16, 16, nullptr));
        EXPECT_EQ(atlas.Allocate(17, 4, nullptr), nullptr) << "too large for a page of 64";
        EXPECT_EQ(atlas.GetPageCount(), 2);
    }
    ALLEGRO_BITMAP* page = al_get_parent_bitmap(images[0]->GetBitmap());
    ASSERT_NE(page, nullptr);
    // A page carries the same flags as a bitmap of 1 by 1 created on its own.
    EXPECT_EQ(al_get_bitmap_flags(page), al_get_bitmap_flags(BitmapWrapper::Create(1, 1, nullptr)->GetBitmap()));
    EXPECT_EQ(al_get_bitmap_flags(page) & ALLEGRO_MEMORY_BITMAP, flags & ALLEGRO_MEMORY_BITMAP);
    for (const auto& image : images) {
        EXPECT_TRUE(image->IsOnPage());
        EXPECT_EQ(image->GetWidth(), 16);
        EXPECT_EQ(image->GetHeight(), 16);
    }
    // Filled whole, each leaves its neighbours and the gutters alone.
    for (const auto& image : images) image->Fill(200, 10, 10, 255);
    int opaque = 0;
    for (const testsupport::Rgba& pixel : testsupport::AllPixels(page)) opaque += pixel.a != 0;
    // Only the first page is counted, so its three unfilled slots and every gutter must stay fully
    // transparent.
    EXPECT_EQ(opaque, 9 * 16 * 16) << "nine on the first page, nothing else";
    // Any order of going: the middle, the first, the rest (the sanitizer
    // build sees a page that goes too early).
    images.erase(images.begin() + 2);
    // Removing index 2 and then index 0 leaves the original images 1 and 3 at the front, both
    // filled alike, so their pixels must match.
    images.erase(images.begin());
    EXPECT_EQ(testsupport::AllPixels(images[0]->GetBitmap()), testsupport::AllPixels(images[1]->GetBitmap()));
    // Recreating an image at another size takes it off its page.
    images[0]->Recreate(3, 3);
    EXPECT_FALSE(images[0]->IsOnPage());
    // The rest go last, long after the atlas itself.
    images.clear();
}

TEST_F(ImageAtlasTest, AnArchiveImageOnAPageDrawsAsTheImageOfItsOwn) {
    testsupport::TempDir dir;
    sif::ArchiveWriter writer;
    for (int i = 0; i < 3; ++i) {
        sif::Image image(9, 7);
        for (uint32_t x = 0; x < 9; ++x)
            for (uint32_t y = 0; y < 7; ++y)
                image.Set(x, y, sif::Colour{static_cast<uint8_t>(x * 25 + i), static_cast<uint8_t>(y * 30),
                                            static_cast<uint8_t>(100 + i), static_cast<uint8_t>(x == 0 ? 0 : 255)});
        writer.AddImage("I" + std::to_string(i), image, false);
    }
    const std::string path = (dir.path() / "A.sif").string();
    ASSERT_TRUE(sif::WriteFile(path, writer.Build(sif::Form::Plain)));

    // The same draws, from images on a page and from images of their own;
    // regions that reach past the image take nothing from a neighbour.
    using Draw = void (*)(const BitmapWrapper& image, const BitmapWrapper* target);
    // Each draw is made twice, from images on a page and from images of their own, and the two
    // results are compared.
    const std::vector<std::pair<const char*, Draw>> draws = {
        {"plain", [](const BitmapWrapper& image, const BitmapWrapper* target) { image.Draw(target, 1, 1, 0); }},
        {"flipped",
         [](const BitmapWrapper& image, const BitmapWrapper* target) {
             image.Draw(target, 12, 1, ALLEGRO_FLIP_HORIZONTAL | ALLEGRO_FLIP_VERTICAL);
         }},
        {"scaled",
         [](const BitmapWrapper& image, const BitmapWrapper* target) {
             // Draws the whole 9 by 7 image at twice its size, 18 by 14, so filtering near the
             // edges is compared too.
             image.DrawScaled(target, 0, 0, 9, 7, 1, 10, 18, 14, 0);
         }},
        {"region",
         [](const BitmapWrapper& image, const BitmapWrapper* target) { image.DrawRegion(target, 4, 2, 5, 5, 22, 1, 0); }},
        {"region before the edge, flipped",
         [](const BitmapWrapper& image, const BitmapWrapper* target) {
             // The first region starts 3 columns and 2 rows before the image's corner, and the
             // second runs 4 columns and 4 rows past its far side.
             image.DrawRegion(target, -3, -2, 7, 6, 22, 20, ALLEGRO_FLIP_HORIZONTAL);
             image.DrawRegion(target, 6, 5, 7, 6, 10, 28, ALLEGRO_FLIP_VERTICAL | ALLEGRO_FLIP_HORIZONTAL);
         }},
        {"region past the edge",
         [](const BitmapWrapper& image, const BitmapWrapper* target) { image.DrawRegion(target, 4, 2, 9, 9, 22, 10, 0); }},
        {"rotated",
         [](const BitmapWrapper& image, const BitmapWrapper* target) {
             // A quarter turn about the image's pixel (4, 3), drawn at (30, 30).
             image.DrawRotated(target, 4, 3, 30, 30, 1.5707964f, 0);
         }},
    };
    for (const auto& [name, draw] : draws) {
    std::vector<std::vector<testsupport::Rgba>> pictures;
    for (const bool atlas : {true, false}) {
        GetDrawingShortcuts().atlas = atlas;
        ExternalImageManager images(g().pathManager, g().openGLMode);
        images.OpenFileUncompressed(path);
        std::vector<std::unique_ptr<BitmapWrapper>> loaded;
        for (int i = 0; i < 3; ++i) loaded.push_back(images.GetBitmapFromActiveFile("I" + std::to_string(i)));
        // The file is closed before the images are used, so images taken from it must outlive
        // closing.
        images.CloseFile();
        for (const auto& image : loaded) {
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->IsOnPage(), atlas);
        }
        auto target = BitmapWrapper::Create(40, 40, nullptr);
        target->ClearToBlack();
        {
            const HeldDrawing held;
            draw(*loaded[1], target.get());
        }
        pictures.push_back(testsupport::AllPixels(target->GetBitmap()));
    }
    // Entry 0 is drawn from a page and entry 1 from images of their own.
    EXPECT_TRUE(pictures[0] == pictures[1]) << name;
    }
}

}  // namespace

namespace {

TEST_F(ImageAtlasTest, TwoVisitsToOneArchiveShareItsPagesAndAnotherArchiveHasItsOwn) {
    testsupport::TempDir dir;
    std::vector<std::string> paths;
    for (const char* name : {"One.sif", "Two.sif"}) {
        sif::ArchiveWriter writer;
        writer.AddImage("A", sif::Image(5, 5, {1, 2, 3, 255}), false);
        writer.AddImage("B", sif::Image(6, 4, {4, 5, 6, 255}), false);
        paths.push_back((dir.path() / name).string());
        ASSERT_TRUE(sif::WriteFile(paths.back(), writer.Build(sif::Form::Plain)));
    }
    ExternalImageManager images(g().pathManager, g().openGLMode);
    auto take = [&images](const std::string& path, const char* name) {
        images.OpenFileUncompressed(path);
        auto image = images.GetBitmapFromActiveFile(name);
        images.CloseFile();
        return image;
    };
    // Two separate visits to the same archive, each ended by CloseFile, followed by a third to the
    // other archive with the same entry names.
    const auto first = take(paths[0], "A");
    const auto again = take(paths[0], "B");
    const auto other = take(paths[1], "A");
    ALLEGRO_BITMAP* page = al_get_parent_bitmap(first->GetBitmap());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(al_get_parent_bitmap(again->GetBitmap()), page);
    EXPECT_NE(al_get_parent_bitmap(other->GetBitmap()), page);
}

// An archive's pages are never cleared: each image writes its own gutter.
// Whatever the page held around a new image, and whichever image is the
// target while it is written, the image comes out as its record and its
// gutter transparent.
TEST_F(ImageAtlasTest, AnArchiveImageWritesItsGutterWhateverThePageHeld) {
    testsupport::TempDir dir;
    sif::ArchiveWriter writer;
    writer.AddImage("First", sif::Image(5, 5, {1, 2, 3, 255}), false);
    sif::Image pattern(6, 4);
    for (uint32_t x = 0; x < 6; ++x)
        for (uint32_t y = 0; y < 4; ++y)
            pattern.Set(x, y, sif::Colour{static_cast<uint8_t>(40 * x), static_cast<uint8_t>(60 * y), 90, 255});
    writer.AddImage("B", pattern, false);
    writer.AddImage("C", pattern, false);
    const std::string path = (dir.path() / "A.sif").string();
    ASSERT_TRUE(sif::WriteFile(path, writer.Build(sif::Form::Plain)));

    ExternalImageManager images(g().pathManager, g().openGLMode);
    images.OpenFileUncompressed(path);
    const auto first = images.GetBitmapFromActiveFile("First");
    ASSERT_NE(first, nullptr);
    ALLEGRO_BITMAP* page = al_get_parent_bitmap(first->GetBitmap());
    ASSERT_NE(page, nullptr);
    const auto other = BitmapWrapper::Create(4, 4, nullptr);

    struct Case {
        const char* image;
        bool pageIsTarget;
    };
    for (const Case& c : {Case{"B", true}, Case{"C", false}}) {
        SCOPED_TRACE(c.image);
        // Opaque everywhere, as a page may come from the driver.
        BitmapWrapper::Wrap(page, nullptr)->ClearTo(al_map_rgb(255, 0, 0));
        // For C, another bitmap is current while the image is written.
        if (!c.pageIsTarget) other->SetAsTarget();
        const auto image = images.GetBitmapFromActiveFile(c.image);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(al_get_parent_bitmap(image->GetBitmap()), page);
        // The image's position inside its page.
        const int x0 = al_get_bitmap_x(image->GetBitmap());
        const int y0 = al_get_bitmap_y(image->GetBitmap());
        for (int y = -1; y <= 4; ++y) {
            for (int x = -1; x <= 6; ++x) {
                // The loops run one pixel beyond each side, and that ring must come out as a
                // default Colour, the gutter the image writes.
                const bool inImage = x >= 0 && x < 6 && y >= 0 && y < 4;
                const sif::Colour colour =
                    inImage ? pattern.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) : sif::Colour{};
                EXPECT_EQ(testsupport::PixelAt(page, x0 + x, y0 + y),
                          (testsupport::Rgba{colour.r, colour.g, colour.b, colour.a}))
                    << "at " << x << ", " << y;
            }
        }
    }
    images.CloseFile();
}

TEST(ImageAtlasPageSideTest, TheSmallestPageThatHoldsTheImagesWithRoomToSpare) {
    // The largest page side, which every expected side below is capped at.
    const int largest = ImageAtlas::PageSide();
    struct Case {
        uint64_t area;
        int largestSide;
        int side;
    };
    const Case cases[] = {
        {0, 0, ImageAtlas::kSmallestPageSide},
        {4 * 17 * 17, 16, 128},        // a few small images
        {10000, 16, 128},              // 1.5 x 10000 still within 128 x 128
        {10000, 127, 256},             // one image too wide for 128 with its gutters
        {12000, 16, 256},              // the shelves' waste no longer fits 128
        {300 * 300, 200, 512},
        {uint64_t{1} << 40, 256, largest},  // never more than the largest page
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImageAtlas::PageSideFor(c.area, c.largestSide), std::min(c.side, largest)) << c.area;
    }
}

TEST_F(ImageAtlasTest, AnArchiveOfSmallImagesGetsASmallPageThatStillTakesImagesUpToAQuarterOfALargeOne) {
    testsupport::TempDir dir;
    // Images up to this width still go onto pages, even when the page is small.
    const int quarter = ImageAtlas::PageSide() / 4;
    sif::ArchiveWriter small;
    small.AddImage("A", sif::Image(5, 5, {1, 2, 3, 255}), false);
    small.AddImage("B", sif::Image(6, 4, {4, 5, 6, 255}), false);
    sif::ArchiveWriter wide;
    wide.AddImage("A", sif::Image(5, 5, {1, 2, 3, 255}), false);
    wide.AddImage("Wide", sif::Image(quarter, 3, {7, 8, 9, 255}), false);
    wide.AddImage("Alone", sif::Image(quarter + 1, 3, {7, 8, 9, 255}), false);
    const std::string smallPath = (dir.path() / "Small.sif").string();
    const std::string widePath = (dir.path() / "Wide.sif").string();
    ASSERT_TRUE(sif::WriteFile(smallPath, small.Build(sif::Form::Plain)));
    ASSERT_TRUE(sif::WriteFile(widePath, wide.Build(sif::Form::Plain)));

    ExternalImageManager images(g().pathManager, g().openGLMode);
    images.OpenFileUncompressed(smallPath);
    const auto a = images.GetBitmapFromActiveFile("A");
    const auto b = images.GetBitmapFromActiveFile("B");
    ASSERT_TRUE(a && b);
    ALLEGRO_BITMAP* page = al_get_parent_bitmap(a->GetBitmap());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(al_get_parent_bitmap(b->GetBitmap()), page);
    // An archive of two small images gets the smallest page.
    EXPECT_EQ(al_get_bitmap_width(page), ImageAtlas::kSmallestPageSide);
    EXPECT_EQ(al_get_bitmap_height(page), ImageAtlas::kSmallestPageSide);

    images.OpenFileUncompressed(widePath);
    const auto onPage = images.GetBitmapFromActiveFile("Wide");
    const auto alone = images.GetBitmapFromActiveFile("Alone");
    ASSERT_TRUE(onPage && alone);
    EXPECT_TRUE(onPage->IsOnPage()) << "the same images go onto pages as with large pages";
    // Wide is exactly a quarter of the largest page and goes onto a page, while Alone, one pixel
    // wider, stays on its own.
    EXPECT_FALSE(alone->IsOnPage());
    ALLEGRO_BITMAP* widePage = al_get_parent_bitmap(onPage->GetBitmap());
    ASSERT_NE(widePage, nullptr);
    // The page is wider than Wide plus a gutter on each side, yet smaller than the largest page.
    EXPECT_GE(al_get_bitmap_width(widePage), quarter + 2);
    EXPECT_LT(al_get_bitmap_width(widePage), ImageAtlas::PageSide());
    images.CloseFile();
}

}  // namespace
