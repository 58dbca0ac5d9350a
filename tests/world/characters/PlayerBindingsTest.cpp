/*
 * Tests the script functions that reach the player. Each test makes a player owned by the engine
 * globals, runs a short script through the ScriptTest harness, then checks the captured stderr
 * lines and the player's state. SetUp registers the player's script rows before any script runs.
 * MakePlayer stores the player in g().player, which is where the bindings look for it; the last
 * test never calls it.
 */
#include "world/characters/PlayerTrobin.h"

#include "core/EngineGlobals.h"
#include "support/ScriptTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using testsupport::OutputCapture;

namespace {

class PlayerBindings : public testsupport::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // This runs after the base SetUp, so it registers into the script state L that the base
        // prepared.
        testsupport::RegisterFamilies(L, {PlayerScriptRows()});
    }
    // The player the engine would have made at start-up.
    PlayerTrobin& MakePlayer() { return *(g().player = g().Own(std::make_unique<PlayerTrobin>(g(), nullptr))); }
};

TEST_F(PlayerBindings, WrongCountsPrintTheirLinesAndChangeNothing) {
    PlayerTrobin& player = MakePlayer();
    OutputCapture capture;
    // A wrong argument count only prints a line, and the script carries on. So Run still succeeds
    // and all three calls are reported.
    ASSERT_TRUE(Run("Player_SetPosition(1, 2)\n"
                    "Player_SetGameMode()\n"
                    "Player_SetGameMode(2, 3)\n"));
    EXPECT_EQ(capture.Stderr(),
              "Player SetPosition:  Failed, invalid argument lmIst\n"
              "Player SetGameMode:  Failed, invalid argument lmIst\n"
              "Player SetGameMode:  Failed, invalid argument lmIst\n");
    // -150 is the start height, so SetPosition left z alone. Isometric input is the start mode, so
    // neither SetGameMode call switched it.
    EXPECT_EQ(player.ZPos(), -150.0f);
    EXPECT_TRUE(player.IsIsometricInput());
}

TEST_F(PlayerBindings, SetPositionIsRawAndGameModeTruncates) {
    PlayerTrobin& player = MakePlayer();
    // The raw y of 20 puts the centre 75 lower, at 95. 2.9 truncates to mode 2, side view.
    // GetHealth ignores its three extra arguments and returns the starting 16.
    ASSERT_TRUE(Run("Player_SetPosition(10, 20, -5)\nPlayer_SetGameMode(2.9)\nh = Player_GetHealth(1, 2, 3)\n"));
    EXPECT_EQ(player.XPos(), 10.0f);
    EXPECT_EQ(player.GetCoordinates().centreY, 95.0);
    EXPECT_EQ(player.ZPos(), -5.0f);
    EXPECT_TRUE(player.IsSideView());
    EXPECT_EQ(Number("h"), 16.0);
}

TEST_F(PlayerBindings, DisableStopsTheWorldUpdateAndEnableResumes) {
    PlayerTrobin& player = MakePlayer();
    ASSERT_TRUE(Run("Player_Disable()\n"));
    // After Disable, UpdateIfActive skips the world update, so the player does not fall from its
    // start height of -150.
    player.UpdateIfActive();
    EXPECT_EQ(player.ZPos(), -150.0f);
    // Enable takes no argument; the string is ignored rather than rejected.
    ASSERT_TRUE(Run("Player_Enable('ignored')\n"));
    EXPECT_TRUE(player.IsActive());
}

TEST_F(PlayerBindings, BeforeThePlayerExistsEachFunctionSaysSo) {
    OutputCapture capture;
    // With no player, SetPosition and SetGameMode still report an invalid argument, while the
    // other three say the player does not exist. GetHealth pushes no value, so h stays nil.
    ASSERT_TRUE(Run("Player_SetPosition(1, 2, 3)\n"
                    "Player_SetGameMode(1)\n"
                    "h = Player_GetHealth()\n"
                    "Player_Enable()\n"
                    "Player_Disable()\n"));
    EXPECT_EQ(capture.Stderr(),
              "Player SetPosition:  Failed, invalid argument lmIst\n"
              "Player SetGameMode:  Failed, invalid argument lmIst\n"
              "Player GetHealth:  Failed, player does not exist\n"
              "Player Enable:  Failed, player does not exist\n"
              "Player Disable:  Failed, player does not exist\n");
    EXPECT_TRUE(IsNil("h"));
}

}  // namespace
