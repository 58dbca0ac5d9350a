// What the GUI costs a frame with the demo's welcome window open: one GUI
// tick and one draw of every top-level object onto the back buffer, then the
// flip. Measured three ways in the same run: a still window (nothing to
// render anew: the cached surfaces are blitted), the same window with every
// marked object rendered anyway (how every frame was drawn before the
// skipping), and a window with a focused input box (its caret blinks, so now
// and then the box and the window render anew). The ratio of the first to
// the second is what the skipping saves.
//
// Run under a display (xvfb-run) to measure video bitmaps; without one the
// figures are for memory bitmaps.

#include "app/ScriptFamilies.h"
#include "core/EngineGlobals.h"
#include "core/script/LuaManager.h"
#include "gui/GUIManager.h"
#include "gui/widgets/GUITextLine.h"
#include "resources/BitmapWrapper.h"
#include "support/GUIWorld.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// The engine record with the GUI, the script host and the welcome window
// built by its own script. Built once for the whole run.
struct WelcomeScene {
    WelcomeScene() {
        EngineGlobals& g = *EngineGlobals::Instance();
        al_install_system(ALLEGRO_VERSION_INT, nullptr);
        al_init_font_addon();
        al_init_ttf_addon();
        al_init_primitives_addon();
        display = al_create_display(800, 600);
        if (display == nullptr) {
            std::fprintf(stderr, "No display: measuring memory bitmaps\n");
            al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
        }
        if (!testsupport::BuildGUIWorld(g)) {
            std::fprintf(stderr, "No font at %s: the texts are not drawn\n", testsupport::kSystemFontFile);
        }
        g.luaManager = g.Own(std::make_unique<LuaManager>());
        RegisterScriptFamilies("LuaManager", g.luaManager->GetState());
        g.luaManager->SetBasePath(VANTREL_SOURCE_DIR "/data/");
        g.luaManager->ExecuteScript("Data/Scripts/GUI/Welcome.lua", -1);
        gui = g.guiManager;
        // The window holds no text box of its own (typing happens in the chat
        // line): one is put on it, over the chat hint's line, for the caret.
        if (GUIBaseObject* window = gui->FindObject("WelcomeWindow")) {
            auto box = std::make_unique<GUIInputTextBox>(g);
            box->SetSystemData(60, 0);
            box->SetDimensions(60, 106, 180, 22);
            window->RegisterObject("BenchSay", box.release());
        }
        // The mouse rests away from the window.
        gui->SetMousePosition(100.0f, 500.0f);
        target = display != nullptr ? BitmapWrapper::Wrap(al_get_backbuffer(display), nullptr)
                                    : BitmapWrapper::Create(800, 600, nullptr);
    }

    void Frame() {
        gui->HandleInput(GUIEvent::Tick);
        target->ClearToBlack();
        gui->Draw(target.get());
        if (display != nullptr) al_flip_display();
    }

    ALLEGRO_DISPLAY* display = nullptr;
    GUIManager* gui = nullptr;
    std::unique_ptr<BitmapWrapper> target;
};

WelcomeScene& Scene() {
    static WelcomeScene scene;
    return scene;
}

void RunFrames(benchmark::State& state, bool forced, bool typing) {
    WelcomeScene& scene = Scene();
    auto* input = static_cast<GUIInputTextBox*>(scene.gui->FindObject("BenchSay"));
    if (typing && input != nullptr && !input->IsFocused()) input->ToggleFocus();
    EngineGlobals::Instance()->guiRender.forceFullRender = forced;
    scene.Frame();
    const uint64_t rendersBefore = EngineGlobals::Instance()->guiRender.renderCount;
    for (auto _ : state) scene.Frame();
    state.counters["renders_per_frame"] = benchmark::Counter(
        static_cast<double>(EngineGlobals::Instance()->guiRender.renderCount - rendersBefore) / static_cast<double>(state.iterations()));
    EngineGlobals::Instance()->guiRender.forceFullRender = false;
    if (input != nullptr && input->IsFocused()) input->ToggleFocus();
}

void BM_WelcomeWindowFrame_Still(benchmark::State& state) { RunFrames(state, false, false); }
void BM_WelcomeWindowFrame_EverythingRendered(benchmark::State& state) { RunFrames(state, true, false); }
void BM_WelcomeWindowFrame_CaretBlinking(benchmark::State& state) { RunFrames(state, false, true); }

BENCHMARK(BM_WelcomeWindowFrame_Still)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WelcomeWindowFrame_EverythingRendered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WelcomeWindowFrame_CaretBlinking)->Unit(benchmark::kMillisecond);

}  // namespace
