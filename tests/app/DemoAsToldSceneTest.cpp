// The whole demo game, driven through its own main-loop pass in a child
// process (the engine record is one per process), shows what its README
// tells: the pause menu stands on a background of its own, the inventory's
// slot holds an item that the count line counts, Marzipel's buck is a kick
// to be seen that sends the ball off as it lands, and the cellar shows its
// room instead of a black screen.

#include "app/Engine.h"
#include "app/ModeHandlers.h"
#include "core/CommandLine.h"
#include "core/EngineGlobals.h"
#include "core/script/LuaManager.h"
#include "gui/GUIManager.h"
#include "gui/widgets/GUITextLine.h"
#include "resources/BitmapWrapper.h"
#include "resources/DisplayManager.h"
#include "support/TestSupport.h"
#include "world/characters/NonPlayingCharacter.h"
#include "world/entities/EntityManager.h"
#include "world/maps/MapManager.h"
#include "world/objects/ObjectBase.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kFieldsButton[] = {76, 204};
constexpr int kMostTicks = 600;

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool Near(Rgb other, int tolerance) const {
        return std::abs(r - other.r) <= tolerance && std::abs(g - other.g) <= tolerance &&
               std::abs(b - other.b) <= tolerance;
    }
};

Rgb PixelOf(ALLEGRO_BITMAP* bitmap, int x, int y) {
    unsigned char r = 0, g = 0, b = 0;
    al_unmap_rgb(al_get_pixel(bitmap, x, y), &r, &g, &b);
    return {r, g, b};
}

// The game as its main loop turns it, one event at a time, and what a
// player would see of it.
class Scene {
public:
    explicit Scene(std::ofstream& log) : g_(*EngineGlobals::Instance()), log_(log) {}

    // One timer tick; true when it drew a frame of the world.
    bool Tick() {
        Dispatch(testsupport::MakeTimerEvent());
        return g_.frameHandler == DefaultFrameHandler && !loop_.redraw && !g_.paused;
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) Tick();
    }
    bool TickUntil(const std::function<bool()>& condition) {
        for (int i = 0; i < kMostTicks && !condition(); ++i) Tick();
        return condition();
    }
    // A key held across two ticks, as a player presses it.
    void Key(int keycode) {
        Dispatch(testsupport::MakeKeyEvent(ALLEGRO_EVENT_KEY_DOWN, keycode));
        Ticks(2);
        Dispatch(testsupport::MakeKeyEvent(ALLEGRO_EVENT_KEY_UP, keycode));
        Tick();
    }
    void Click(const int (&at)[2]) {
        Dispatch(testsupport::MakeMouseEvent(ALLEGRO_EVENT_MOUSE_AXES, at[0], at[1]));
        Dispatch(testsupport::MakeMouseEvent(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, at[0], at[1]));
        Dispatch(testsupport::MakeMouseEvent(ALLEGRO_EVENT_MOUSE_BUTTON_UP, at[0], at[1]));
    }
    void Script(const char* source) {
        if (luaL_dostring(g_.luaManager->GetState(), source) != 0) log_ << "script failed: " << source << "\n";
    }
    // The whole frame, every window on it, as it would be shown now.
    ALLEGRO_BITMAP* Frame() {
        g_.displayManager->RequestCapture();
        g_.displayManager->CaptureScreen();
        const BitmapWrapper* picture = g_.displayManager->GetCaptureImage();
        return picture != nullptr ? picture->GetBitmap() : nullptr;
    }
    std::ofstream& Log() { return log_; }

private:
    void Dispatch(const ALLEGRO_EVENT& event) {
        // Draws are skipped while events wait; nothing but these is meant
        // to arrive.
        if (g_.eventQueue) al_flush_event_queue(g_.eventQueue.get());
        g_.currentEvent = event;
        DispatchEvent(g_, loop_);
    }

    EngineGlobals& g_;
    std::ofstream& log_;
    LoopRecord loop_;
};

// Runs the part in a child process that starts the game in the folder as
// "-skiptitle" does; the child's log, or why there is none.
std::string Play(const fs::path& folder, const fs::path& logPath, void (*part)(Scene&, EngineGlobals&)) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            fs::current_path(folder);
            EngineGlobals& g = *EngineGlobals::Instance();
            const char* arguments[] = {"vantrel", "-skiptitle", "-nomusic", "-nonetwork"};
            ParseCommandLine(4, arguments, g);
            if (InitializeEngine() != 0 || !g.display || g.displayManager == nullptr) _exit(2);
            std::ofstream log(logPath);
            Scene scene(log);
            for (int tick = 0; tick < kMostTicks && !scene.Tick(); ++tick) {
            }
            part(scene, g);
            log.close();
            _exit(log ? 0 : 3);
        }
        if (child < 0) return "fork failed";
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return "the game ended abnormally";
        // A loaded machine's X server can refuse a start-up now and then
        // (code 2); that says nothing of the game, so it starts once more.
        if (WEXITSTATUS(status) == 2 && attempt == 0) continue;
        if (WEXITSTATUS(status) != 0) return "the game exited with " + std::to_string(WEXITSTATUS(status));
        std::ifstream log(logPath);
        return {std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    }
    return "the game did not start";
}

// The pause menu (Escape) at (300, 150), 200 by 300: below its buttons and
// above its close button only its own background shows.
void PauseMenu(Scene& scene, EngineGlobals&) {
    scene.Key(ALLEGRO_KEY_ESCAPE);
    ALLEGRO_BITMAP* frame = scene.Frame();
    int background = 0, all = 0;
    for (int y = 250; y < 400; y += 2) {
        for (int x = 310; x < 490; x += 2) {
            ++all;
            background += PixelOf(frame, x, y).Near({22, 26, 60}, 2);
        }
    }
    scene.Log() << "pause menu on its own background: " << (background == all ? "yes" : "no") << "\n";
    scene.Key(ALLEGRO_KEY_ESCAPE);
}

// The inventory (I) at the top left: its first slot, at (17, 48), shows the
// parcel's brown paper, and the count line counts it.
void Inventory(Scene& scene, EngineGlobals& g) {
    scene.Key(ALLEGRO_KEY_I);
    const Rgb paper = PixelOf(scene.Frame(), 17 + 6 + 15, 48 + 6 + 17);
    scene.Log() << "the slot shows the parcel: " << (paper.Near({184, 138, 86}, 16) ? "yes" : "no") << "\n";
    const auto* count = dynamic_cast<GUITextLine*>(g.guiManager->FindObject("ItemCountLine"));
    scene.Log() << "item count: " << (count != nullptr && count->GetText() ? *count->GetText() : "none") << "\n";
    scene.Key(ALLEGRO_KEY_I);
}

// How far right of the figure's place on the screen her trousers and boots
// reach in the frame (the figure is drawn unscaled, so in their own colours).
int Reach(ALLEGRO_BITMAP* frame, const NonPlayingCharacter& figure) {
    int reach = -1;
    for (int y = figure.GetScreenY() + 28; y < figure.GetScreenY() + figure.GetImageH(); ++y) {
        for (int x = figure.GetScreenX(); x < figure.GetScreenX() + figure.GetImageW() + 8; ++x) {
            const Rgb p = PixelOf(frame, x, y);
            if (p.Near({74, 58, 44}, 0) || p.Near({54, 36, 26}, 0)) reach = std::max(reach, x - figure.GetScreenX());
        }
    }
    return reach;
}

// On the sand square, after a step right, Z: the figure's kick reaches far
// out to the right of where her legs stand, and the ball leaves on the tick
// the kick is seen to land.
void Buck(Scene& scene, EngineGlobals& g) {
    scene.Script("Player_SetPosition(208 - 48, 304 - 75, -40)");
    scene.Ticks(30);
    scene.Key(ALLEGRO_KEY_RIGHT);
    scene.Ticks(10);
    NonPlayingCharacter* figure = AsCharacter(g.entityManager->GetNPC("PlayerHookedNPC"));
    ObjectBase* ball = dynamic_cast<ObjectBase*>(g.entityManager->GetObject("Ball"));
    if (figure == nullptr || ball == nullptr) {
        scene.Log() << "no figure or no ball\n";
        return;
    }
    const int standing = Reach(scene.Frame(), *figure);
    const int32_t ballX = ball->Bounds().x;
    int reach = standing, kickSeen = -1, ballLeft = -1;
    scene.Key(ALLEGRO_KEY_Z);
    for (int tick = 3; tick < 90; ++tick) {
        scene.Tick();
        const int now = Reach(scene.Frame(), *figure);
        if (now > reach) reach = now;
        if (kickSeen < 0 && now >= standing + 6) kickSeen = tick;
        if (ballLeft < 0 && ball->Bounds().x != ballX) ballLeft = tick;
    }
    scene.Log() << "the kick reaches out: " << (reach >= standing + 6 ? "yes" : "no") << "\n";
    scene.Log() << "the ball leaves as the kick lands: "
                << (kickSeen >= 0 && ballLeft >= 0 && std::abs(ballLeft - kickSeen) <= 1 ? "yes" : "no") << "\n";
}

// The cellar, entered by the cottage's stairs: right of the welcome window
// and above the chat, hardly a pixel is black.
void Cellar(Scene& scene, EngineGlobals& g) {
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
            const Rgb p = PixelOf(frame, x, y);
            black += p.r + p.g + p.b == 0;
        }
    }
    scene.Log() << "the cellar is mostly black: " << (black * 20 > all ? "yes" : "no") << "\n";
}

class DemoAsToldSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::HasXDisplay()) GTEST_SKIP() << "no X display (run under xvfb-run)";
        ASSERT_TRUE(xserver.Started()) << "Xvfb could not be started";
        testsupport::CopyGameFolder(root.path() / "game");
    }
    std::string PlayPart(void (*part)(Scene&, EngineGlobals&)) {
        return Play(root.path() / "game", root.path() / "scene.log", part);
    }

    // A display of its own: on the shared one, many programs starting at
    // once can make the input drivers' set-up fail.
    testsupport::PrivateXServer xserver;
    testsupport::TempDir root;
};

TEST_F(DemoAsToldSceneTest, DebugRoomsMenusAndBuckAreAsTheReadmeTells) {
    const std::string log = PlayPart([](Scene& scene, EngineGlobals& g) {
        PauseMenu(scene, g);
        Inventory(scene, g);
        Buck(scene, g);
    });
    EXPECT_EQ(log,
              "pause menu on its own background: yes\n"
              "the slot shows the parcel: yes\n"
              "item count: 1/16\n"
              "the kick reaches out: yes\n"
              "the ball leaves as the kick lands: yes\n");
}

TEST_F(DemoAsToldSceneTest, TheCellarShowsItsRoom) {
    EXPECT_EQ(PlayPart(Cellar), "the cellar is mostly black: no\n");
}

}  // namespace
