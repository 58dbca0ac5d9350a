// What one round of a battle costs a tick: the demo's party of four against
// the Metaform, the Metalite and another Metaform, with their field sprites,
// the battle screen and its pictures, all from the demo game's folder. One
// iteration is one round: the four orders, the round carried out (every
// report queued), then every tick until the report has played out, each
// tick being what the combat mode runs (the GUI tick that plays the report,
// the battle's update that steps the sprites) and a frame drawn.
//
// Counters: "ticks" per round, and the mean and the worst tick (with its
// frame) over the 16.7 ms of one tick ("mean_vs_tick_budget",
// "worst_vs_tick_budget"; below 1: the battle never drops a tick).
//
// Run under a display (xvfb-run) to measure video bitmaps; without one the
// figures are for memory bitmaps.

#include "combat/CombatManager.h"
#include "combat/EnemyPrototype.h"
#include "combat/GUICombatMessageWindow.h"
#include "combat/PartyManager.h"
#include "core/EngineGlobals.h"
#include "core/PathManager.h"
#include "core/script/LuaManager.h"
#include "gui/GUIManager.h"
#include "resources/BitmapWrapper.h"
#include "resources/DataLibrary.h"
#include "support/StartupSteps.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr double kTickSeconds = 1.0 / 60.0;

// What Routing.lua files before the combat scripts run: the catalogue's
// tree and the fonts. (Without a sound manager the battle's sounds are not
// filed: their lines on standard error are expected, and the report's sound
// codes cost nothing.)
constexpr const char* kCatalogue = R"(
DL_AddSection("Images")
DL_AddCatalogue("Images", "GUI")
DL_AddCatalogue("Images", "Characters")
DL_AddSection("Fonts")
DL_AddCatalogue("Fonts", "General")
DL_AddHeading("Fonts", "General", "System")
DL_RegisterFont("Data/Graphics/Fonts/SystemFont.ttf", "Fonts", "General", "System", "SystemFont")
DL_AddHeading("Fonts", "General", "Dialogue")
DL_RegisterFont("Data/Graphics/Fonts/SystemFont.ttf", "Fonts", "General", "Dialogue", "DialogueFont")
)";

struct BattleWorld {
    BattleWorld() {
        EngineGlobals& g = *EngineGlobals::Instance();
        al_install_system(ALLEGRO_VERSION_INT, nullptr);
        al_init_font_addon();
        al_init_ttf_addon();
        al_init_image_addon();
        al_init_primitives_addon();
        display = al_create_display(800, 600);
        if (display == nullptr) {
            std::fprintf(stderr, "No display: measuring memory bitmaps\n");
            al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
        }
        // The game's scripts and files are named relative to its folder.
        std::filesystem::current_path(VANTREL_GAME_DIR);

        // The engine's own start-up steps, with the archive copies' folder
        // (which Paths.lua files in the game) set before the image manager.
        testsupport::RunStartupSteps(g, {"LuaManager", "RegisterScriptBindings", "DataLibrary", "PathManager"});
        g.pathManager->AddPath("Decompress", std::string(P_tmpdir) + "/vantrel-bench-");
        testsupport::RunStartupSteps(g, {"ExternalImageManager", "PropertyManager", "AIManager", "KeyboardManager",
                                         "GUIManager", "CombatSystem"});

        luaL_dostring(g.luaManager->GetState(), kCatalogue);
        for (const char* script : {"Data/Scripts/Combat/Party.lua", "Data/Scripts/Combat/Enemies.lua",
                                   "Data/Scripts/Combat/BattleScreen.lua"}) {
            g.luaManager->ExecuteScript(script, -1);
        }
        testsupport::RunStartupSteps(g, {"EnemyLibrary"});

        manager = g.combat.combatManager;
        party = g.combat.partyManager;
        manager->ClearPreloadList();
        for (const char* name : {"Metaform", "Metalite", "Metaform"}) {
            manager->AddPreloadEnemy(g.dataLibrary->Get<EnemyPrototype>("Enemies", "StratumZero", "Normal", name));
        }
        target = BitmapWrapper::Create(800, 600, nullptr);
    }

    // A fresh battle: the party whole again, new enemies.
    void Begin() {
        party->RestoreParty();
        manager->InitiateCombat();
    }

    // Every member attacks the first enemy; the last order runs the round.
    void OrderAll() {
        GUICombatMessageWindow& window = *manager->GetMessageWindow();
        for (int i = 0; i < 8 && !window.IsBusy(); ++i) {
            manager->OrderCommand(Character::kCommandAttack);
            manager->OrderTarget(party->GetCount());
            manager->Update();
        }
    }

    // One tick of the combat mode and its frame.
    void Tick() {
        EngineGlobals::Instance()->guiManager->HandleInput(-1);
        manager->Update();
        manager->DrawInto(*target);
        benchmark::DoNotOptimize(al_get_pixel(target->GetBitmap(), 0, 0));
    }

    bool ReportPlaying() const {
        const GUICombatMessageWindow& window = *manager->GetMessageWindow();
        return window.IsBusy() && !window.IsWaitingForKey() && manager->GetResult() < 0;
    }

    ALLEGRO_DISPLAY* display = nullptr;
    CombatManager* manager = nullptr;
    PartyManager* party = nullptr;
    std::unique_ptr<BitmapWrapper> target;
};

BattleWorld& TheBattle() {
    static BattleWorld battle;
    return battle;
}

void BM_BattleRound(benchmark::State& state) {
    BattleWorld& battle = TheBattle();
    using Clock = std::chrono::steady_clock;
    double ticks = 0.0;
    double tickSeconds = 0.0;
    double worst = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        battle.Begin();
        state.ResumeTiming();
        const Clock::time_point orders = Clock::now();
        battle.OrderAll();
        double longest = std::chrono::duration<double>(Clock::now() - orders).count();
        while (battle.ReportPlaying()) {
            const Clock::time_point start = Clock::now();
            battle.Tick();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            longest = std::max(longest, seconds);
            tickSeconds += seconds;
            ticks += 1.0;
        }
        worst = std::max(worst, longest);
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["ticks"] = ticks / rounds;
    state.counters["mean_vs_tick_budget"] = ticks > 0.0 ? tickSeconds / ticks / kTickSeconds : 0.0;
    state.counters["worst_vs_tick_budget"] = worst / kTickSeconds;
}

}  // namespace

BENCHMARK(BM_BattleRound)->Unit(benchmark::kMillisecond)->Iterations(5);
