/*
 * Builds the world's managers into the engine record and runs their tick and mouse steps. Each
 * Create step hands a new object to the record's Own and keeps the pointer it returns in the
 * matching field. CreatePlayer passes the keyboard manager and CreateMapManager passes the script
 * state read from the Lua manager, so each gets null if run before those exist. The tick and input
 * steps skip any manager that is still null, so they are harmless before start-up has finished.
 */
#include "world/WorldDoor.h"

#include "core/script/LuaManager.h"
#include "resources/BitmapWrapper.h"
#include "resources/DataLibrary.h"
#include "world/ScriptVariableOwners.h"
#include "world/Transition.h"
#include "world/ai/AIManager.h"
#include "world/characters/PlayerTrobin.h"
#include "world/entities/EntityManager.h"
#include "world/maps/MapManager.h"
#include "world/shooter/ShooterMinigameManager.h"
#include "world/view/BackgroundManager.h"
#include "world/view/Camera.h"

#include <memory>

namespace {

// Without a Lua manager this yields null, and the map manager is then built with no script state.
lua_State* ScriptState(const EngineGlobals& g) { return g.luaManager != nullptr ? g.luaManager->GetState() : nullptr; }

}  // namespace

namespace WorldDoor {

void CreateEntityManager(EngineGlobals& g) { g.entityManager = g.Own(std::make_unique<EntityManager>(g)); }

void CreateCameraManager(EngineGlobals& g) {
    g.cameraManager = g.Own(std::make_unique<CameraManager>(g, "Default", 0, 0, g.screenWidth, g.screenHeight));
}

void CreateAIManager(EngineGlobals& g) { g.aiManager = g.Own(std::make_unique<AIManager>(g)); }

void CreatePlayer(EngineGlobals& g) { g.player = g.Own(std::make_unique<PlayerTrobin>(g, g.keyboardManager)); }

void CreateBackgroundManager(EngineGlobals& g) { g.backgroundManager = g.Own(std::make_unique<BackgroundManager>(g)); }

void CreateMapManager(EngineGlobals& g) { g.mapManager = g.Own(std::make_unique<MapManager>(g, ScriptState(g))); }

void LoadShadows(EngineGlobals& g) {
    constexpr const char* kShadowNames[] = {"ShadowL", "ShadowM", "ShadowS", "ShadowT"};
    // Index i fills both the record's shadow slot i and the player's data slot i, so the order of
    // the names fixes which slot holds which shadow.
    for (int32_t i = 0; i < 4; ++i) {
        const char* name = kShadowNames[i];
        // A missing library leaves the record's slot as it was, while the player still receives
        // the four paths.
        if (g.dataLibrary != nullptr) {
            g.shadows[static_cast<size_t>(i)] = g.dataLibrary->Get<BitmapWrapper>("Images", "Misc", "Shadows", name);
        }
        if (g.player != nullptr) g.player->SetDataSlot(i, "Images", "Misc", "Shadows", name);
    }
}

void CreateHookedNPC(EngineGlobals& g) {
    // The constructor script is set first and the NPC created after it; without a player neither
    // happens.
    if (g.player == nullptr) return;
    g.player->SetHookedNPCScript("Data/Scripts/NPCs/Marzipel/Constructor.lua");
    g.player->CreateHookedNPC();
}

// The leading :: selects the global function of the same name; without it the call would resolve
// to this function and recurse.
void InstallScriptVariableOwners(EngineGlobals& g) { ::InstallScriptVariableOwners(g); }

void CreateShooterManager(EngineGlobals& g) {
    g.shooterManager = g.Own(std::make_unique<ShooterMinigameManager>());
}

void UpdateBackgrounds(EngineGlobals& g, LoopRecord&) {
    if (g.backgroundManager != nullptr) g.backgroundManager->Update();
}

void UpdateShooter(EngineGlobals& g, LoopRecord&) {
    if (g.shooterManager != nullptr) g.shooterManager->Update();
}

void UpdatePlayer(EngineGlobals& g, LoopRecord&) {
    if (g.player != nullptr) g.player->UpdateIfActive();
}

void UpdateEntities(EngineGlobals& g, LoopRecord&) {
    if (g.entityManager == nullptr) return;
    g.entityManager->SetMouseState(-1);  // no click this tick
    g.entityManager->UpdateAll();
}

void UpdateFloatingAIPackages(EngineGlobals& g, LoopRecord&) {
    if (g.aiManager != nullptr) g.aiManager->UpdateFloatingPackages();
}

void MapTick(EngineGlobals& g, LoopRecord&) {
    // Passing -1 for the code and both coordinates marks a plain tick with no click.
    if (g.mapManager != nullptr) g.mapManager->HandleTransition(-1, -1, -1);
}

void TransitionTick(EngineGlobals& g, LoopRecord&) { UpdateTransition(g); }

void SetMouseState(EngineGlobals& g, int32_t code) {
    if (g.entityManager != nullptr) g.entityManager->SetMouseState(code);
}

// Shares HandleTransition with MapTick, but passes the real button code and click position instead
// of the -1 values.
void WorldClick(EngineGlobals& g, int32_t code, int32_t x, int32_t y) {
    if (g.mapManager != nullptr) g.mapManager->HandleTransition(code, x, y);
}

}  // namespace WorldDoor
