// The whole game, driven through its own main-loop pass (timer ticks and
// mouse events handed to the dispatcher), in child processes of their own
// (the engine record is one per process).
//
// Every way into a map, of every kind, shows the player on the first frame
// drawn: the active camera's view holds the player's centre, and the figure
// that shows him stands on it. The welcome window's zoom follows him on the
// flat maps and keeps off the isometric ones. And the shooter fires
// whichever order its stage script makes its camera and sets the game mode
// in.

#include "combat/CombatManager.h"
#include "core/EngineGlobals.h"
#include "gui/GUIManager.h"
#include "gui/widgets/GUITextLine.h"
#include "support/GameScene.h"
#include "support/TestSupport.h"
#include "world/Transition.h"
#include "world/characters/NonPlayingCharacter.h"
#include "world/characters/PlayerTrobin.h"
#include "world/entities/EntityManager.h"
#include "world/maps/MapManager.h"
#include "world/view/Camera.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

// The welcome window's buttons.
constexpr int kFieldsButton[] = {76, 204};
constexpr int kZoomButton[] = {190, 150};
constexpr int kOtherMapButton[] = {76, 150};
constexpr int kBattleButton[] = {190, 177};
constexpr int kCaveButton[] = {190, 204};
constexpr int kShooterButton[] = {76, 177};

// The game as its main loop turns it, noting what it showed.
class Driver : public testsupport::GameScene {
public:
    explicit Driver(std::ofstream& log) : g_(*EngineGlobals::Instance()), log_(log) {}

    void Note(const std::string& line) { log_ << line << "\n"; }
    void Script(const char* source) {
        if (!GameScene::Script(source)) log_ << "script failed: " << source << "\n";
    }
    // Ticks until a frame of the world is drawn, then notes what it showed.
    // The view of the first frame drawn; the figure as the next tick leaves
    // it (a script that places the player after a load runs after the
    // figure's own script has moved it that tick).
    void FirstFrame(const std::string& way) {
        for (int i = 0; i < kMostPasses; ++i) {
            if (Tick()) {
                const std::string first = Shown();
                Tick();
                const std::string next = Shown();
                log_ << way << ": " << first.substr(0, first.find(", figure")) << next.substr(next.find(", figure")) << "\n";
                return;
            }
        }
        log_ << way << ": no frame drawn\n";
    }

private:
    // The kind of map, whether the camera drawn through holds the player's
    // centre, and whether his figure stands on it.
    std::string Shown() const {
        const MapManager& maps = *g_.mapManager;
        std::ostringstream out;
        out << (maps.GetDefinedMap() != nullptr     ? "defined"
                : maps.GetLevelChunkFile() != nullptr ? "chunked"
                : maps.IsIsometric()                  ? "isometric"
                                                      : "no map")
            << ", ";
        const Camera* camera = g_.cameraManager->GetActiveCamera();
        if (camera == nullptr) return out.str() + "no active camera";
        const CoordinateRecord& player = g_.player->GetCoordinates();
        // Where the view shows the player's centre.
        double x = player.centreX;
        double y = player.centreY;
        if (camera->IsIsometric()) {
            x = player.centreX - player.centreY + 300.0;
            y = (player.centreX + player.centreY) / 2.0 + player.centreZ + 200.0;
        }
        x -= camera->GetLeft();
        y -= camera->GetTop();
        if (x >= 0 && y >= 0 && x < camera->GetWidth() && y < camera->GetHeight()) {
            out << "in view";
        } else {
            out << "out of view at (" << x << ", " << y << ")";
        }
        NonPlayingCharacter* figure = AsCharacter(g_.entityManager->GetNPC("PlayerHookedNPC"));
        if (figure == nullptr) return out.str() + ", no figure";
        const CoordinateRecord& stands = figure->GetCoordinates();
        if (std::abs(stands.centreX - player.centreX) <= 1.0 && std::abs(stands.centreY - player.centreY) <= 2.0) {
            out << ", figure on him";
        } else {
            out << ", figure at (" << stands.centreX << ", " << stands.centreY << ") and he at (" << player.centreX
                << ", " << player.centreY << ")";
        }
        return out.str();
    }

    EngineGlobals& g_;
    std::ofstream& log_;
};

// Plays the part in a child process; its log, or why there is none.
template <class Part>
std::string Play(const fs::path& folder, const fs::path& logPath, Part play) {
    return testsupport::PlayInChildProcess(folder, logPath, [&play](std::ofstream& log) {
        Driver driver(log);
        play(driver, *EngineGlobals::Instance());
    });
}

class WaysIntoAMapSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::HasXDisplay()) GTEST_SKIP() << "no X display (run under xvfb-run)";
        ASSERT_TRUE(xserver.Started()) << "Xvfb could not be started";
        testsupport::CopyGameFolder(Game());
    }
    fs::path Game() const { return root.path() / "game"; }
    fs::path Log() const { return root.path() / "scene.log"; }

    // A display of its own: on the shared one, many programs starting at
    // once can make the input drivers' set-up fail.
    testsupport::PrivateXServer xserver;
    testsupport::TempDir root;
};

TEST_F(WaysIntoAMapSceneTest, TheFirstFrameOfEveryWayInShowsThePlayer) {
    const std::string log = Play(Game(), Log(), [](Driver& game, EngineGlobals& g) {
        game.FirstFrame("DebugRoom after -skiptitle");
        game.Ticks(5);
        game.Click(kFieldsButton);
        game.FirstFrame("the fields by their button");
        game.Ticks(5);
        game.Click(kZoomButton);
        game.FirstFrame("the fields zoomed in");
        game.Click(kZoomButton);
        game.Ticks(5);
        // The ways the maps' own scripts take: the cottage's stairs down (a
        // defined map), up again (placed after the load), and the path's
        // western end.
        game.Script("Player_SetPosition(672 - 48, 384 - 75, 0)");
        game.FirstFrame("the cellar by the stairs");
        game.Ticks(5);
        game.Script("Player_SetPosition(96 - 48, 80 - 75, 0)");
        game.FirstFrame("the fields by the cellar's stairs");
        game.Ticks(5);
        game.Script("Player_SetPosition(10 - 48, 736 - 75, 0)");
        game.FirstFrame("DebugRoom by the path's end");
        game.Ticks(5);
        // Through the doorway (a transition onto an entity) into the meadow.
        game.Script("Player_SetPosition(192 - 48, 40 - 75, -40)");
        game.TickUntil([&] { return g.transition != nullptr; });
        game.FirstFrame("the meadow through the doorway");
        game.Ticks(5);
        // A battle, and its end: the held map comes back.
        game.Click(kBattleButton);
        const bool inBattle = game.TickUntil([&] {
            return g.transition == nullptr && g.transitionRequest.currentMode == kModeCombat &&
                   EngineGlobals::Instance()->combat.combatManager != nullptr;
        });
        // Won: the battle's next tick asks for the world again.
        if (inBattle) EngineGlobals::Instance()->combat.combatManager->SetResult(CombatManager::kVictory);
        game.TickUntil([&] { return g.transition != nullptr; });
        if (!inBattle) game.Note("no battle");
        game.FirstFrame("the meadow after a battle");
        game.Ticks(5);
        game.Click(kOtherMapButton);
        game.FirstFrame("DebugRoom by the map button");
        game.Ticks(5);
        game.Click(kCaveButton);
        game.FirstFrame("a cave by its button");
    });
    EXPECT_EQ(log,
              "DebugRoom after -skiptitle: isometric, in view, figure on him\n"
              "the fields by their button: chunked, in view, figure on him\n"
              "the fields zoomed in: chunked, in view, figure on him\n"
              "the cellar by the stairs: defined, in view, figure on him\n"
              "the fields by the cellar's stairs: chunked, in view, figure on him\n"
              "DebugRoom by the path's end: isometric, in view, figure on him\n"
              "the meadow through the doorway: isometric, in view, figure on him\n"
              "the meadow after a battle: isometric, in view, figure on him\n"
              "DebugRoom by the map button: isometric, in view, figure on him\n"
              "a cave by its button: isometric, in view, figure on him\n");
}

// Which camera the world is seen through, how large and within which
// boundaries, and what the welcome window's zoom label and reply line say.
std::string ZoomState(EngineGlobals& g) {
    const CameraManager& cameras = *g.cameraManager;
    const Camera* active = cameras.GetActiveCamera();
    std::ostringstream out;
    if (active == nullptr) {
        out << "no camera";
    } else {
        out << (active == cameras.GetCamera("Zoom")      ? "zoom"
                : active == cameras.GetCamera("Default") ? "default"
                                                         : "another")
            << " camera " << active->GetWidth() << " by " << active->GetHeight() << " within (" << active->GetMinX()
            << ", " << active->GetMinY() << ", " << active->GetMaxX() << ", " << active->GetMaxY() << ")";
    }
    const auto text = [&](const char* name) {
        const auto* line = dynamic_cast<const GUITextLine*>(g.guiManager->FindObject(name));
        return line != nullptr && line->GetText() ? *line->GetText() : std::string("<none>");
    };
    out << ", \"" << text("WelcomeZoomLabel") << "\", \"" << text("WelcomeReply") << "\"";
    return out.str();
}

TEST_F(WaysIntoAMapSceneTest, TheZoomFollowsThePlayerOnTheFlatMapsAndKeepsOffTheIsometricOnes) {
    const std::string log = Play(Game(), Log(), [](Driver& game, EngineGlobals& g) {
        const auto note = [&](const std::string& where) { game.Note(where + ": " + ZoomState(g)); };
        game.Ticks(5);
        game.Click(kZoomButton);
        game.Ticks(2);
        note("DebugRoom, clicked");
        game.Click(kFieldsButton);
        game.FirstFrame("the fields");
        game.Click(kZoomButton);
        game.FirstFrame("the fields zoomed in");
        note("the fields zoomed in");
        // Forty units a tick eastward along the path, far past the first view.
        for (int step = 1; step <= 25; ++step) {
            game.Script(("Player_SetPosition(" + std::to_string(192 - 48 + 40 * step) + ", 736 - 75, 0)").c_str());
            game.Tick();
        }
        game.FirstFrame("the fields zoomed in, a thousand units east");
        // Down the cottage's stairs and up again, zoomed in, and out in the
        // cellar and in again.
        game.Script("Player_SetPosition(672 - 48, 384 - 75, 0)");
        game.FirstFrame("the cellar zoomed in");
        note("the cellar zoomed in");
        game.Click(kZoomButton);
        game.Ticks(2);
        note("the cellar zoomed out");
        game.Click(kZoomButton);
        game.Ticks(2);
        game.Script("Player_SetPosition(96 - 48, 80 - 75, 0)");
        game.FirstFrame("the fields by the cellar's stairs, zoomed in");
        note("the fields by the cellar's stairs");
        // The path's western end leads to an isometric map: the zoom ends.
        game.Script("Player_SetPosition(10 - 48, 736 - 75, 0)");
        game.FirstFrame("DebugRoom by the path's end");
        note("DebugRoom by the path's end");
    });
    EXPECT_EQ(log,
              "DebugRoom, clicked: default camera 800 by 600 within (0, 0, 800, 600), \"Zoom in\", "
              "\"Zoom: flat maps only.\"\n"
              "the fields: chunked, in view, figure on him\n"
              "the fields zoomed in: chunked, in view, figure on him\n"
              "the fields zoomed in: zoom camera 400 by 300 within (0, 0, 1536, 1536), \"Zoom out\", "
              "\"Zoom: flat maps only.\"\n"
              "the fields zoomed in, a thousand units east: chunked, in view, figure on him\n"
              "the cellar zoomed in: defined, in view, figure on him\n"
              "the cellar zoomed in: zoom camera 400 by 300 within (0, 0, 1024, 768), \"Zoom out\", "
              "\"Zoom: flat maps only.\"\n"
              "the cellar zoomed out: default camera 800 by 600 within (0, 0, 1024, 768), \"Zoom in\", "
              "\"Zoom: flat maps only.\"\n"
              "the fields by the cellar's stairs, zoomed in: chunked, in view, figure on him\n"
              "the fields by the cellar's stairs: zoom camera 400 by 300 within (0, 0, 1536, 1536), \"Zoom out\", "
              "\"Zoom: flat maps only.\"\n"
              "DebugRoom by the path's end: isometric, in view, figure on him\n"
              "DebugRoom by the path's end: default camera 800 by 600 within (0, 0, 800, 600), \"Zoom in\", "
              "\"Zoom: flat maps only.\"\n");
}

// The shooter's stage script makes its camera and sets game mode 3; in
// either order the held button fires.
TEST_F(WaysIntoAMapSceneTest, TheShooterFiresWhicheverComesFirstItsCameraOrItsMode) {
    const fs::path stage = Game() / "Data/Scripts/Shooter/Stage.lua";
    std::string asShipped;
    {
        std::ifstream file(stage);
        asShipped.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    const std::string mode = "Player_SetGameMode(3)\n";
    const std::string camera = "if not ShooterCamera then";
    ASSERT_NE(asShipped.find(mode), std::string::npos);
    ASSERT_LT(asShipped.find(camera), asShipped.find(mode)) << "the stage as shipped makes its camera first";
    std::string modeFirst = asShipped;
    modeFirst.erase(modeFirst.find(mode), mode.size());
    modeFirst.insert(modeFirst.find(camera), mode);

    for (const auto& [order, script] : {std::pair{"camera first", asShipped}, std::pair{"mode first", modeFirst}}) {
        std::ofstream(stage, std::ios::trunc) << script;
        const std::string log = Play(Game(), Log(), [](Driver& game, EngineGlobals& g) {
            game.Ticks(5);
            game.Click(kShooterButton);
            game.Ticks(5);
            const int32_t before = g.entityManager->GetListCount("Object");
            // The held button, over the open sky.
            game.Press(600, 150);
            int32_t most = before;
            for (int i = 0; i < 30; ++i) {
                game.Tick();
                most = std::max(most, g.entityManager->GetListCount("Object"));
            }
            game.Note(most > before + 5 ? "fired" : "did not fire");
        });
        EXPECT_EQ(log, "fired\n") << order;
    }
}

}  // namespace
