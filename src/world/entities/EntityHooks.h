#pragma once
// The calls that the entity manager and the cameras make into entity classes
// that live in their own files: the player character and the world objects.
// Each call goes through here so that the manager and the cameras need no
// more than a base-class view of those classes.

#include <cstdint>

class RootEntity;
struct EngineGlobals;

// The player as a world entity; null while there is no player.
RootEntity* PlayerEntity() noexcept;

// The player's position in world units; false while there is no player.
bool PlayerPosition(const EngineGlobals& engine, double* x, double* y) noexcept;

// Copies the player's movement state onto the character that stands for it in
// the drawing, before the entities are drawn.
void PlayerUpdateHookedAppearance() noexcept;

// True for a world object that marked itself dead.
bool IsDeadWorldObject(const RootEntity* entity) noexcept;

// Hands the player's push (position and force) to one world object.
void PushWorldObject(RootEntity* object, int32_t x, int32_t y, int32_t z, float forceX, float forceY,
                     float forceZ) noexcept;
