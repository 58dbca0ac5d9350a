// What one frame of the running game costs with many things moving on the
// first map: the whole game started from a copy of the demo folder in an
// 800 by 600 window, then each iteration is one world tick, one draw of the
// frame and the flip, as the main loop does them.
//
//   BM_WorldFrameSprites/N   N entities, each moving and cycling through 8
//                            archive images (32 by 32), in depth (y) order;
//                            0 entities is the frame's fixed cost
//   BM_WorldFrameSpritesGroundRedrawn/N  the same with the ground drawn anew
//                            every frame (a moving camera); otherwise the
//                            resting camera's ground is one kept picture
//   BM_WorldFrameSpritesWorldOnly/N  the same with the room's windows (the
//                            chat and the welcome window) hidden: the world
//                            alone
//   BM_WorldFrameCharacters/N  N of the engine's own characters, made as the
//                            first map makes its people: a figure with a
//                            standing and a walking state, walking about
//   BM_BareFloor/N           the floor of this renderer for the sprites: a
//                            plain Allegro loop drawing N sprites from one
//                            atlas bitmap with held drawing, y-sorted, and
//                            the flip; no engine at all
//   BM_BareFloorOverScene/N  the same over a full-screen picture of the
//                            game's frame without sprites, copied opaque
//
// The ratios engine / floor are printed at the end of the run (set the
// environment variable VANTREL_BENCH_RATIOS=0 to leave them out).
//
// Needs a display: run under xvfb-run, e.g.
//   ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1024x768x24"
//     build/bench/vantrel_bench --benchmark_filter='WorldFrame|BareFloor'
// (one command line)

#include "app/Engine.h"
#include "app/ModeHandlers.h"
#include "core/CommandLine.h"
#include "core/EngineGlobals.h"
#include "core/script/LuaManager.h"
#include "gui/GUIManager.h"
#include "gui/widgets/GUIBaseObject.h"
#include "resources/BitmapWrapper.h"
#include "resources/DisplayManager.h"
#include "resources/DrawingState.h"
#include "resources/ExternalImageManager.h"
#include "resources/ResourcesDoor.h"
#include "sifwriter/SifWriter.h"
#include "support/CrowdScript.h"
#include "world/entities/EntityManager.h"
#include "world/maps/MapManager.h"
#include "world/view/Camera.h"

#include <allegro5/allegro.h>
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kImages = 8;
constexpr int kSide = 32;
// Ticks a sprite shows one image before the next.
constexpr int kFrameTicks = 6;

// The sprite images: a coloured square with a transparent corner each, so
// that blending is part of the work.
sif::Image SpriteImage(int index) {
    sif::Image image(kSide, kSide);
    for (uint32_t x = 0; x < kSide; ++x) {
        for (uint32_t y = 0; y < kSide; ++y) {
            const bool corner = x + y < 6;
            image.Set(x, y, sif::Colour{static_cast<uint8_t>(40 + index * 25), static_cast<uint8_t>(x * 7),
                                        static_cast<uint8_t>(y * 7), static_cast<uint8_t>(corner ? 0 : 255)});
        }
    }
    return image;
}

// Where a sprite moves: a fixed pattern of starting points and speeds over
// the window, bouncing at the edges.
struct Motion {
    float x = 0.0f;
    float y = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
    int tick = 0;

    explicit Motion(int64_t i)
        : x(static_cast<float>((i * 37) % (kWidth - kSide))),
          y(static_cast<float>((i * 53) % (kHeight - kSide))),
          dx(static_cast<float>(i % 5) - 2.0f + 0.5f),
          dy(static_cast<float>(i % 3) - 1.0f + 0.25f),
          tick(static_cast<int>(i % (kImages * kFrameTicks))) {}

    void Step() {
        x += dx;
        y += dy;
        if (x < 0.0f || x > kWidth - kSide) dx = -dx;
        if (y < 0.0f || y > kHeight - kSide) dy = -dy;
        ++tick;
    }
    int Frame(int64_t i) const { return static_cast<int>((i + tick / kFrameTicks) % kImages); }
};

class SpriteEntity : public RootEntity {
public:
    SpriteEntity(const std::vector<std::unique_ptr<BitmapWrapper>>* images, int64_t index)
        : images_(images), index_(index), motion_(index) {
        type = 3001;
    }
    void Update() override { motion_.Step(); }
    int32_t GetDrawDepth() override { return static_cast<int32_t>(motion_.y); }
    void Draw(BitmapWrapper* target, Camera* camera) override {
        const BitmapWrapper& image = *(*images_)[static_cast<size_t>(motion_.Frame(index_))];
        image.Draw(target, static_cast<int>(motion_.x) - static_cast<int>(camera->GetLeft()),
                   static_cast<int>(motion_.y) - static_cast<int>(camera->GetTop()), 0);
    }

private:
    const std::vector<std::unique_ptr<BitmapWrapper>>* images_;
    int64_t index_;
    Motion motion_;
};

// The characters' walk: whenever one has nothing left to do it walks to
// another point of the room's floor.
constexpr const char* kWalkScript = R"(NPC_PushAI("Go", -1, "Basic Pathing", "WalkSpeed", math.random(64, 320), math.random(64, 288))
)";

// Makes count characters as the first map makes its people.
std::string CrowdScript(int64_t count) { return testsupport::CrowdScript(count, "Data/Scripts/BenchWalk.lua"); }

// The whole game, started once for the run from a copy of the game folder
// (the game writes its inflated archive copies and working files there).
struct Game {
    Game() {
        folder = fs::temp_directory_path() / ("vantrel-frame-bench-" + std::to_string(::getpid()));
        fs::copy(VANTREL_GAME_DIR, folder, fs::copy_options::recursive);
        {
            std::FILE* walk = std::fopen((folder / "Data/Scripts/BenchWalk.lua").c_str(), "w");
            if (walk == nullptr) std::abort();
            std::fputs(kWalkScript, walk);
            std::fclose(walk);
        }
        sif::ArchiveWriter writer;
        for (int i = 0; i < kImages; ++i) writer.AddImage("Sprite" + std::to_string(i), SpriteImage(i), false);
        archive = (folder / "Sprites.sif").string();
        if (!sif::WriteFile(archive, sif::Deflate(writer.Body(sif::kCompressedHeaderSize)))) std::abort();
        fs::current_path(folder);

        EngineGlobals& g = *EngineGlobals::Instance();
        const char* arguments[] = {"vantrel", "-skiptitle", "-nomusic", "-nonetwork", "-w", "800", "-h", "600"};
        ParseCommandLine(static_cast<int>(std::size(arguments)), arguments, g);
        g.quit = false;
        if (InitializeEngine() != 0 || !g.display) {
            std::fprintf(stderr, "The game did not start (no display?)\n");
            std::abort();
        }
        for (int i = 0; i < 30; ++i) Frame();
        if (g.mapManager == nullptr || !g.mapManager->HasMap()) std::fprintf(stderr, "No map is loaded\n");

        g.imageManager->OpenFile(archive);
        for (int i = 0; i < kImages; ++i) {
            images.push_back(g.imageManager->GetBitmapFromActiveFile("Sprite" + std::to_string(i)));
            if (images.back() == nullptr) std::abort();
        }
        g.imageManager->CloseFile();
    }

    // One pass of the world: a tick, the draw and the flip.
    void Frame() {
        EngineGlobals& g = *EngineGlobals::Instance();
        for (const TickStep& step : WorldTickSteps()) step.run(g, loop);
        ResourcesDoor::DrawFrame(g);
    }

    void ClearCrowd() {
        EngineGlobals& g = *EngineGlobals::Instance();
        for (const std::string& name : names) g.entityManager->RemoveEntity("NPC", name);
        names.clear();
    }

    void SetSprites(int64_t count) {
        ClearCrowd();
        EngineGlobals& g = *EngineGlobals::Instance();
        for (int64_t i = 0; i < count; ++i) {
            names.push_back("Sprite" + std::to_string(i));
            g.entityManager->RegisterPointer("NPC", names.back(), new SpriteEntity(&images, i));
        }
    }

    void SetCharacters(int64_t count) {
        ClearCrowd();
        EngineGlobals& g = *EngineGlobals::Instance();
        lua_State* state = g.luaManager->GetState();
        if (luaL_dostring(state, CrowdScript(count).c_str()) != 0) {
            std::fprintf(stderr, "The crowd script failed: %s\n", lua_tostring(state, -1));
            lua_pop(state, 1);
        }
        for (int64_t i = 1; i <= count; ++i) names.push_back("Crowd" + std::to_string(i));
    }

    fs::path folder;
    std::string archive;
    LoopRecord loop;
    std::vector<std::unique_ptr<BitmapWrapper>> images;
    std::vector<std::string> names;
};

fs::path& TheGameFolder() {
    static fs::path folder;
    return folder;
}

void EndRun();

Game& TheGame() {
    static Game* game = [] {
        auto* made = new Game;
        TheGameFolder() = made->folder;
        std::atexit(EndRun);
        return made;
    }();
    return *game;
}

// The median frame time of each benchmark and count, for the ratios; made
// at load time, so it outlives the end-of-run report.
std::map<std::string, double> medians;
std::map<std::string, double>& Medians() { return medians; }

// Runs the frames, keeps every frame's time and reports the median (frame
// times of a software renderer have a long tail).
template <class OneFrame>
void MeasureFrames(benchmark::State& state, const std::string& key, OneFrame frame) {
    std::vector<double> times;
    for (auto _ : state) {
        const double start = al_get_time();
        frame();
        times.push_back(al_get_time() - start);
    }
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2] * 1000.0;
    const double slowest = times.back() * 1000.0;
    state.counters["median_ms"] = median;
    state.counters["slowest_ms"] = slowest;
    Medians()[key] = median;
}

void BM_WorldFrameSprites(benchmark::State& state) {
    Game& game = TheGame();
    game.SetSprites(state.range(0));
    for (int i = 0; i < 5; ++i) game.Frame();
    MeasureFrames(state, "sprites/" + std::to_string(state.range(0)), [&game] { game.Frame(); });
    game.ClearCrowd();
}

// The same with the ground (scenery and map) drawn anew every frame, as
// while the camera moves: the still ground is not kept.
void BM_WorldFrameSpritesGroundRedrawn(benchmark::State& state) {
    Game& game = TheGame();
    game.SetSprites(state.range(0));
    GetDrawingShortcuts().stillLayers = false;
    for (int i = 0; i < 5; ++i) game.Frame();
    MeasureFrames(state, "redrawn/" + std::to_string(state.range(0)), [&game] { game.Frame(); });
    GetDrawingShortcuts().stillLayers = true;
    game.ClearCrowd();
}

// The same with every window but the world's hidden for the measurement.
void BM_WorldFrameSpritesWorldOnly(benchmark::State& state) {
    Game& game = TheGame();
    EngineGlobals& g = *EngineGlobals::Instance();
    std::vector<GUIBaseObject*> hidden;
    if (g.guiManager != nullptr) {
        for (GUIBaseObject* window : SnapshotChildren(g.guiManager->GetTopLevelList())) {
            if (!window->IsVisible() || window->GetName() == "EnvironmentWindow") continue;
            window->Hide();
            hidden.push_back(window);
        }
    }
    game.SetSprites(state.range(0));
    for (int i = 0; i < 5; ++i) game.Frame();
    MeasureFrames(state, "world only/" + std::to_string(state.range(0)), [&game] { game.Frame(); });
    game.ClearCrowd();
    for (GUIBaseObject* window : hidden) window->Show();
}

void BM_WorldFrameCharacters(benchmark::State& state) {
    Game& game = TheGame();
    game.SetCharacters(state.range(0));
    for (int i = 0; i < 5; ++i) game.Frame();
    MeasureFrames(state, "characters/" + std::to_string(state.range(0)), [&game] { game.Frame(); });
    game.ClearCrowd();
}

// The same sprites with nothing but Allegro: one atlas bitmap holding the
// 8 images side by side, the motions stepped, sorted by y, drawn held into
// the back buffer, and the flip. With a scene, each frame starts from a
// full-screen picture of the game's own frame without sprites (its ground
// and windows, copied opaque) instead of a clear: the floor for the sprites
// over a world, which the game's frame can only approach (it also blends
// its two windows over the sprites).
void RunBareFloor(benchmark::State& state, const std::string& key, bool withScene) {
    Game& game = TheGame();
    EngineGlobals& g = *EngineGlobals::Instance();
    ALLEGRO_DISPLAY* display = g.display.get();
    std::unique_ptr<BitmapWrapper> scene;
    if (withScene) {
        game.ClearCrowd();
        for (int i = 0; i < 5; ++i) game.Frame();
        g.displayManager->RequestCapture();
        g.displayManager->CaptureScreen();
        scene = BitmapWrapper::Create(kWidth, kHeight, nullptr);
        scene->SetAsTarget();
        g.displayManager->GetCaptureImage()->Draw(0, 0, 0);
    }
    ALLEGRO_BITMAP* atlas = al_create_bitmap(kImages * (kSide + 1), kSide);
    std::vector<ALLEGRO_BITMAP*> sprites;
    al_set_target_bitmap(atlas);
    al_clear_to_color(al_map_rgba(0, 0, 0, 0));
    for (int i = 0; i < kImages; ++i) {
        game.images[static_cast<size_t>(i)]->Draw(i * (kSide + 1), 0, 0);
        sprites.push_back(al_create_sub_bitmap(atlas, i * (kSide + 1), 0, kSide, kSide));
    }
    std::vector<Motion> motions;
    for (int64_t i = 0; i < state.range(0); ++i) motions.emplace_back(i);
    std::vector<int64_t> order(motions.size());
    auto frame = [&] {
        for (Motion& motion : motions) motion.Step();
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int64_t>(i);
        std::stable_sort(order.begin(), order.end(), [&motions](int64_t a, int64_t b) {
            return static_cast<int>(motions[static_cast<size_t>(a)].y) < static_cast<int>(motions[static_cast<size_t>(b)].y);
        });
        al_set_target_backbuffer(display);
        al_clear_to_color(al_map_rgb(0, 0, 0));
        if (scene != nullptr) {
            al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
            al_draw_bitmap(scene->GetBitmap(), 0.0f, 0.0f, 0);
            al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
        }
        al_hold_bitmap_drawing(true);
        for (const int64_t i : order) {
            const Motion& motion = motions[static_cast<size_t>(i)];
            al_draw_bitmap(sprites[static_cast<size_t>(motion.Frame(i))], static_cast<float>(static_cast<int>(motion.x)),
                           static_cast<float>(static_cast<int>(motion.y)), 0);
        }
        al_hold_bitmap_drawing(false);
        al_flip_display();
    };
    for (int i = 0; i < 5; ++i) frame();
    MeasureFrames(state, key + std::to_string(state.range(0)), frame);
    for (ALLEGRO_BITMAP* sprite : sprites) al_destroy_bitmap(sprite);
    al_destroy_bitmap(atlas);
    // The engine's remembered target may have been this one.
    ForgetDrawTarget();
    al_set_target_backbuffer(display);
}

void BM_BareFloor(benchmark::State& state) { RunBareFloor(state, "floor/", false); }
void BM_BareFloorOverScene(benchmark::State& state) { RunBareFloor(state, "scene floor/", true); }

// Prints engine / floor for each count measured with both.
void PrintRatios() {
    const char* wanted = std::getenv("VANTREL_BENCH_RATIOS");
    if (wanted != nullptr && std::string(wanted) == "0") return;
    for (const auto& [key, median] : Medians()) {
        if (key.find("floor/") != std::string::npos) continue;
        const std::string count = key.substr(key.find('/') + 1);
        // The characters are held against the floor of as many sprites.
        for (const std::string floorKind : {"floor/", "scene floor/"}) {
            const auto floor = Medians().find(floorKind + count);
            if (floor == Medians().end() || floor->second <= 0.0) continue;
            std::printf("ratio %-16s %8.3f ms / %-12s %8.3f ms = %.2f\n", key.c_str(), median,
                        floorKind.substr(0, floorKind.size() - 1).c_str(), floor->second, median / floor->second);
        }
    }
}

// The end of a run with the game started: the ratios, the copy of the game
// folder removed, and out at once. The game's own shut-down (audio threads,
// the display) is not what is measured here, and a benchmark program has no
// orderly way to run it before the statics go.
void EndRun() {
    PrintRatios();
    std::fflush(stdout);
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(TheGameFolder(), ignored);
    std::_Exit(0);
}

}  // namespace

// Real time: the flip and the renderer's threads are the work.
BENCHMARK(BM_BareFloor)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_BareFloorOverScene)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_WorldFrameSprites)->Arg(0)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_WorldFrameSpritesGroundRedrawn)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_WorldFrameSpritesWorldOnly)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_WorldFrameCharacters)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
