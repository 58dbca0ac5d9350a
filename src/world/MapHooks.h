#pragma once
// Calls from the maps into parts of the world that are not built yet: the
// player, the transition request and the AI manager. Each hook states what it
// will do; until its owner exists it does nothing (or answers "no player"),
// and the callers already make the call at the place where it belongs.

#include <cstdint>

namespace maphooks {

// HOOK (player): the player's centre (XCenter, YCenter) in world units; false
// while there is no player.
inline bool PlayerCentre(double& x, double& y) noexcept {
    static_cast<void>(x);
    static_cast<void>(y);
    return false;
}

// HOOK (player): PlayerTrobin::SetPosition (x, y, z).
inline void PlayerSetPosition(float x, float y, float z) noexcept {
    static_cast<void>(x);
    static_cast<void>(y);
    static_cast<void>(z);
}

// HOOK (player): PlayerTrobin::SetGameMode (mode).
inline void PlayerSetGameMode(int32_t mode) noexcept { static_cast<void>(mode); }

// HOOK (player): PlayerTrobin::UnregisterHookedNPC / RegisterHookedNPC, which
// keep the hooked character alive across the entity manager's Clear.
inline void PlayerUnregisterHookedNPC() noexcept {}
inline void PlayerRegisterHookedNPC() noexcept {}

// HOOK (transitions): the transition request's coordinate-mode target
// (x, y, z), so that a following coordinate-mode entry places the player there.
inline void SetTransitionTarget(int32_t x, int32_t y, int32_t z) noexcept {
    static_cast<void>(x);
    static_cast<void>(y);
    static_cast<void>(z);
}

// HOOK (AI): AIManager::ClearFloatingPackages.
inline void ClearFloatingAIPackages() noexcept {}

}  // namespace maphooks
