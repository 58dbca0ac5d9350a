#pragma once
// Calls from the maps into the player and the transition request, both
// reached through the record the caller hands in. The player calls do
// nothing while there is no player.

#include "core/EngineGlobals.h"
#include "world/characters/NonPlayingCharacter.h"
#include "world/characters/PlayerTrobin.h"

#include <cstdint>

namespace maphooks {

// The player's centre (XCenter, YCenter) in world units; false while there
// is no player.
inline bool PlayerCentre(const EngineGlobals& g, double& x, double& y) noexcept {
    const PlayerTrobin* player = g.player;
    if (player == nullptr) return false;
    x = player->GetCoordinates().centreX;
    y = player->GetCoordinates().centreY;
    return true;
}

// Places the player by its centre.
inline void PlayerSetPosition(const EngineGlobals& g, float x, float y, float z) noexcept {
    if (PlayerTrobin* player = g.player) player->SetPosition(x, y, z);
}

// The player's isometric-input flag: its moves follow the map's projection.
inline void PlayerSetIsometric(const EngineGlobals& g, bool isometric) noexcept {
    if (PlayerTrobin* player = g.player) player->SetIsometric(isometric);
}

inline void PlayerSetGameMode(const EngineGlobals& g, int32_t mode) noexcept {
    if (PlayerTrobin* player = g.player) player->SetGameMode(mode);
}

// The hooked character is taken out of the lists around the entity
// manager's Clear, so it survives every map change.
inline void PlayerUnregisterHookedNPC(const EngineGlobals& g) noexcept {
    if (PlayerTrobin* player = g.player) player->UnregisterHookedNPC();
}
inline void PlayerRegisterHookedNPC(const EngineGlobals& g) noexcept {
    if (PlayerTrobin* player = g.player) player->RegisterHookedNPC();
}
// The hooked character outlives the map it walked on; its packages hear of it.
inline void HookedNPCMapUnloaded(const EngineGlobals& g) noexcept {
    const PlayerTrobin* player = g.player;
    if (player == nullptr) return;
    if (NonPlayingCharacter* hooked = player->GetHookedNPC()) hooked->MapUnloaded();
}

// The transition request's coordinate-mode target (x, y, z), so that a
// following coordinate-mode entry places the player there.
inline void SetTransitionTarget(EngineGlobals& g, int32_t x, int32_t y, int32_t z) noexcept {
    TransitionRequest& request = g.transitionRequest;
    request.x = x;
    request.y = y;
    request.z = z;
}

}  // namespace maphooks
