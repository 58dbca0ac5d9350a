/*
 * Routes the manager's and cameras' calls into the player character and world objects through the
 * engine record and a downcast. Each call does nothing, or returns false or null, when there is no
 * player or the entity is not an object.
 */
#include "world/entities/EntityHooks.h"

#include "core/EngineGlobals.h"
#include "core/RootObject.h"
#include "world/characters/PlayerTrobin.h"
#include "world/objects/ObjectBase.h"

RootEntity* PlayerEntity() noexcept { return EngineGlobals::Instance()->player; }

bool PlayerPosition(const EngineGlobals& engine, double* x, double* y) noexcept {
    const PlayerTrobin* player = engine.player;
    if (player == nullptr) return false;
    if (x != nullptr) *x = player->XPos();
    if (y != nullptr) *y = player->YPos();
    return true;
}

void PlayerUpdateHookedAppearance() noexcept {
    if (PlayerTrobin* player = EngineGlobals::Instance()->player) player->UpdateHookedAppearance();
}

bool IsDeadWorldObject(const RootEntity* entity) noexcept {
    // dynamic_cast yields null for a null entity or any entity that is not an ObjectBase, so those
    // read as not dead.
    const auto* object = dynamic_cast<const ObjectBase*>(entity);
    return object != nullptr && object->IsDead();
}

void PushWorldObject(RootEntity* object, int32_t x, int32_t y, int32_t z, float forceX, float forceY,
                     float forceZ) noexcept {
    if (ObjectBase* target = AsObject(object)) target->Push(x, y, z, forceX, forceY, forceZ);
}
