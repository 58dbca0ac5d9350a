// The demo game's archives, drawn and packed by the build, open in the engine
// with the images the game asks for by name.

#include "core/PathManager.h"
#include "resources/ExternalImageManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

class DemoArchivesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
        g().pathManager = g().Own(std::make_unique<PathManager>());
        g().pathManager->AddPath("Decompress", dir.path().string() + "/");
        eim = g().imageManager = g().Own(std::make_unique<ExternalImageManager>());
    }

    std::set<std::string> Open(const char* archive) {
        eim->OpenFile((fs::path(VANTREL_GAME_DIR) / "Data" / archive).string());
        std::set<std::string> names;
        for (const ImageArchiveEntry& entry : eim->GetEntries()) names.insert(entry.name);
        return names;
    }

    testsupport::TempDir dir;
    ExternalImageManager* eim = nullptr;
};

TEST_F(DemoArchivesTest, ArchivesHoldTheImagesTheGameNames) {
    std::set<std::string> gui = Open("GUI.sif");
    for (const char* name : {"MoonCorner", "MoonHorizontal", "MoonVertical", "ButtonOptn0", "ButtonExit2",
                             "ButtonArroSB1", "ButtonArroSBF2", "PageButtonUpN", "PageButtonDnD", "ButtonL"}) {
        EXPECT_TRUE(gui.count(name)) << name;
    }
    std::unique_ptr<BitmapWrapper> button = eim->GetBitmapFromActiveFile("ButtonOptn0");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetWidth(), 69);
    EXPECT_EQ(button->GetHeight(), 29);

    EXPECT_TRUE(Open("TitleScreen.sif").count("Background"));
    std::unique_ptr<BitmapWrapper> background = eim->GetBitmapFromActiveFile("Background");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetWidth(), 800);
    EXPECT_EQ(background->GetHeight(), 600);

    EXPECT_GE(Open("StandardTextures.sif").size(), 4u);
    std::unique_ptr<BitmapWrapper> texture = eim->GetBitmapFromActiveFile(std::string_view(eim->GetEntries()[0].name));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 32);
    EXPECT_EQ(texture->GetHeight(), 32);
}

TEST_F(DemoArchivesTest, ShadowsAreTrimmedTranslucentBlack) {
    const std::set<std::string> names = Open("Misc.sif");
    for (const char* name : {"ShadowL", "ShadowM", "ShadowS", "ShadowT"}) {
        ASSERT_TRUE(names.count(name)) << name;
        std::unique_ptr<BitmapWrapper> shadow = eim->GetBitmapFromActiveFile(name);
        ASSERT_NE(shadow, nullptr) << name;
        // The transparent margin was trimmed away and became the draw offset.
        EXPECT_GT(shadow->GetOffsetX(), 0) << name;
        EXPECT_GT(shadow->GetOffsetY(), 0) << name;
        unsigned char r, g, b, a;
        al_unmap_rgba(al_get_pixel(shadow->GetBitmap(), shadow->GetWidth() / 2, shadow->GetHeight() / 2), &r, &g, &b, &a);
        EXPECT_EQ(r + g + b, 0) << name;
        EXPECT_GT(a, 100) << name;
        EXPECT_LT(a, 255) << name;
    }
}

}  // namespace
