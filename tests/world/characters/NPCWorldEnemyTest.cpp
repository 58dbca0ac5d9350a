// World enemies: the distance to the player and the two ranges, the chase,
// the battle they request, the mobs they bring (weighted rolls, the fallback
// by name), their script functions, and the enemies of a generated cave.

#include "combat/EnemyPrototype.h"
#include "core/GameRandom.h"
#include "core/script/LuaManager.h"
#include "world/BattlePreload.h"
#include "world/Transition.h"
#include "world/characters/NPCTestSupport.h"
#include "world/characters/NPCWorldEnemy.h"
#include "world/characters/PlayerTrobin.h"
#include "world/maps/IsometricMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::OutputCapture;

// The combat side as the world sees it: what a battle was handed, and the
// enemies it had no room for.
class RecordingPreload : public BattlePreload {
public:
    // Each battle's record starts from nothing: the earlier entries and the refusal count are
    // dropped, and `clears` counts how often a battle was prepared.
    void ClearPreloadList() override {
        ++clears;
        added.clear();
        refused = 0;
    }
    // A null prototype is accepted but not recorded. Once `room` entries are held, every further
    // one is rejected with false and counted in `refused`. The battle tests expect `PrepareCombat`
    // to stop at the first refusal, so `refused` reads 1 per call.
    bool AddPreloadEnemy(const EnemyPrototype* prototype) override {
        if (prototype == nullptr) return true;
        if (added.size() >= room) {
            ++refused;
            return false;
        }
        added.push_back(prototype);
        return true;
    }
    // The default room of 64 is what the horde and crowd cases fill exactly.
    size_t room = 64;
    int clears = 0;
    int refused = 0;
    std::vector<const EnemyPrototype*> added;
};

// Adds to the character world a player, the recording preload, and an "Enemies/StratumZero"
// catalogue. Metaform and Metalite are under "Normal" and Gloomcap is under "Boss". The three
// prototypes are compared only by address.
class WorldEnemyTest : public npctest::NPCTest {
protected:
    void SetUp() override {
        NPCTest::SetUp();
        testsupport::RegisterFamilies(L, {WorldEnemyScriptRows(), PlayerSetPositionScriptRow()});
        // The fixture keeps its own pointer so a test can set `g().player` to null and put it
        // back.
        player = g().player = g().Own(std::make_unique<PlayerTrobin>(g(), nullptr));
        // The world holds only a raw pointer to the fixture's preload, and one test sets it to
        // null.
        g().battlePreload = &preload;
        DataLibrary& library = *g().dataLibrary;
        library.AddSection("Enemies");
        library.AddCatalogue("Enemies", "StratumZero");
        library.AddHeading("Enemies", "StratumZero", "Normal");
        library.AddHeading("Enemies", "StratumZero", "Boss");
        // Mob lookups are checked against these member addresses.
        library.Register("Enemies", "StratumZero", "Normal", "Metaform", &metaform);
        library.Register("Enemies", "StratumZero", "Normal", "Metalite", &metalite);
        library.Register("Enemies", "StratumZero", "Boss", "Gloomcap", &gloomcap);
    }


    // A world enemy made as scripts make one; it is the active character.
    NPCWorldEnemy* Create(const std::string& name, int x, int y) {
        // `EM_NPC_CreateNPC` also makes the new enemy the active character, so the script calls
        // that follow act on it.
        EXPECT_TRUE(Run("EM_NPC_CreateNPC('" + name + "', 'EnemyNPC')"));
        NPCWorldEnemy* enemy = AsWorldEnemy(entities->GetNPC(name));
        EXPECT_NE(enemy, nullptr);
        if (enemy != nullptr) {
            // The box's x min of -10 is where the derived aggro range of 10 in the ranges test
            // comes from.
            enemy->SetBoundaryOffsets(-10, 10, -10, 10, -20, 0);
            enemy->SetPosition(x, y, 0);
        }
        return enemy;
    }

    // Writes the player's centre directly, so no player update or script runs.
    void PlacePlayer(double x, double y) {
        player->GetCoordinates().centreX = x;
        player->GetCoordinates().centreY = y;
    }

    PlayerTrobin* player = nullptr;
    RecordingPreload preload;
    EnemyPrototype metaform, metalite, gloomcap;
};

TEST_F(WorldEnemyTest, DistanceIsInWholePixelsAndNeverOverflows) {
    NPCWorldEnemy* enemy = Create("Metaform", 100, 100);
    // From an enemy at (100, 100), (130, 140) gives sqrt(30² + 40²) = 50. (70.9, 100.2) gives
    // about 29.1, cut to 29. (100, 99.5) gives 0.5, cut to 0. For 50100, each square is 2.5e9, so
    // the sum of 5e9 is past the int32 range, and its root of 70710.67 gives 70710.
    const struct {
        double x, y;
        int32_t distance;
    } cases[] = {
        {100, 100, 0},     {130, 140, 50},       {70.9, 100.2, 29},  {100, 99.5, 0},
        {50100, 50100, 70710},                    // squares far beyond the int range
        {3e9, 3e9, INT32_MAX},                    // beyond every map: as far as can be
    };
    for (const auto& c : cases) {
        PlacePlayer(c.x, c.y);
        EXPECT_EQ(enemy->DistanceToPlayer(), c.distance) << c.x << ", " << c.y;
    }
    // With no player the distance is -1 and the detect check fails. The player is restored for the
    // rest of the fixture.
    g().player = nullptr;
    EXPECT_EQ(enemy->DistanceToPlayer(), -1) << "no player";
    EXPECT_FALSE(enemy->IsInDetectRange());
    g().player = player;
}

// A new enemy starts with a detect range of 500 and an aggro range of 50.
TEST_F(WorldEnemyTest, RangesComeFromTheFigureUnlessAScriptSetsThem) {
    NPCWorldEnemy* enemy = Create("Metaform", 0, 0);
    EXPECT_EQ(enemy->GetDetectRange(), 500);
    EXPECT_EQ(enemy->GetAggroRange(), 50);
    EXPECT_EQ(enemy->AnimDirection, 0);
    // The first two display values, 30 and -40, are the legs of the derived detect range.
    ASSERT_TRUE(Run("NPC_SetDisplayData(30, -40, 0, 0)"));
    // The setters alone (as a generated cave uses them) do not stop the
    // first update from deriving the ranges.
    enemy->SetDetectRange(2000);
    enemy->SetAggroRange(100);
    // The player is placed far off, so this update neither chases nor starts a battle.
    PlacePlayer(5000, 5000);
    enemy->Update();
    EXPECT_EQ(enemy->GetDetectRange(), 50) << "sqrt(30^2 + 40^2)";
    EXPECT_EQ(enemy->GetAggroRange(), 10) << "|box offset x min|";

    // The second enemy becomes the active one, so the following script calls go to it.
    NPCWorldEnemy* scripted = Create("Scripted", 0, 0);
    ASSERT_TRUE(Run("NPC_SetDisplayData(30, -40, 0, 0) "
                    "NPC_WorldEnemy_SetDetectRange(0) NPC_WorldEnemy_SetDetectRange(-3) "
                    "NPC_WorldEnemy_SetAggroRange(33.9)"));
    // Only a positive value given through a script clears the derive flag. That is why
    // `SetAggroRange(33.9)` fixes the aggro range at 33, while detect is still derived.
    EXPECT_TRUE(scripted->DerivesDetectRange()) << "0 and below change neither the range nor the flag";
    EXPECT_EQ(scripted->GetDetectRange(), 500);
    EXPECT_FALSE(scripted->DerivesAggroRange());
    scripted->Update();
    EXPECT_EQ(scripted->GetDetectRange(), 50);
    EXPECT_EQ(scripted->GetAggroRange(), 33) << "a range a script set stays";
}

// The detect range is 200 and the aggro range is 20. A player 300 away is out of sight. A player
// 150 away is seen but not close enough for a battle, so a chase is queued and moves the enemy on
// the same update. A player 4900 away drops the chase.
TEST_F(WorldEnemyTest, ItChasesThePlayerInsideItsDetectRangeAndStopsOutside) {
    NPCWorldEnemy* enemy = Create("Metaform", 100, 100);
    ASSERT_TRUE(Run("NPC_WorldEnemy_SetDetectRange(200) NPC_WorldEnemy_SetAggroRange(20)"));
    PlacePlayer(400, 100);
    enemy->Update();
    EXPECT_EQ(enemy->GetAIQueueCount(), 0) << "out of sight";
    EXPECT_EQ(enemy->GetCoordinates().centreX, 100.0);

    PlacePlayer(250, 100);
    enemy->Update();
    EXPECT_EQ(enemy->GetAIQueueCount(), 1) << "the chase is queued";
    EXPECT_GT(enemy->GetCoordinates().centreX, 100.0) << "and runs at once";
    const double afterOne = enemy->GetCoordinates().centreX;
    enemy->Update();
    EXPECT_EQ(enemy->GetAIQueueCount(), 1) << "one chase, not one a tick";
    EXPECT_GT(enemy->GetCoordinates().centreX, afterOne);

    PlacePlayer(5000, 100);
    enemy->Update();
    EXPECT_EQ(enemy->GetAIQueueCount(), 0) << "leaving the range drops the chase at once";

    // Clicks are not its business.
    PlacePlayer(enemy->GetCoordinates().centreX + 100, 100);
    // The player is 100 away, inside the detect range, with the mouse state set to 0. The update
    // still leaves the queue empty.
    entities->SetMouseState(0);
    enemy->Update();
    EXPECT_EQ(enemy->GetAIQueueCount(), 0);
}

// The player at (110, 110) is sqrt(200) ≈ 14 away, inside the aggro range of 20. One update
// requests a combat transition that holds the map and prepares the battle from the mobs. It also
// disarms and disables the enemy and empties its queue.
TEST_F(WorldEnemyTest, InsideItsAggroRangeItRequestsABattleOnTheNextTick) {
    NPCWorldEnemy* enemy = Create("Metaform", 100, 100);
    ASSERT_TRUE(Run("NPC_WorldEnemy_AddMob('Metalite') NPC_WorldEnemy_SetDetectRange(200) "
                    "NPC_WorldEnemy_SetAggroRange(20)"));
    // Seeding an earlier entry shows that the preload list is cleared before this battle's enemies
    // are added.
    preload.AddPreloadEnemy(&gloomcap);  // an earlier battle's enemy
    PlacePlayer(110, 110);
    EXPECT_FALSE(g().transitionRequested);
    OutputCapture capture;
    enemy->Update();
    EXPECT_EQ(capture.Stderr(), "") << "a battle starts without a line of its own";
    EXPECT_TRUE(g().transitionRequested);
    EXPECT_EQ(g().transitionRequest.targetMode, kModeCombat);
    EXPECT_TRUE(g().transitionRequest.holdMap);
    EXPECT_EQ(preload.clears, 1);
    EXPECT_EQ(preload.added, (std::vector<const EnemyPrototype*>{&metalite})) << "this battle's enemies only";
    EXPECT_FALSE(enemy->IsArmed());
    EXPECT_FALSE(enemy->IsEnabled());
    EXPECT_EQ(enemy->GetAIQueueCount(), 0);

    // Switched off: it neither updates nor asks again.
    g().transitionRequested = false;
    enemy->Update();
    EXPECT_FALSE(g().transitionRequested);
}

TEST_F(WorldEnemyTest, APlayerExactlyOnItTriggersNothing) {
    NPCWorldEnemy* enemy = Create("Metaform", 100, 100);
    ASSERT_TRUE(Run("NPC_WorldEnemy_SetDetectRange(200) NPC_WorldEnemy_SetAggroRange(20)"));
    // The offsets (0.4, 0.7) give sqrt(0.65) ≈ 0.8, cut to a distance of 0. Neither the chase nor
    // the battle fires.
    PlacePlayer(100.4, 100.7);
    enemy->Update();
    EXPECT_FALSE(g().transitionRequested);
    EXPECT_EQ(enemy->GetAIQueueCount(), 0);
    EXPECT_TRUE(enemy->IsEnabled());
}

// The weights are summed in order, and the first mob whose running sum reaches the roll is chosen.
// With 30/70, roll 30 takes A (30 ≥ 30) and roll 31 takes B (100). With 20/20, the total is only
// 40, so roll 41 takes nothing and gives -1. With 60/50/50, the sum after B is 110, so roll 100
// takes B.
TEST_F(WorldEnemyTest, WeightedRollsPickTheMobWhoseShareHoldsTheRoll) {
    using Mob = NPCWorldEnemy::Mob;
    const std::vector<Mob> thirtySeventy{{"A", 30, nullptr}, {"B", 70, nullptr}};
    const std::vector<Mob> twentyTwenty{{"A", 20, nullptr}, {"B", 20, nullptr}};
    const std::vector<Mob> heavy{{"A", 150, nullptr}, {"B", 50, nullptr}};
    const std::vector<Mob> pastHundred{{"A", 60, nullptr}, {"B", 50, nullptr}, {"C", 50, nullptr}};
    const struct {
        const std::vector<Mob>* mobs;
        int32_t roll, chosen;
    } cases[] = {
        {&thirtySeventy, 1, 0}, {&thirtySeventy, 30, 0}, {&thirtySeventy, 31, 1}, {&thirtySeventy, 100, 1},
        {&twentyTwenty, 20, 0}, {&twentyTwenty, 40, 1},  {&twentyTwenty, 41, -1}, {&twentyTwenty, 100, -1},
        {&heavy, 100, 0},       {&pastHundred, 100, 1},  // the walk stops once the sum is past 100
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NPCWorldEnemy::ChooseMob(*c.mobs, c.roll), c.chosen) << "roll " << c.roll;
    }
}

// Every `PrepareCombat` clears the preload first, so `added` and `refused` only show that call's
// battle.
TEST_F(WorldEnemyTest, TheBattlesEnemiesFromItsMobs) {
    NPCWorldEnemy* enemy = Create("Metaform", 0, 0);
    // No maximum: every mob once, in order, whatever its weight.
    ASSERT_TRUE(Run("NPC_WorldEnemy_AddMob('Gloomcap', 0) NPC_WorldEnemy_AddMob('Metaform', 5)"));
    enemy->PrepareCombat();
    EXPECT_EQ(preload.added, (std::vector<const EnemyPrototype*>{&gloomcap, &metaform}));

    // Weights 30 and 70, one spawn: one enemy, one of the two.
    NPCWorldEnemy* pair = Create("Pair", 0, 0);
    ASSERT_TRUE(Run("NPC_WorldEnemy_AddMob('Metaform', 30) NPC_WorldEnemy_AddMob('Metalite', 70) "
                    "NPC_WorldEnemy_SetMaxSpawns(1)"));
    pair->PrepareCombat();
    ASSERT_EQ(preload.added.size(), 1u);
    EXPECT_TRUE(preload.added[0] == &metaform || preload.added[0] == &metalite);

    // Rolls that can pick nothing fall back to the kind of the enemy's own
    // name; a name no kind has brings nobody.
    NPCWorldEnemy* unlucky = Create("Unlucky", 0, 0);
    ASSERT_TRUE(Run("NPC_SetInternalName('Metaform') NPC_WorldEnemy_AddMob('Metalite', 0) "
                    "NPC_WorldEnemy_SetMaxSpawns(3)"));
    unlucky->PrepareCombat();
    EXPECT_EQ(preload.added, (std::vector<const EnemyPrototype*>{&metaform}));
    NPCWorldEnemy* nameless = Create("Nobody", 0, 0);
    ASSERT_TRUE(Run("NPC_WorldEnemy_SetMaxSpawns(2)"));
    {
        // This holds back whatever the failed lookup of "Nobody" prints.
        OutputCapture capture;
        nameless->PrepareCombat();
    }
    EXPECT_TRUE(preload.added.empty());

    // A count far past any battle hands over as many enemies as the battle
    // takes and stops at the first it refuses; a count whose rolls can
    // choose nobody makes none.
    NPCWorldEnemy* horde = Create("Horde", 0, 0);
    // With a weight of 1, most rolls choose nobody. Still, the battle is filled to its 64 places
    // with Metalite, and the first surplus enemy ends the call.
    ASSERT_TRUE(Run("NPC_WorldEnemy_AddMob('Metalite', 1) NPC_WorldEnemy_SetMaxSpawns(2147483647)"));
    horde->PrepareCombat();
    EXPECT_EQ(preload.added.size(), preload.room);
    EXPECT_EQ(std::count(preload.added.begin(), preload.added.end(), &metalite), std::ssize(preload.added));
    EXPECT_EQ(preload.refused, 1);
    // So does every mob coming along, past the battle's room.
    NPCWorldEnemy* crowd = Create("Crowd", 0, 0);
    // That is 74 mobs with no weight given and no maximum. Each is handed over until the 65th is
    // refused.
    for (size_t i = 0; i < preload.room + 10; ++i) ASSERT_TRUE(Run("NPC_WorldEnemy_AddMob('Metaform')"));
    crowd->PrepareCombat();
    EXPECT_EQ(preload.added.size(), preload.room);
    EXPECT_EQ(preload.refused, 1);
    NPCWorldEnemy* weightless = Create("Weightless", 0, 0);
    // With a zero weight and the largest count, the call is still expected to return, having
    // handed over nothing.
    ASSERT_TRUE(Run("NPC_WorldEnemy_AddMob('Metalite', 0) NPC_WorldEnemy_SetMaxSpawns(2147483647)"));
    {
        OutputCapture capture;
        weightless->PrepareCombat();
    }
    EXPECT_TRUE(preload.added.empty());

    // Without a combat side to hand them to, nothing happens.
    g().battlePreload = nullptr;
    enemy->PrepareCombat();
}

// A name is tried under "Normal" and then "Boss". Each miss prints a "does not exist" line. A name
// found under neither keeps its own name but takes the Metalite prototype. A mob added without a
// weight gets 100.
TEST_F(WorldEnemyTest, MobsAreLookedUpAmongTheNormalTheBossesAndThenTheFallback) {
    NPCWorldEnemy* enemy = Create("Metaform", 0, 0);
    OutputCapture capture;
    enemy->AddMob("Metaform");
    enemy->AddMob("Gloomcap", 7);
    enemy->AddMob("Unknown");
    const std::string lines = capture.Stderr();
    ASSERT_EQ(enemy->GetMobs().size(), 3u);
    EXPECT_EQ(enemy->GetMobs()[0].prototype, &metaform);
    EXPECT_EQ(enemy->GetMobs()[0].weight, 100);
    EXPECT_EQ(enemy->GetMobs()[1].prototype, &gloomcap);
    EXPECT_EQ(enemy->GetMobs()[2].prototype, &metalite);
    EXPECT_EQ(enemy->GetMobs()[2].name, "Unknown");
    EXPECT_NE(lines.find("Root/Enemies/StratumZero/Normal/Unknown does not exist"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Root/Enemies/StratumZero/Boss/Unknown does not exist"), std::string::npos) << lines;

    // With the fallback missing too the mob is kept without a kind and never
    // fights.
    std::unique_ptr<CatalogueEntry> taken = g().dataLibrary->Unregister("Enemies", "StratumZero", "Normal", "Metalite");
    {
        OutputCapture quiet;
        enemy->AddMob("Unknown");
    }
    EXPECT_EQ(enemy->GetMobs()[3].prototype, nullptr);
    // The fourth mob has no prototype and is absent from `added`. The earlier "Unknown" keeps the
    // Metalite it got when it was added.
    enemy->PrepareCombat();
    EXPECT_EQ(preload.added, (std::vector<const EnemyPrototype*>{&metaform, &gloomcap, &metalite}));
}

// Pairs a script call with the exact text it must write to stderr. An empty text means it must
// stay silent.
struct LineCase {
    const char* call;
    const char* line;
};

// A missing or extra argument prints a line and changes nothing. `SetRespawnTime(-5)` and
// `SetMaxSpawns(0)` are silent, yet they leave the respawn time at 360 and the maximum at 0. A
// fractional 4.8 is cut to 4, and 1e300 is clamped to INT32_MAX.
TEST_F(WorldEnemyTest, ScriptFunctionLines) {
    NPCWorldEnemy* enemy = Create("Metaform", 0, 0);
    const LineCase cases[] = {
        {"NPC_WorldEnemy_SetMaxSpawns()", "NPC_WorldEnemy_SetMaxSpawns: no spawn number given.\n"},
        {"NPC_WorldEnemy_SetMaxSpawns(1, 2)", "NPC_WorldEnemy_SetMaxSpawns: no spawn number given.\n"},
        {"NPC_WorldEnemy_SetDetectRange()", "NPC_WorldEnemy_SetDetectRange: no detect range number given.\n"},
        {"NPC_WorldEnemy_SetAggroRange(1, 2)", "NPC_WorldEnemy_SetAggroRange: no aggro range number given.\n"},
        {"NPC_WorldEnemy_SetRespawnTime()", "NPC_WorldEnemy_SetRespawnTime: no respawn time number given.\n"},
        {"NPC_WorldEnemy_AddMob()", "NPC_WorldEnemy_AddMob: no monster prototype name given.\n"},
        {"NPC_WorldEnemy_AddMob(nil)", "NPC_WorldEnemy_AddMob: no monster prototype name given.\n"},
        {"NPC_WorldEnemy_AddMob('Metaform', 1, 2)", "NPC_WorldEnemy_AddMob: too many arguments given.\n"},
        {"NPC_WorldEnemy_Setup(1, 2, 3)", ""},
        {"NPC_WorldEnemy_SetRespawnTime(-5)", ""},
        {"NPC_WorldEnemy_SetMaxSpawns(0)", ""},
    };
    for (const LineCase& c : cases) EXPECT_EQ(RunCapturing(c.call), c.line) << c.call;
    EXPECT_EQ(enemy->GetMaxSpawns(), 0);
    EXPECT_EQ(enemy->GetRespawnTime(), 360);
    EXPECT_TRUE(enemy->GetMobs().empty());
    ASSERT_EQ(RunCapturing("NPC_WorldEnemy_SetRespawnTime(90) NPC_WorldEnemy_SetMaxSpawns(4.8)"), "");
    EXPECT_EQ(enemy->GetRespawnTime(), 90);
    EXPECT_EQ(enemy->GetMaxSpawns(), 4);
    // Any count above 0 is kept, however large.
    for (const auto& [call, kept] : {std::pair{"NPC_WorldEnemy_SetMaxSpawns(17)", 17},
                                     std::pair{"NPC_WorldEnemy_SetMaxSpawns(500)", 500},
                                     std::pair{"NPC_WorldEnemy_SetMaxSpawns(1e300)", INT32_MAX}}) {
        ASSERT_EQ(RunCapturing(call), "") << call;
        EXPECT_EQ(enemy->GetMaxSpawns(), kept) << call;
    }

    // A plain character carries the same type code but is no world enemy.
    Walker("Ada", 0, 0);
    const LineCase plain[] = {
        {"NPC_WorldEnemy_SetMaxSpawns(2)", "NPC_WorldEnemy_SetMaxSpawns: the active NPC is not a world enemy.\n"},
        {"NPC_WorldEnemy_SetDetectRange(2)",
         "NPC_WorldEnemy_SetDetectRange: the active NPC is not a world enemy.\n"},
        {"NPC_WorldEnemy_SetAggroRange(2)", "NPC_WorldEnemy_SetAggroRange: the active NPC is not a world enemy.\n"},
        {"NPC_WorldEnemy_SetRespawnTime(2)",
         "NPC_WorldEnemy_SetRespawnTime: the active NPC is not a world enemy.\n"},
        {"NPC_WorldEnemy_AddMob('Metaform')", "NPC_WorldEnemy_AddMob: the active NPC is not a world enemy.\n"},
        {"NPC_WorldEnemy_Setup()", ""},
    };
    for (const LineCase& c : plain) EXPECT_EQ(RunCapturing(c.call), c.line) << c.call;

    // No active character: the entity manager's own line, nothing else.
    entities->SetActiveEntity(nullptr);
    for (const char* call : {"NPC_WorldEnemy_SetMaxSpawns(2)", "NPC_WorldEnemy_AddMob('Metaform')",
                             "NPC_WorldEnemy_Setup()"}) {
        EXPECT_EQ(RunCapturing(call), "EM::GetActiveNPC: Failed, rActiveEntity was NULL\n") << call;
    }
}

// The row registered again with the world enemies' functions is the
// player's own.
TEST_F(WorldEnemyTest, TheSecondPlayerSetPositionIsThePlayersOwn) {
    // Erasing the global and registering the single row again makes the call go to that row. The
    // result, 58 = 10 + 48, is the 48-unit offset between the player's position and centre.
    lua_pushnil(L);
    lua_setglobal(L, "Player_SetPosition");
    testsupport::RegisterFamilies(L, {PlayerSetPositionScriptRow()});
    ASSERT_EQ(RunCapturing("Player_SetPosition(10, 20, -5)"), "");
    EXPECT_DOUBLE_EQ(player->GetCoordinates().centreX, 10.0 + 48.0);
}

TEST_F(WorldEnemyTest, TooManyMobsAreRefused) {
    NPCWorldEnemy* enemy = Create("Metaform", 0, 0);
    // The script runs exactly `kMaxMobs` additions silently. The next one is refused with a line,
    // and the count stays at `kMaxMobs`.
    EXPECT_GE(NPCWorldEnemy::kMaxMobs, 1000) << "far above any real map";
    std::string script;
    for (int i = 0; i < NPCWorldEnemy::kMaxMobs; ++i) script += "NPC_WorldEnemy_AddMob('Metaform')\n";
    ASSERT_EQ(RunCapturing(script), "");
    EXPECT_EQ(RunCapturing("NPC_WorldEnemy_AddMob('Metaform')"),
              "NPC_WorldEnemy_AddMob: the enemy keeps the most monsters it can; this one is left out.\n");
    EXPECT_EQ(enemy->GetMobs().size(), static_cast<size_t>(NPCWorldEnemy::kMaxMobs));
}

// ---- the enemies of a generated cave ----

class CaveEnemiesTest : public WorldEnemyTest {
protected:
    void SetUp() override {
        WorldEnemyTest::SetUp();
        // The constructor sets Stationary off and Running on. The spawn test expects the opposite
        // afterwards, so spawning sets the states after the constructor runs.
        dir.Write("Data/Scripts/NPCs/Enemies/Metaform/Constructor.lua",
                  "Built = (Built or 0) + 1\n"
                  "NPC_AllocateStateVariables(2)\n"
                  "NPC_SetStateVariable(0, 'Stationary', 0)\n"
                  "NPC_SetStateVariable(1, 'Running', 1)\n");
        // The map is 4 × 3 × 1 with no tiles, so it has no floor until a test sets tiles.
        map.Allocate(4, 3, 1);
    }

    // The constructor script is found where the game keeps it.
    int32_t Spawn(const IsometricMap& cave, int32_t count) {
        // The base path is pointed at the test directory only around the spawn and set back to
        // "NULL" after it.
        lm->SetBasePath(Dir());
        const int32_t made = SpawnCaveEnemies(g(), cave, count);
        lm->SetBasePath("NULL");
        return made;
    }

    IsometricMap map{g()};
};

// A floor cell's centre is 32 × index + 16. Cell (1, 2) gives (48, 80) and cell (3, 0) gives (112,
// 16). Spawning sets the ranges to 2000 and 100. All enemies share the name X, so each loop
// removes the one found to reach the next.
TEST_F(CaveEnemiesTest, EnemiesStandOnFloorCellsUntilTheCountIsReached) {
    map.SetTile(1, 2, 0, std::make_unique<IsometricTile>());
    map.SetTile(3, 0, 0, std::make_unique<IsometricTile>());
    GameSrand(5);
    EXPECT_EQ(Spawn(map, 3), 3);
    EXPECT_EQ(Number("Built"), 3);
    EXPECT_EQ(entities->GetListCount("NPC"), 3);
    for (size_t slot = 0; slot < 3; ++slot) {
        NPCWorldEnemy* enemy = AsWorldEnemy(entities->GetEntity("NPC", "X"));
        ASSERT_NE(enemy, nullptr) << "every one is named X";
        const CoordinateRecord& c = enemy->GetCoordinates();
        const bool onFloor = (c.centreX == 48 && c.centreY == 80) || (c.centreX == 112 && c.centreY == 16);
        EXPECT_TRUE(onFloor) << c.centreX << ", " << c.centreY;
        EXPECT_EQ(c.centreZ, -42);
        EXPECT_EQ(enemy->GetDetectRange(), 2000);
        EXPECT_EQ(enemy->GetAggroRange(), 100);
        EXPECT_TRUE(*enemy->FindStateVariable("Stationary"));
        EXPECT_FALSE(*enemy->FindStateVariable("Running"));
        ASSERT_TRUE(entities->RemoveEntity("NPC", "X"));
    }
}

// A cave without floor makes nothing, yet it uses up its tries. With a count of 10, the spawn
// draws exactly 200 numbers, so the next draw equals the 201st after seeding with 9.
TEST_F(CaveEnemiesTest, EveryTryCountsAndAFloorlessCaveHasNoEnemies) {
    GameSrand(9);
    EXPECT_EQ(Spawn(map, 10), 0);
    EXPECT_EQ(entities->GetListCount("NPC"), 0);
    int next = 0;
    GameSrand(9);
    for (int i = 0; i < 200; ++i) next = GameRand();
    next = GameRand();
    GameSrand(9);
    Spawn(map, 10);
    EXPECT_EQ(GameRand(), next) << "a hundred tries, two numbers each";

    IsometricMap empty(g());
    EXPECT_EQ(Spawn(empty, 10), 0) << "a map of no size";
}

// On its first build the constructor removes its own enemy. That one is not counted, and another
// try builds a third, so `Built` reads 3 for 2 enemies.
TEST_F(CaveEnemiesTest, AnEnemyItsConstructorRemovedIsNotCounted) {
    map.SetTile(0, 0, 0, std::make_unique<IsometricTile>());
    dir.Write("Data/Scripts/NPCs/Enemies/Metaform/Constructor.lua",
              "Built = (Built or 0) + 1\nif Built == 1 then EM_NPC_RemoveNPC('X') end\n");
    OutputCapture capture;
    EXPECT_EQ(Spawn(map, 2), 2);
    EXPECT_EQ(Number("Built"), 3);
    EXPECT_EQ(entities->GetListCount("NPC"), 2);
}

}  // namespace
