// What one frame of the world window costs: the demo's first map, then 0, 100
// or 1000 entities that each draw one 32 by 32 image, all drawn through the
// camera into the window's surface. Beside it, in the same run, the same
// number of plain al_draw_bitmap calls of that image into one target: the
// price of the drawing alone. The difference between the two, per entity, is
// the engine's own overhead (depth ordering, the virtual draw, the camera
// offset); it should stay small next to the drawing itself.
//
// Run under a display (xvfb-run) to measure video bitmaps; without one the
// figures are for memory bitmaps.

#include "core/EngineGlobals.h"
#include "core/PathManager.h"
#include "gui/widgets/GUIEnvironmentWindow.h"
#include "resources/BitmapWrapper.h"
#include "resources/DataLibrary.h"
#include "resources/ExternalImageManager.h"
#include "world/view/Camera.h"
#include "world/entities/EntityManager.h"
#include "world/maps/MapManager.h"

#include <allegro5/allegro.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The place of the i-th image: spread over the screen on a fixed pattern.
int PlaceX(int64_t i) { return static_cast<int>((i * 37) % 768); }
int PlaceY(int64_t i) { return static_cast<int>((i * 53) % 568); }

class ImageEntity : public RootEntity {
public:
    ImageEntity(const BitmapWrapper* image, int x, int y, int depth) : image_(image), x_(x), y_(y), depth_(depth) {
        type = 3001;
    }
    int32_t GetDrawDepth() override { return depth_; }
    void Draw(BitmapWrapper* target, Camera* camera) override {
        image_->Draw(target, x_ - camera->GetLeft(), y_ - camera->GetTop(), 0);
    }

private:
    const BitmapWrapper* image_;
    int x_;
    int y_;
    int depth_;
};

// The engine record with the demo map loaded, a display when one can be
// made, and the image every entity draws. Built once for the whole run.
struct World {
    World() {
        EngineGlobals& g = *EngineGlobals::Instance();
        al_install_system(ALLEGRO_VERSION_INT, nullptr);
        display = al_create_display(800, 600);
        if (display == nullptr) {
            std::fprintf(stderr, "No display: measuring memory bitmaps\n");
            al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
        }
        const std::string game = std::string(VANTREL_GAME_DIR) + "/";
        g.pathManager = g.Own(std::make_unique<PathManager>());
        decompress = std::string(P_tmpdir) + "/vantrel-bench-";
        g.pathManager->AddPath("Decompress", decompress);
        g.pathManager->AddPath("Maps", game + "Data/Maps/");
        g.imageManager = g.Own(std::make_unique<ExternalImageManager>());
        g.cameraManager = g.Own(std::make_unique<CameraManager>("Default", 0, 0, 800, 600));
        g.entityManager = g.Own(std::make_unique<EntityManager>());
        g.mapManager = g.Own(std::make_unique<MapManager>());
        heading = std::make_unique<HeadingList>(4, true);
        heading->Add("StandardTextures",
                     new CatalogueEntry(ResourceRef::Of(new TextureFileRecord{game + "Data/StandardTextures.sif"}),
                                        [](void* p) { delete static_cast<TextureFileRecord*>(p); }));
        g.mapManager->SetTextureHeading(heading.get());
        g.mapManager->BuildLookupList();
        g.mapManager->SetMapLoadTarget("DebugRoom");
        g.mapManager->LoadMapFile();
        if (!g.mapManager->HasMap()) std::fprintf(stderr, "The demo map did not load\n");

        image = BitmapWrapper::Create(32, 32, nullptr);
        image->Fill(200, 120, 40, 255);
        target = BitmapWrapper::Create(800, 600, nullptr);
        window = std::make_unique<GUIEnvironmentWindow>();
        window->SetDimensions(0, 0, 800, 600);
    }

    void SetEntityCount(int64_t count) {
        EntityManager& entities = *EngineGlobals::Instance()->entityManager;
        entities.Clear();
        for (int64_t i = 0; i < count; ++i) {
            std::string name = std::to_string(i);
            name.insert(name.begin(), 'E');
            entities.RegisterPointer("NPC", name,
                                     new ImageEntity(image.get(), PlaceX(i), PlaceY(i), static_cast<int>(i % 7)));
        }
    }

    ALLEGRO_DISPLAY* display = nullptr;
    std::string decompress;
    std::unique_ptr<HeadingList> heading;
    std::unique_ptr<BitmapWrapper> image;
    std::unique_ptr<BitmapWrapper> target;
    std::unique_ptr<GUIEnvironmentWindow> window;
};

World& TheWorld() {
    static World world;
    return world;
}

// Waits for the drawing to reach the bitmap, so that a lazy renderer's
// queued work is counted in the frame that made it.
void Settle(const BitmapWrapper& bitmap) { benchmark::DoNotOptimize(al_get_pixel(bitmap.GetBitmap(), 0, 0)); }

void BM_WorldFrame(benchmark::State& state) {
    World& world = TheWorld();
    world.SetEntityCount(state.range(0));
    for (auto _ : state) {
        world.window->Render();
        Settle(*world.window->GetSurface());
    }
    state.counters["entities"] = static_cast<double>(state.range(0));
}

void BM_PlainDraws(benchmark::State& state) {
    World& world = TheWorld();
    ALLEGRO_BITMAP* image = world.image->GetBitmap();
    for (auto _ : state) {
        al_set_target_bitmap(world.target->GetBitmap());
        for (int64_t i = 0; i < state.range(0); ++i) {
            al_draw_bitmap(image, static_cast<float>(PlaceX(i)), static_cast<float>(PlaceY(i)), 0);
        }
        Settle(*world.target);
    }
    state.counters["entities"] = static_cast<double>(state.range(0));
}

}  // namespace

BENCHMARK(BM_WorldFrame)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainDraws)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
