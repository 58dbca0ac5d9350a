#pragma once
// The engine-wide random generator. It keeps the classic 15-bit runtime
// generator's arithmetic so that a seed reproduces a cave, a battle or a roll
// exactly; every random draw of the game goes through it.

#include <cstdint>

constexpr int kGameRandMax = 32767;

// Restarts the sequence from a seed. The state lives in the engine record,
// so a reset starts the sequence as a fresh process does (seed 1).
void GameSrand(uint32_t seed) noexcept;

// The next number, 0 to kGameRandMax.
int GameRand() noexcept;
