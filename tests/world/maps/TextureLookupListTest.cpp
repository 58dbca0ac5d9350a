// The texture lookup list: indexing the texture archive by name, and the
// per-map table in which each name the map lists gets its file position.

#include "world/maps/TextureLookupList.h"

#include "world/maps/IsometricMap.h"
#include "world/maps/MapTestSupport.h"

#include <gtest/gtest.h>

namespace {

using testsupport::PixelAt;
using testsupport::Rgba;

// Each test starts with a three-image archive (Grass, Stone and Water) already indexed by
// `lookup`, so a test can go straight to LoadNames; the members are built in declared order, so
// `lookup` exists before SetUp fills `heading`.
class TextureLookupListTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The image manager and the memory bitmaps both need Allegro, so the test stops here if it
        // cannot start.
        ASSERT_TRUE(testsupport::EnsureAllegro());
        maptest::SetUpImages(g(), dir);
        archive = (dir.path() / "Textures.sif").string();
        // These colours are what the pixel checks compare against: Grass (30,200,30), Stone
        // (200,30,30), Water (30,30,200).
        maptest::WriteTextureArchive(archive, {{"Grass", maptest::kGreen},
                                               {"Stone", maptest::kRed},
                                               {"Water", maptest::kBlue}});
        heading = maptest::TextureHeading(archive);
        lookup.BuildLookupList(heading.get());
    }

    // A map load's use of the list, for the names in file order.
    void LoadNames(const std::vector<std::string>& names) {
        // Old textures are released and the table is emptied before the new names go in; `i` is
        // each name's position in the map's list.
        lookup.ReleaseLookupTextures();
        lookup.ClearLookupLists();
        for (size_t i = 0; i < names.size(); ++i) lookup.AddLookupEntry(names[i], static_cast<int32_t>(i));
        lookup.LoadLookupTextures();
    }

    // The images are solid 32 by 32, so pixel (5,5) of the square bitmap shows the archive colour.
    static Rgba Colour(const IsometricTexture* texture) {
        return PixelAt(texture->GetSquare()->GetBitmap(), 5, 5);
    }

    testsupport::TempDir dir;
    std::string archive;
    std::unique_ptr<HeadingList> heading;
    TextureLookupList lookup{g()};
};

TEST_F(TextureLookupListTest, BuildWarnsWithoutAUsableHeading) {
    TextureLookupList fresh(g());
    // The three cases give a null heading, a heading without the entry, and an entry of the wrong
    // resource kind; the last two print the same warning.
    struct Case {
        const HeadingList* heading;
        const char* line;
    };
    HeadingList empty(4, true);
    HeadingList wrongKind(4, true);
    // It is static so the entry's pointer stays valid, and the null deleter keeps the entry from
    // freeing it.
    static int notAFile = 0;
    wrongKind.Add("StandardTextures", new CatalogueEntry(ResourceRef{&notAFile, ResourceKind::Bitmap}, nullptr));
    const Case cases[] = {
        {nullptr, "MapManager:  Warning, cannot build lookup list, rTextureFileHeading was invalid.\n"},
        {&empty, "MapManager:  Warning, no StandardTextures was found\n"},
        {&wrongKind, "MapManager:  Warning, no StandardTextures was found\n"},
    };
    for (const Case& c : cases) {
        // A capture for each case, so each warning is compared on its own.
        testsupport::OutputCapture capture;
        fresh.BuildLookupList(c.heading);
        EXPECT_EQ(capture.Stderr(), c.line);
        // `fresh` never gets an index, so a lookup still finds nothing after each warning.
        EXPECT_EQ(fresh.FindEntry("Grass"), nullptr);
    }
}

TEST_F(TextureLookupListTest, BuildIndexesEveryImageOfTheArchive) {
    for (const char* name : {"Grass", "Stone", "Water"}) {
        const TextureLookupList::TextureEntry* entry = lookup.FindEntry(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->archive, archive);
        EXPECT_EQ(entry->reserved, 0u);
    }
    // Different offsets show that each image is indexed at its own record in the archive.
    EXPECT_NE(lookup.FindEntry("Grass")->recordOffset, lookup.FindEntry("Water")->recordOffset);
    // Building again replaces the index rather than adding to it.
    lookup.BuildLookupList(heading.get());
    LoadNames({"Grass"});
    EXPECT_EQ(lookup.GetLookupCount(), 1);
}

TEST_F(TextureLookupListTest, EachNameGetsItsFilePosition) {
    LoadNames({"Water", "Grass", "Stone"});
    ASSERT_EQ(lookup.GetLookupCount(), 3);
    // Water is listed first, so slot 0 is blue, slot 1 green and slot 2 red.
    EXPECT_EQ(Colour(lookup.GetLookupTexture(0)), (Rgba{30, 30, 200, 255}));
    EXPECT_EQ(Colour(lookup.GetLookupTexture(1)), (Rgba{30, 200, 30, 255}));
    EXPECT_EQ(Colour(lookup.GetLookupTexture(2)), (Rgba{200, 30, 30, 255}));
    // The array getter and the per-slot getter return the same texture.
    EXPECT_EQ(lookup.GetLookupTextures()[1], lookup.GetLookupTexture(1));
    // The projected faces carry the image too.
    EXPECT_EQ(PixelAt(lookup.GetLookupTexture(1)->GetTop()->GetBitmap(), 30, 0), (Rgba{30, 200, 30, 255}));
}

TEST_F(TextureLookupListTest, UnknownNamesAreSkippedAndShrinkTheTable) {
    // The table has one slot per name found; a name keeps its position, so
    // one past the table's end stays empty.
    LoadNames({"Grass", "Lava", "Stone"});
    EXPECT_EQ(lookup.GetLookupCount(), 2);
    EXPECT_NE(lookup.GetLookupTexture(0), nullptr);
    EXPECT_EQ(lookup.GetLookupTexture(1), nullptr);
    EXPECT_EQ(lookup.GetLookupTexture(2), nullptr);
    // Only Grass was loaded; Stone's position 2 lies past the two-slot table.
    EXPECT_EQ(lookup.GetLoadedTextureCount(), 1u);
}

TEST_F(TextureLookupListTest, ANameListedTwiceIsLoadedOnceIntoBothSlots) {
    LoadNames({"Grass", "Stone", "Grass"});
    ASSERT_EQ(lookup.GetLookupCount(), 3);
    // Both slots hold one texture, and the loaded count counts distinct textures, so it is 2, not
    // 3.
    EXPECT_EQ(lookup.GetLookupTexture(0), lookup.GetLookupTexture(2));
    EXPECT_NE(lookup.GetLookupTexture(0), nullptr);
    EXPECT_EQ(lookup.GetLoadedTextureCount(), 2u);
}

TEST_F(TextureLookupListTest, ReleaseAndANewLoadStartAfresh) {
    LoadNames({"Grass", "Stone"});
    lookup.ReleaseLookupTextures();
    EXPECT_EQ(lookup.GetLookupCount(), 0);
    EXPECT_EQ(lookup.GetLoadedTextureCount(), 0u);
    // After release, reading a slot gives null rather than failing.
    EXPECT_EQ(lookup.GetLookupTexture(0), nullptr);

    LoadNames({"Stone"});
    EXPECT_EQ(lookup.GetLookupCount(), 1);
    EXPECT_EQ(Colour(lookup.GetLookupTexture(0)), (Rgba{200, 30, 30, 255}));
}

TEST_F(TextureLookupListTest, MapFileFacesUseTheTable) {
    slf::Map file(2, 1, 1);
    file.names = {"Stone", "Lava", "Water"};
    // With the table {Stone, gap}, index 0 is Stone, index 1 names Lava and index 2 names Water.
    file.At(0, 0, 0) = {1, 0, 1, 2};  // Lava is unknown; Water's slot is past the table
    file.At(1, 0, 0) = {1, 0, 0, 0};
    IsometricMap map(g());
    ASSERT_EQ(map.ReadBytes(slf::Encode(file), lookup), 0);
    const IsometricTile* tile = map.GetTile(0, 0, 0);
    // Only the face whose index is 0 gets a texture; the two other faces stay empty instead of
    // holding null entries.
    ASSERT_EQ(tile->GetFace(IsometricTile::kTop).size(), 1u);
    EXPECT_EQ(tile->GetFace(IsometricTile::kTop)[0], lookup.GetLookupTexture(0)->GetTop());
    EXPECT_TRUE(tile->GetFace(IsometricTile::kLeft).empty());
    EXPECT_TRUE(tile->GetFace(IsometricTile::kRight).empty());
    // On the second tile, index 0 on the right face gives Stone's right projection.
    EXPECT_EQ(map.GetTile(1, 0, 0)->GetFace(IsometricTile::kRight)[0], lookup.GetLookupTexture(0)->GetRight());

    // A refused file drops the textures of the map before.
    testsupport::OutputCapture capture;
    // A one-byte file is refused with a nonzero result.
    EXPECT_NE(map.ReadBytes(std::vector<uint8_t>{'x'}, lookup), 0);
    EXPECT_EQ(capture.Stderr(), "ReadFile:  FAILURE, x it the wrong file version\n");
    // The table is emptied even though the new file failed, so no texture from the earlier map
    // survives.
    EXPECT_EQ(lookup.GetLookupCount(), 0);
    EXPECT_EQ(lookup.GetLoadedTextureCount(), 0u);
}

}  // namespace
