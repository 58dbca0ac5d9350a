#pragma once
// The front door of the world: entities, world objects, cameras, AI, the
// player, the backgrounds, the maps, the transitions and the shooter mini-game,
// for the composition root's tables.

#include "core/FrontDoor.h"

namespace WorldDoor {

// ---- start-up steps ----
void CreateEntityManager(EngineGlobals& g);
// Camera "Default" covering the screen.
void CreateCameraManager(EngineGlobals& g);
void CreateAIManager(EngineGlobals& g);
// After the keyboard manager, whose action table the player reads, and
// before "Configuration.lua", which may call the Player_ functions.
void CreatePlayer(EngineGlobals& g);
// Files its property router.
void CreateBackgroundManager(EngineGlobals& g);
void CreateMapManager(EngineGlobals& g);
// The shadows under the characters; the player keeps the same four paths.
void LoadShadows(EngineGlobals& g);
// The character that shows the player on screen.
void CreateHookedNPC(EngineGlobals& g);
// Wires the script-variable functions' owners (the active character's
// variables and the map's) into the record for the core's family.
void InstallScriptVariableOwners(EngineGlobals& g);
// Off and empty.
void CreateShooterManager(EngineGlobals& g);

// ---- tick steps ----
void UpdateBackgrounds(EngineGlobals& g, LoopRecord& loop);
// The shooter's enemies fly (while the shooter is on).
void UpdateShooter(EngineGlobals& g, LoopRecord& loop);
// Through the active-only wrapper: "Player_Disable" stops the player.
void UpdatePlayer(EngineGlobals& g, LoopRecord& loop);
void UpdateEntities(EngineGlobals& g, LoopRecord& loop);
void UpdateFloatingAIPackages(EngineGlobals& g, LoopRecord& loop);
// The map's own tick: chunk streaming, and the end of a map change.
void MapTick(EngineGlobals& g, LoopRecord& loop);
// One step of the running transition; the finished one is ended here, by
// its owner, never by itself.
void TransitionTick(EngineGlobals& g, LoopRecord& loop);

// ---- input that no window took ----
// A press (0) or release (1) of the mouse: the entity manager's mouse state
// in any case; the map's world click only when the GUI did not take it.
void SetMouseState(EngineGlobals& g, int32_t code);
void WorldClick(EngineGlobals& g, int32_t code, int32_t x, int32_t y);

}  // namespace WorldDoor
