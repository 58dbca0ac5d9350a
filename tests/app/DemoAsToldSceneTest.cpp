// The whole demo game, driven through its own main-loop pass in a child
// process, shows what its README tells: the pause menu stands on a
// background of its own, the inventory's slot holds an item that the count
// line counts, Marzipel's buck is a kick to be seen that sends the ball off
// as it lands, and the cellar shows its room instead of a black screen.

#include "core/EngineGlobals.h"
#include "gui/GUIManager.h"
#include "gui/widgets/GUITextLine.h"
#include "support/GameScene.h"
#include "support/Pixels.h"
#include "support/TestSupport.h"
#include "world/characters/NonPlayingCharacter.h"
#include "world/entities/EntityManager.h"
#include "world/maps/MapManager.h"
#include "world/objects/ObjectBase.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using testsupport::GameScene;

constexpr int kFieldsButton[] = {76, 204};

using testsupport::PixelAt;
using testsupport::Rgba;

bool Near(Rgba colour, Rgba other, int tolerance) {
    return std::abs(colour.r - other.r) <= tolerance && std::abs(colour.g - other.g) <= tolerance &&
           std::abs(colour.b - other.b) <= tolerance;
}

// The pause menu (Escape) at (300, 150), 200 by 300: below its buttons and
// above its close button, inside its frame, only its own background shows.
void PauseMenu(GameScene& scene, std::ofstream& log) {
    scene.Key(ALLEGRO_KEY_ESCAPE);
    ALLEGRO_BITMAP* frame = scene.Frame();
    int background = 0, all = 0;
    for (int y = 250; y < 400; y += 2) {
        for (int x = 310; x < 490; x += 2) {
            ++all;
            background += Near(PixelAt(frame, x, y), {22, 26, 60}, 2);
        }
    }
    log << "pause menu on its own background: " << (background == all ? "yes" : "no") << "\n";
    scene.Key(ALLEGRO_KEY_ESCAPE);
}

// The inventory (I) at the top left: its first slot, at (17, 48), shows the
// parcel's brown paper, and the count line counts it.
void Inventory(GameScene& scene, EngineGlobals& g, std::ofstream& log) {
    scene.Key(ALLEGRO_KEY_I);
    const Rgba paper = PixelAt(scene.Frame(), 17 + 6 + 15, 48 + 6 + 17);
    log << "the slot shows the parcel: " << (Near(paper, {184, 138, 86}, 16) ? "yes" : "no") << "\n";
    const auto* count = dynamic_cast<GUITextLine*>(g.guiManager->FindObject("ItemCountLine"));
    log << "item count: " << (count != nullptr && count->GetText() ? *count->GetText() : "none") << "\n";
    scene.Key(ALLEGRO_KEY_I);
}

// How far right of the figure's place on the screen her trousers and boots
// reach in the frame (the figure is drawn unscaled, so in their own colours).
int Reach(ALLEGRO_BITMAP* frame, const NonPlayingCharacter& figure) {
    int reach = -1;
    for (int y = figure.GetScreenY() + 28; y < figure.GetScreenY() + figure.GetImageH(); ++y) {
        for (int x = figure.GetScreenX(); x < figure.GetScreenX() + figure.GetImageW() + 8; ++x) {
            const Rgba p = PixelAt(frame, x, y);
            if (Near(p, {74, 58, 44}, 0) || Near(p, {54, 36, 26}, 0)) reach = std::max(reach, x - figure.GetScreenX());
        }
    }
    return reach;
}

// On the sand square, after a step right, Z: the figure's kick reaches far
// out to the right of where her legs stand, and the ball leaves on the tick
// the kick is seen to land.
void Buck(GameScene& scene, EngineGlobals& g, std::ofstream& log) {
    scene.Script("Player_SetPosition(208 - 48, 304 - 75, -40)");
    scene.Ticks(30);
    scene.Key(ALLEGRO_KEY_RIGHT);
    scene.Ticks(10);
    NonPlayingCharacter* figure = AsCharacter(g.entityManager->GetNPC("PlayerHookedNPC"));
    auto* ball = dynamic_cast<ObjectBase*>(g.entityManager->GetObject("Ball"));
    if (figure == nullptr || ball == nullptr) {
        log << "no figure or no ball\n";
        return;
    }
    const int standing = Reach(scene.Frame(), *figure);
    const int32_t ballX = ball->Bounds().x;
    int reach = standing, kickSeen = -1, ballLeft = -1;
    scene.Key(ALLEGRO_KEY_Z);
    for (int tick = 3; tick < 90; ++tick) {
        scene.Tick();
        const int now = Reach(scene.Frame(), *figure);
        reach = std::max(reach, now);
        if (kickSeen < 0 && now >= standing + 6) kickSeen = tick;
        if (ballLeft < 0 && ball->Bounds().x != ballX) ballLeft = tick;
    }
    log << "the kick reaches out: " << (reach >= standing + 6 ? "yes" : "no") << "\n";
    log << "the ball leaves as the kick lands: "
        << (kickSeen >= 0 && ballLeft >= 0 && std::abs(ballLeft - kickSeen) <= 1 ? "yes" : "no") << "\n";
}

// The cellar, entered by the cottage's stairs: right of the welcome window
// and above the chat, hardly a pixel is black.
void Cellar(GameScene& scene, EngineGlobals& g, std::ofstream& log) {
    scene.Click(kFieldsButton);
    scene.TickUntil([&] { return g.mapManager->GetLevelChunkFile() != nullptr && scene.Tick(); });
    scene.Script("Player_SetPosition(672 - 48, 384 - 75, 0)");
    scene.TickUntil([&] { return g.mapManager->GetDefinedMap() != nullptr && scene.Tick(); });
    scene.Ticks(5);
    ALLEGRO_BITMAP* frame = scene.Frame();
    int black = 0, all = 0;
    for (int y = 0; y < 390; y += 2) {
        for (int x = 270; x < 800; x += 2) {
            ++all;
            const Rgba p = PixelAt(frame, x, y);
            black += p.r + p.g + p.b == 0;
        }
    }
    log << "the cellar is mostly black: " << (black * 20 > all ? "yes" : "no") << "\n";
}

class DemoAsToldSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::HasXDisplay()) GTEST_SKIP() << "no X display (run under xvfb-run)";
        ASSERT_TRUE(xserver.Started()) << "Xvfb could not be started";
        testsupport::CopyGameFolder(root.path() / "game");
    }
    // Plays the part once the first map's first frame is drawn.
    std::string Play(void (*part)(GameScene&, EngineGlobals&, std::ofstream&)) {
        return testsupport::PlayInChildProcess(root.path() / "game", root.path() / "scene.log",
                                               [part](std::ofstream& log) {
                                                   GameScene scene;
                                                   scene.TickUntil([&scene] { return scene.Tick(); });
                                                   part(scene, *EngineGlobals::Instance(), log);
                                               });
    }

    // A display of its own: on the shared one, many programs starting at
    // once can make the input drivers' set-up fail.
    testsupport::PrivateXServer xserver;
    testsupport::TempDir root;
};

TEST_F(DemoAsToldSceneTest, DebugRoomsMenusAndBuckAreAsTheReadmeTells) {
    const std::string log = Play([](GameScene& scene, EngineGlobals& g, std::ofstream& out) {
        PauseMenu(scene, out);
        Inventory(scene, g, out);
        Buck(scene, g, out);
    });
    EXPECT_EQ(log,
              "pause menu on its own background: yes\n"
              "the slot shows the parcel: yes\n"
              "item count: 1/16\n"
              "the kick reaches out: yes\n"
              "the ball leaves as the kick lands: yes\n");
}

TEST_F(DemoAsToldSceneTest, TheCellarShowsItsRoom) { EXPECT_EQ(Play(Cellar), "the cellar is mostly black: no\n"); }

}  // namespace
