/*
 * Each draw advances a linear congruential state kept in the engine record and returns bits 16 to
 * 30.
 */
#include "core/GameRandom.h"

#include "core/EngineGlobals.h"

void GameSrand(uint32_t seed) noexcept { EngineGlobals::Instance()->randomState = seed; }

int GameRand() noexcept {
    uint32_t& state = EngineGlobals::Instance()->randomState;
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}
