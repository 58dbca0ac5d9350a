// The drawing shortcuts (the remembered target, held drawing, atlas pages,
// the characters' appearance cache, the world straight onto the screen, the
// still ground kept as one picture and copied by the driver) change how a
// frame is drawn, never what it shows. The whole game is started twice, once
// with every shortcut and once with none, each in a child process of its own
// (the engine record is one per process): both walk the same crowd of
// characters and moving sprites about the first map for a while, capture the
// frame with every window on it and draw it onto the screen, and the two
// pictures of each must be equal pixel for pixel.

#include "app/Engine.h"
#include "app/ModeHandlers.h"
#include "core/CommandLine.h"
#include "core/EngineGlobals.h"
#include "core/GameRandom.h"
#include "core/script/LuaManager.h"
#include "gui/GUIManager.h"
#include "resources/BitmapWrapper.h"
#include "resources/DisplayManager.h"
#include "resources/DrawingState.h"
#include "resources/ExternalImageManager.h"
#include "support/CrowdScript.h"
#include "resources/ResourcesDoor.h"
#include "sifwriter/SifWriter.h"
#include "support/TestSupport.h"
#include "world/entities/EntityManager.h"
#include "world/view/Camera.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kSprites = 300;
constexpr int kCharacters = 60;
constexpr int kTicks = 40;
constexpr int kScreenDraws = 3;

sif::Image SpriteImage(int index) {
    sif::Image image(24, 24);
    for (uint32_t x = 0; x < 24; ++x) {
        for (uint32_t y = 0; y < 24; ++y) {
            // Translucent edges: blending shows in the picture.
            const uint8_t alpha = x == 0 || y == 0 || x == 23 || y == 23 ? 128 : 255;
            image.Set(x, y, sif::Colour{static_cast<uint8_t>(60 + index * 40), static_cast<uint8_t>(x * 10),
                                        static_cast<uint8_t>(y * 10), alpha});
        }
    }
    return image;
}

class MovingSprite : public RootEntity {
public:
    MovingSprite(const std::vector<std::unique_ptr<BitmapWrapper>>* images, int i)
        : images_(images), i_(i), x_((i * 37) % 760), y_((i * 53) % 560) {
        type = 3001;
    }
    void Update() override {
        x_ = (x_ + i_ % 5 + 1) % 760;
        y_ = (y_ + i_ % 3 + 1) % 560;
        ++tick_;
    }
    int32_t GetDrawDepth() override { return y_; }
    void Draw(BitmapWrapper* target, Camera* camera) override {
        const auto& image = (*images_)[static_cast<size_t>((i_ + tick_ / 4) % static_cast<int>(images_->size()))];
        image->Draw(target, x_ - static_cast<int>(camera->GetLeft()), y_ - static_cast<int>(camera->GetTop()), 0);
    }

private:
    const std::vector<std::unique_ptr<BitmapWrapper>>* images_;
    int i_;
    int x_;
    int y_;
    int tick_ = 0;
};

// The crowd: the first map's two figures, standing and walking, each
// character sent from one point of the floor to the next by a seeded walk.
std::string CrowdScript() {
    return "math.randomseed(7)\n" + testsupport::CrowdScript(kCharacters, "Data/Scripts/SceneWalk.lua");
}

// Appends the bitmap's pixels (RGBA rows) to the file; an opaque picture
// has its alpha written as 255. False when the bitmap cannot be read.
bool WritePixels(std::ofstream& file, ALLEGRO_BITMAP* bitmap, bool opaque) {
    FlushHeldDrawing();
    ALLEGRO_LOCKED_REGION* region = al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    if (region == nullptr) return false;
    const int width = al_get_bitmap_width(bitmap);
    std::vector<char> row(static_cast<size_t>(width) * 4);
    for (int y = 0; y < al_get_bitmap_height(bitmap); ++y) {
        const char* data = static_cast<const char*>(region->data) + static_cast<ptrdiff_t>(region->pitch) * y;
        std::copy(data, data + row.size(), row.begin());
        if (opaque) {
            for (size_t i = 3; i < row.size(); i += 4) row[i] = static_cast<char>(255);
        }
        file.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
    al_unlock_bitmap(bitmap);
    return true;
}

// Runs in the child: starts the game in the folder with the shortcuts on or
// off, plays the scene and writes the captured frame's pixels (RGBA rows) to
// the file. Exits 0 when the frame was written.
[[noreturn]] void PlayScene(const fs::path& folder, bool shortcuts, const fs::path& out) {
    DrawingShortcuts& chosen = GetDrawingShortcuts();
    chosen.targetCache = chosen.heldDrawing = chosen.atlas = chosen.appearanceCache = chosen.worldOntoTarget =
        chosen.stillLayers = chosen.framebufferCopy = chosen.coveredWindows = shortcuts;
    fs::current_path(folder);
    EngineGlobals& g = *EngineGlobals::Instance();
    const char* arguments[] = {"vantrel", "-skiptitle", "-nomusic", "-nonetwork"};
    ParseCommandLine(4, arguments, g);
    if (InitializeEngine() != 0 || !g.display || g.displayManager == nullptr) _exit(2);
    GameSrand(11);
    LoopRecord loop;
    auto frame = [&] {
        for (const TickStep& step : WorldTickSteps()) step.run(g, loop);
        ResourcesDoor::DrawFrame(g);
    };
    for (int i = 0; i < 5; ++i) frame();

    std::vector<std::unique_ptr<BitmapWrapper>> images;
    g.imageManager->OpenFile((folder / "SceneSprites.sif").string());
    for (int i = 0; i < 4; ++i) images.push_back(g.imageManager->GetBitmapFromActiveFile("S" + std::to_string(i)));
    g.imageManager->CloseFile();
    for (const auto& image : images) {
        if (image == nullptr) _exit(3);
    }
    for (int i = 0; i < kSprites; ++i) {
        g.entityManager->RegisterPointer("NPC", "Sprite" + std::to_string(i), new MovingSprite(&images, i));
    }
    lua_State* state = g.luaManager->GetState();
    if (luaL_dostring(state, CrowdScript().c_str()) != 0) _exit(4);
    for (int i = 0; i < kTicks; ++i) frame();

    g.displayManager->RequestCapture();
    g.displayManager->CaptureScreen();
    const BitmapWrapper* picture = g.displayManager->GetCaptureImage();
    if (picture == nullptr || picture->GetBitmap() == nullptr) _exit(5);
    std::ofstream file(out, std::ios::binary);
    if (!WritePixels(file, picture->GetBitmap(), false)) _exit(6);
    // The same frame drawn onto the screen itself, as the running game shows
    // it (the screen's own alpha is not part of what is seen), three times:
    // the still ground is drawn, then kept, then copied.
    ALLEGRO_BITMAP* screen = al_get_backbuffer(g.display.get());
    const std::unique_ptr<BitmapWrapper> screenWrapper = BitmapWrapper::Wrap(screen, nullptr);
    for (int i = 0; i < kScreenDraws; ++i) {
        g.guiManager->Draw(screenWrapper.get());
        if (!WritePixels(file, screen, true)) _exit(6);
    }
    file.close();
    // Out at once: the picture is all this process was for.
    _exit(file ? 0 : 7);
}

// The exit code of a child that played the scene, or -1.
int RunScene(const fs::path& folder, bool shortcuts, const fs::path& out) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) PlayScene(folder, shortcuts, out);
    if (child < 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A loaded machine's X server can refuse a start-up now and then (code 2:
// the engine did not start); that says nothing of the drawing, so the scene
// is played again once.
int RunSceneWithOneRetry(const fs::path& folder, bool shortcuts, const fs::path& out) {
    const int code = RunScene(folder, shortcuts, out);
    return code == 2 ? RunScene(folder, shortcuts, out) : code;
}

std::vector<unsigned char> ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(DrawingShortcutsScene, TheFrameIsTheSameWithAndWithoutTheShortcuts) {
    if (!testsupport::HasXDisplay()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    // A display of its own: on the shared one, many programs starting at
    // once can make the input drivers' set-up fail.
    testsupport::PrivateXServer xserver;
    ASSERT_TRUE(xserver.Started()) << "Xvfb could not be started";
    testsupport::TempDir root;
    const fs::path folder = root.path() / "game";
    testsupport::CopyGameFolder(folder);
    {
        std::ofstream walk(folder / "Data/Scripts/SceneWalk.lua");
        walk << "NPC_PushAI(\"Go\", -1, \"Basic Pathing\", \"WalkSpeed\", math.random(64, 320), math.random(64, 288))\n";
    }
    sif::ArchiveWriter writer;
    for (int i = 0; i < 4; ++i) writer.AddImage("S" + std::to_string(i), SpriteImage(i), false);
    ASSERT_TRUE(sif::WriteFile((folder / "SceneSprites.sif").string(),
                               sif::Deflate(writer.Body(sif::kCompressedHeaderSize))));

    const fs::path with = root.path() / "with.rgba";
    const fs::path without = root.path() / "without.rgba";
    ASSERT_EQ(RunSceneWithOneRetry(folder, false, without), 0);
    ASSERT_EQ(RunSceneWithOneRetry(folder, true, with), 0);
    const std::vector<unsigned char> a = ReadAll(with);
    const std::vector<unsigned char> b = ReadAll(without);
    // The captured frame and the screen's draws, all 800 by 600 in this game.
    ASSERT_EQ(a.size(), static_cast<size_t>(DisplayManager::kFixedWidth) * DisplayManager::kFixedHeight * 4 *
                            (1 + kScreenDraws));
    ASSERT_EQ(a.size(), b.size());
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); i += 4) {
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3]) ++differing;
    }
    EXPECT_EQ(differing, 0u);

    // The scene is not empty: the sprites' colours are in it.
    size_t spritePixels = 0;
    for (size_t i = 0; i < a.size(); i += 4) {
        if (a[i] == 60 || a[i] == 100 || a[i] == 140 || a[i] == 180) ++spritePixels;
    }
    EXPECT_GT(spritePixels, 1000u);
}

}  // namespace
