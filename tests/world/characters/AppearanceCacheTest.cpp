// A character's appearance is rebuilt only when what it shows changes. Two
// characters with the same look go through the same changes: "Ada" draws
// with the appearance cache, "Ref" without it (its image is built afresh on
// every draw). After each change both pictures must be equal, and the
// change must show, so that a missed rebuild cannot hide.

#include "world/characters/NPCTestSupport.h"

#include "resources/BitmapWrapper.h"
#include "resources/ColorMatrix.h"
#include "resources/DrawingState.h"
#include "world/ai/AIDrawingList.h"
#include "world/ai/AIManager.h"
#include "world/ai/Animation.h"
#include "world/view/Camera.h"

#include <allegro5/allegro.h>

#include <functional>
#include <vector>

namespace {

using npctest::NPCTest;

// Both characters are built identically in SetUp and drawn side by side. `characters[0]` ("Ada")
// is drawn with the appearance cache and `characters[1]` ("Ref") without it, each into its own
// target of the same index.
class AppearanceCacheTest : public NPCTest {
protected:
    // Registers the extra images, then creates the animations and drawing packages by script. Each
    // character gets the same drawing list and states, so the two only ever differ in whether the
    // cache is used.
    void SetUp() override {
        NPCTest::SetUp();
        DataLibrary& library = *g().dataLibrary;
        // A hat smaller than the body, so that both layers show.
        auto hat = BitmapWrapper::Create(2, 2, nullptr);
        // The hat is a single flat colour, so filling it with another colour later is a visible
        // change to that layer.
        hat->Fill(250, 250, 0, 255);
        library.Register("Images", "Characters", "Walker", "Hat", std::move(hat));
        // A painted frame: red in colour set 0, green in set 1.
        palette.setCount = 2;
        palette.colorsPerSet = 1;
        palette.sets = {{al_map_rgba(255, 0, 0, 255)}, {al_map_rgba(0, 255, 0, 255)}};
        auto painted = BitmapWrapper::Create(4, 4, nullptr);
        painted->Fill(255, 0, 0, 255);
        painted->ConvertToIndexed(&palette, &g().paletteIndex);
        library.Register("Images", "Characters", "Walker", "Painted", std::move(painted));

        // Standing: frames F1, F2 by time facing 4, F3 facing 2; walking: F5.
        // The hat's own package; a painted package for the palette.
        ASSERT_TRUE(Run(R"(
            AIM_CreateObject("Still", "AnimationsList", "Animation")
            Anim_DeclareSizes(8, 2)
            Anim_SetActiveHeading("Images", "Characters", "Walker")
            Anim_SetFrame(4, 0, "F1")
            Anim_SetFrame(4, 1, "F2")
            Anim_SetFrame(2, 0, "F3")
            Anim_SetFrame(2, 1, "F3")
            Anim_SetDuration(1)
            AIM_CreateObject("Walk", "AnimationsList", "Animation")
            Anim_DeclareSizes(8, 1)
            Anim_SetActiveHeading("Images", "Characters", "Walker")
            Anim_SetFrame(4, 0, "F5")
            Anim_SetFrame(2, 0, "F5")
            Anim_SetDuration(1)
            AIM_CreateObject("HatAnim", "AnimationsList", "Animation")
            Anim_DeclareSizes(8, 1)
            Anim_SetActiveHeading("Images", "Characters", "Walker")
            Anim_SetFrame(4, 0, "Hat")
            Anim_SetFrame(2, 0, "Hat")
            Anim_SetDuration(1)
            AIM_CreateObject("PaintedAnim", "AnimationsList", "Animation")
            Anim_DeclareSizes(8, 1)
            Anim_SetActiveHeading("Images", "Characters", "Walker")
            Anim_SetFrame(4, 0, "Painted")
            Anim_SetFrame(2, 0, "Painted")
            Anim_SetDuration(1)
            AIM_CreateObject("Body", "AIDrawingPackageList", "AIDrawingPackage")
            AIDP_AllocateSpace(2)
            AIDP_SetAnimation(0, "Still")
            AIDP_SetAnimation(1, "Walk")
            AIM_CreateObject("HatPackage", "AIDrawingPackageList", "AIDrawingPackage")
            AIDP_AllocateSpace(2)
            AIDP_SetAnimation(0, "HatAnim")
            AIDP_SetAnimation(1, "HatAnim")
            AIM_CreateObject("PaintedPackage", "AIDrawingPackageList", "AIDrawingPackage")
            AIDP_AllocateSpace(2)
            AIDP_SetAnimation(0, "PaintedAnim")
            AIDP_SetAnimation(1, "PaintedAnim")
        )"));
        // The script below acts on the character that `Walker` just made, so both characters get
        // the same display size, layers and states.
        for (const char* name : {"Ada", "Ref"}) {
            NonPlayingCharacter* npc = Walker(name, 10, 10);
            // Two layers, Body and Hat. "Walking" yields package slot 1 while St|Walking differs
            // from 0. "Still" yields slot 0 while it differs from 1. So the walking flag alone
            // chooses between the Still and Walk animations.
            ASSERT_TRUE(Run(R"(
                NPC_SetDisplayData(0, 0, 8, 8)
                AIM_SetActiveAIObject("DrawingList", "NPC", "", "AIDrawingList")
                AIDL_AddAI("Body", "Body")
                AIDL_AddAI("Hat", "HatPackage")
                AIDL_SetBaseStateToActive()
                AIS_AddState("Walking", 1, "NPC", "", "St|Walking", 0)
                AIS_AddState("Still", 0, "NPC", "", "St|Walking", 1)
            )"));
            npc->SetShadowImages(nullptr);
            // Time 0 facing 4, which starts on the Still animation's first frame in row 4 (F1).
            // The steps later move to time 1 and then direction 2.
            npc->SetAnimation(0, 4);
            characters.push_back(npc);
        }
        // One 24 by 24 target per character, and a camera covering exactly that area. Both
        // pictures therefore have the same size and pixel order.
        for (int i = 0; i < 2; ++i) targets.push_back(BitmapWrapper::Create(24, 24, nullptr));
        camera = std::make_unique<Camera>(g(), 0, 0, 24, 24);
    }

    // The "the blender" step changes the blender, so it is put back before the base fixture tears
    // down.
    void TearDown() override {
        ResetBlender();
        NPCTest::TearDown();
    }

    // Draws both characters, Ada with the cache and Ref without it, and
    // returns Ada's picture.
    std::vector<uint32_t> DrawBoth() {
        // Index 0 (Ada) draws with the cache on and index 1 (Ref) with it off. Each target is
        // cleared to black first, so only this draw shows in it.
        std::vector<std::vector<uint32_t>> pictures;
        for (size_t i = 0; i < 2; ++i) {
            GetDrawingShortcuts().appearanceCache = i == 0;
            targets[i]->ClearToBlack();
            characters[i]->Draw(targets[i].get(), camera.get());
            pictures.push_back(Pixels(*targets[i]));
        }
        // The cache switch is left on afterwards, so a plain `Draw` outside this helper uses the
        // cache.
        GetDrawingShortcuts().appearanceCache = true;
        // Any difference here means Ada's cached image was not rebuilt for a change that Ref's
        // freshly built image shows.
        EXPECT_EQ(pictures[0], pictures[1]);
        return pictures[0];
    }

    // Packs each pixel as R, G, B, A from the high byte down, row by row. For example, opaque red
    // becomes 0xFF0000FF. Two pictures are equal only if every pixel matches.
    static std::vector<uint32_t> Pixels(const BitmapWrapper& image) {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                unsigned char r, g, b, a;
                al_unmap_rgba(al_get_pixel(image.GetBitmap(), x, y), &r, &g, &b, &a);
                pixels.push_back(static_cast<uint32_t>(r) << 24 | static_cast<uint32_t>(g) << 16 |
                                 static_cast<uint32_t>(b) << 8 | a);
            }
        }
        return pixels;
    }

    // Applies a change to both characters, so their looks stay identical and only the cache
    // differs.
    void ForBoth(const std::function<void(NonPlayingCharacter&)>& change) {
        for (NonPlayingCharacter* npc : characters) change(*npc);
    }

    // A fixture member, so the palette used to index the painted image lives as long as the test
    // does.
    ColorMatrix palette;
    std::vector<NonPlayingCharacter*> characters;
    std::vector<std::unique_ptr<BitmapWrapper>> targets;
    std::unique_ptr<Camera> camera;
};

// The steps run in order and each builds on the last. Every step must change the picture compared
// with the step before, and Ada must still match Ref after it.
TEST_F(AppearanceCacheTest, EachChangeOfWhatTheCharacterShowsRebuildsIt) {
    struct Step {
        const char* cause;
        std::function<void()> change;
    };
    // The registered hat image itself, so the "a layer's image drawn into" step changes pixels
    // without going through the character.
    BitmapWrapper* hat = g().dataLibrary->Get<BitmapWrapper>("Images", "Characters", "Walker", "Hat");
    // The sequence runs as follows. Time 1 facing 4 shows F2. Facing 2 shows F3. Walking switches
    // to the Walk animation's F5. The script swaps that frame to F7. The hat is filled. Disabling
    // the hat leaves only Body. "Stationary" brings the Still animation back. The hat returns.
    // Body switches to the painted package. Then come colour set 1, a forced palette, and finally
    // a new blender.
    const std::vector<Step> steps = {
        {"the frame (time)", [&] { ForBoth([](NonPlayingCharacter& c) { c.SetAnimation(1, 4); }); }},
        {"the direction", [&] { ForBoth([](NonPlayingCharacter& c) { c.SetAnimation(1, 2); }); }},
        {"the state", [&] { ForBoth([](NonPlayingCharacter& c) { c.SetExclusiveState("Walking"); }); }},
        {"a frame swapped by a script", [&] { manager->GetAnimation("Walk")->SetAnimationFrame(2, 0, "F7"); }},
        {"a layer's image drawn into", [&] { hat->Fill(0, 250, 250, 255); }},
        {"a layer disabled (one plain layer left)",
         [&] { ForBoth([](NonPlayingCharacter& c) { c.GetDrawingList()->Disable("Hat"); }); }},
        {"the one layer's frame", [&] { ForBoth([](NonPlayingCharacter& c) { c.SetExclusiveState("Stationary"); }); }},
        {"the layer enabled again", [&] { ForBoth([](NonPlayingCharacter& c) { c.GetDrawingList()->Enable("Hat"); }); }},
        {"the package switched",
         [&] { ForBoth([](NonPlayingCharacter& c) { c.GetDrawingList()->SwitchPackage("Body", "PaintedPackage"); }); }},
        {"the palette", [&] { ForBoth([](NonPlayingCharacter& c) { c.GetDrawingList()->SetPalette("Body", 1); }); }},
        {"the forced palette",
         [&] { ForBoth([](NonPlayingCharacter& c) { c.GetDrawingList()->SetForcedPalette(0); }); }},
        {"the blender", [&] { SetBlender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO); }},
    };
    // The first draw builds Ada's appearance image and gives the baseline for the first step.
    std::vector<uint32_t> before = DrawBoth();
    // Unchanged, the image is not built again.
    const uint64_t built = characters[0]->GetDisplayImage()->GetChangeCount();
    EXPECT_EQ(DrawBoth(), before);
    EXPECT_EQ(characters[0]->GetDisplayImage()->GetChangeCount(), built);
    for (const Step& step : steps) {
        step.change();
        const std::vector<uint32_t> after = DrawBoth();
        // Requiring a visible change means a rebuild that Ada skipped cannot pass unnoticed. Ref's
        // fresh image would differ and fail the equality check in `DrawBoth`.
        EXPECT_NE(after, before) << step.cause << " shows";
        before = after;
    }
}

// Covers two changes the character does not cause through its look: a change made while drawing is
// suppressed, and pixels drawn into the cached image by other code.
TEST_F(AppearanceCacheTest, SuppressionAndADrawingIntoTheImageAreSeenOnTheNextDraw) {
    const std::vector<uint32_t> first = DrawBoth();
    // Changed while suppressed: nothing is drawn then, the change shows after.
    ForBoth([](NonPlayingCharacter& c) { c.SetDisplaySuppression(true); });
    // The frame changes while nothing is drawn. A cache that dropped changes during suppression
    // would show the old frame once suppression ends.
    ForBoth([](NonPlayingCharacter& c) { c.SetAnimation(1, 4); });
    const std::vector<uint32_t> hidden = DrawBoth();
    ForBoth([](NonPlayingCharacter& c) { c.SetDisplaySuppression(false); });
    const std::vector<uint32_t> shown = DrawBoth();
    EXPECT_NE(hidden, shown);
    EXPECT_NE(first, shown);
    // Someone else draws into the appearance image: it is built again.
    characters[0]->GetDisplayImage()->Fill(9, 9, 9, 255);
    EXPECT_EQ(DrawBoth(), shown);
}

// Setting the Hat layer to colour set 1 means a draw that builds the image ends with
// `paletteIndex` at 1. A cached draw that builds nothing must leave the same value.
TEST_F(AppearanceCacheTest, TheColourSetIsLeftAsADrawLeavesItWhenNothingIsBuilt) {
    ForBoth([](NonPlayingCharacter& c) { c.GetDrawingList()->SetPalette("Hat", 1); });
    // Builds Ada's cached image once, so the cached pass in the loop below reuses it without
    // rebuilding.
    DrawBoth();
    for (const bool cached : {true, false}) {
        GetDrawingShortcuts().appearanceCache = cached;
        // Reset before each draw, so a value of 1 afterwards can only come from that draw.
        g().paletteIndex = 0;
        characters[0]->Draw(targets[0].get(), camera.get());
        EXPECT_EQ(g().paletteIndex, 1) << (cached ? "cached" : "built");
    }
}

}  // namespace
