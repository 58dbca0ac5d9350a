// The demo game's archives, drawn and packed by the build, open in the engine
// with the images the game asks for by name.

#include "core/PathManager.h"
#include "resources/ExternalImageManager.h"
#include "support/GUIWorld.h"
#include "support/TestSupport.h"

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class DemoArchivesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
        g().pathManager = g().Own(std::make_unique<PathManager>(g().localPath));
        g().pathManager->AddPath("Decompress", dir.path().string() + "/");
        eim = g().imageManager = g().Own(std::make_unique<ExternalImageManager>(g().pathManager, g().openGLMode));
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

// The box round a picture's light pixels, inside its one-pixel bevel: the
// extent of a light label on a dark button face.
struct InkBox {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};
InkBox LightInk(ALLEGRO_BITMAP* image) {
    InkBox box;
    const int w = al_get_bitmap_width(image), h = al_get_bitmap_height(image);
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            unsigned char r, g, b;
            al_unmap_rgb(al_get_pixel(image, x, y), &r, &g, &b);
            if (r + g + b < 500) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    return box;
}

// The pause and options menus' picture buttons carry their labels in the
// system font at the game's size, like the buttons the game labels itself
// ("Exit Game" beside "Options").
TEST_F(DemoArchivesTest, TheMenuButtonsAreLabelledInTheSystemFont) {
    ASSERT_TRUE(al_init_font_addon() && al_init_ttf_addon());
    ALLEGRO_FONT* font = al_load_ttf_font(testsupport::kSystemFontFile, 16, 0);
    ASSERT_NE(font, nullptr);
    Open("GUI.sif");
    for (const auto& [name, label] : {std::pair{"ButtonOptn0", "Options"}, std::pair{"ButtonExit0", "Close"}}) {
        std::unique_ptr<BitmapWrapper> button = eim->GetBitmapFromActiveFile(name);
        ASSERT_NE(button, nullptr) << name;
        const InkBox drawn = LightInk(button->GetBitmap());

        ALLEGRO_BITMAP* reference = al_create_bitmap(button->GetWidth(), button->GetHeight());
        ASSERT_NE(reference, nullptr);
        al_set_target_bitmap(reference);
        al_clear_to_color(al_map_rgb(0, 0, 0));
        al_draw_text(font, al_map_rgb(255, 255, 255), 34, 5, ALLEGRO_ALIGN_CENTRE, label);
        const InkBox expected = LightInk(reference);
        al_destroy_bitmap(reference);

        EXPECT_NEAR(drawn.Width(), expected.Width(), 2) << name;
        EXPECT_NEAR(drawn.Height(), expected.Height(), 2) << name;
    }
    al_destroy_font(font);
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

// The three people of the first map each have a figure of their own, seen
// from eight directions in four steps, and no two look alike.
TEST_F(DemoArchivesTest, EachPersonHasAFigureOfTheirOwn) {
    const std::set<std::string> names = Open("Misc.sif");
    const char* people[] = {"Marzipel", "Oswin", "Warden"};
    for (const char* person : people)
        for (int direction = 0; direction < 8; ++direction)
            for (int step = 0; step < 4; ++step) {
                const std::string name =
                    std::string(person) + "D" + std::to_string(direction) + "F" + std::to_string(step);
                EXPECT_TRUE(names.count(name)) << name;
            }

    // Facing the viewer, standing: the pictures differ in many pixels.
    std::unique_ptr<BitmapWrapper> front[3];
    for (int i = 0; i < 3; ++i) {
        front[i] = eim->GetBitmapFromActiveFile(std::string(people[i]) + "D4F0");
        ASSERT_NE(front[i], nullptr) << people[i];
        EXPECT_LE(front[i]->GetWidth(), 32) << people[i];
        EXPECT_LE(front[i]->GetHeight(), 48) << people[i];
    }
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) {
            int different = 0;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 32; ++x) {
                    unsigned char pa[4] = {}, pb[4] = {};
                    const auto read = [x, y](const BitmapWrapper& image, unsigned char* p) {
                        // Trimmed images are placed by their offsets on the 32 by 48 frame.
                        const int ix = x - image.GetOffsetX(), iy = y - image.GetOffsetY();
                        if (ix < 0 || iy < 0 || ix >= image.GetWidth() || iy >= image.GetHeight()) return;
                        al_unmap_rgba(al_get_pixel(image.GetBitmap(), ix, iy), &p[0], &p[1], &p[2], &p[3]);
                    };
                    read(*front[a], pa);
                    read(*front[b], pb);
                    if (std::abs(pa[0] - pb[0]) + std::abs(pa[1] - pb[1]) + std::abs(pa[2] - pb[2]) > 60) ++different;
                }
            EXPECT_GT(different, 200) << people[a] << " and " << people[b] << " look alike";
        }
}

// Marzipel is one figure, described one way: her golden hair, green tunic
// and red cape are in her pictures in the world (from the front and from
// behind), in her battle portrait and on the battle field alike.
TEST_F(DemoArchivesTest, MarzipelWearsInBattleWhatSheWearsInTheWorld) {
    struct Look {
        const char* part;
        unsigned char r, g, b;
    };
    const Look looks[] = {{"golden hair", 228, 172, 60}, {"green tunic", 58, 142, 74}, {"red cape", 178, 40, 48}};
    const auto count = [](const BitmapWrapper& image, const Look& look) {
        int near = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x) {
                unsigned char r, g, b, a;
                al_unmap_rgba(al_get_pixel(image.GetBitmap(), x, y), &r, &g, &b, &a);
                near += a == 255 && std::abs(r - look.r) + std::abs(g - look.g) + std::abs(b - look.b) <= 40;
            }
        return near;
    };
    struct Picture {
        const char* archive;
        std::vector<const char*> names;
        int least;  // pixels of each part, at the least
    };
    const Picture pictures[] = {
        {"Misc.sif", {"MarzipelD4F0", "MarzipelD0F0"}, 20},
        {"Combat.sif", {"PortraitMarzipel"}, 100},
        {"Combat.sif", {"FSMarzipelIdle0"}, 20},
    };
    for (const Picture& picture : pictures) {
        Open(picture.archive);
        int counts[3] = {};
        for (const char* name : picture.names) {
            std::unique_ptr<BitmapWrapper> image = eim->GetBitmapFromActiveFile(name);
            ASSERT_NE(image, nullptr) << name;
            for (int i = 0; i < 3; ++i) counts[i] += count(*image, looks[i]);
        }
        for (int i = 0; i < 3; ++i) EXPECT_GE(counts[i], picture.least) << picture.names[0] << ": " << looks[i].part;
    }
}

}  // namespace
