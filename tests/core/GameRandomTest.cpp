#include "core/GameRandom.h"

#include <gtest/gtest.h>

#include <vector>

TEST(GameRandom, ReproducesTheClassicRuntimeSequence) {
    // The well-known first draws of the classic runtime generator after
    // seeding with 1; a seed must reproduce a cave or a battle exactly.
    GameSrand(1);
    std::vector<int> draws;
    for (int i = 0; i < 5; ++i) draws.push_back(GameRand());
    EXPECT_EQ(draws, (std::vector<int>{41, 18467, 6334, 26500, 19169}));

    GameSrand(1);
    EXPECT_EQ(GameRand(), 41);
}

TEST(GameRandom, StaysWithinFifteenBits) {
    GameSrand(12345);
    for (int i = 0; i < 100000; ++i) {
        const int r = GameRand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, kGameRandMax);
    }
}
