#include "world/EntityHooks.h"

#include "core/EngineGlobals.h"
#include "core/RootObject.h"

// HOOK(player): the player class is still only declared, so the calls into it
// cannot be made yet and answer as if there were no player. Once PlayerTrobin
// (a RootEntity) is defined, each body becomes the one-line call noted beside
// it, with "world/PlayerTrobin.h" included.

RootEntity* PlayerEntity() noexcept {
    return nullptr;  // HOOK(player): return EngineGlobals::Instance()->player;
}

bool PlayerPosition(double* /*x*/, double* /*y*/) noexcept {
    // HOOK(player): read the player's x and y; true while it exists.
    return false;
}

void PlayerSetIsometric(bool /*isometric*/) noexcept {
    // HOOK(player): if (player) player->SetIsometric(isometric);
}

void PlayerUpdateHookedAppearance() noexcept {
    // HOOK(player): if (player) player->UpdateHookedAppearance();
}

// HOOK(object): world objects (type codes 2000 to 2999) take the push through
// ObjectBase::Push; until that class exists no entity can take it.
void PushWorldObject(RootEntity* /*object*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z*/, float /*forceX*/,
                     float /*forceY*/, float /*forceZ*/) noexcept {}
