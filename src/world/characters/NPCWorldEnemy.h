#pragma once
// A world enemy: a character on the map that stands for a group of monsters.
// While the player is far away it does what its default script says; once
// the player comes within its detect range it runs at the player; once the
// player comes within its aggro range it hands the monsters of the coming
// battle to the combat side, asks for the move into combat (the map is held)
// and switches itself off. It does not react to clicks.
//
// Its monsters are "mobs": enemy kinds from the catalogue with weights.
// With a maximum number of spawns each spawn is a weighted roll; without
// one every mob comes along.

#include "world/characters/NonPlayingCharacter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class EnemyPrototype;
class IsometricMap;

class NPCWorldEnemy : public NonPlayingCharacter {
public:
    // Where the prototypes are filed in the catalogue.
    static constexpr const char* kSection = "Enemies";
    static constexpr const char* kCatalogue = "StratumZero";
    static constexpr const char* kNormalHeading = "Normal";
    static constexpr const char* kBossHeading = "Boss";
    // The kind a mob falls back to when its own is filed nowhere.
    static constexpr const char* kFallbackMob = "Metalite";
    static constexpr int32_t kDefaultWeight = 100;
    // The most mobs one enemy keeps: each is an entry of its own, and a
    // real map gives a handful.
    static constexpr int32_t kMaxMobs = 4096;

    struct Mob {
        std::string name;
        int32_t weight = kDefaultWeight;
        const EnemyPrototype* prototype = nullptr;  // borrowed; null: filed nowhere
    };

    explicit NPCWorldEnemy(EngineGlobals& engine);

    // The tick: the encounter (see the header comment). Clicks: nothing.
    bool OnMouse(int32_t state) override;
    // Always facing 0, whatever the state variables say.
    bool BeginAppearance() override;
    PropertyRef PointerRoutingHook(const std::string& name) override;

    // Each keeps only a value above 0.
    void SetMaxSpawns(int32_t count) noexcept;
    void SetDetectRange(int32_t range) noexcept;
    void SetAggroRange(int32_t range) noexcept;
    void SetRespawnTime(int32_t seconds) noexcept;
    // The script functions that set a range also stop the first update from
    // deriving it from the figure.
    void KeepDetectRange() noexcept { deriveDetect_ = false; }
    void KeepAggroRange() noexcept { deriveAggro_ = false; }

    // Looks the kind up among the normal enemies, then the bosses, then
    // falls back to the fallback kind; the mob is kept whatever was found.
    // False when the enemy already keeps the most mobs.
    bool AddMob(std::string_view name, int32_t weight = kDefaultWeight);

    // Whole pixels between the player's centre and this one (height
    // ignored); -1 without a player.
    int32_t DistanceToPlayer() const;
    // Within the range, and not exactly on the enemy (distance 0).
    bool IsInDetectRange() const;
    bool IsInAggroRange() const;

    // The next battle's enemies, handed to the combat side (which starts
    // from an empty list). The rolls stop once the battle takes no more
    // enemies, and are not made when no roll could choose anyone.
    void PrepareCombat();
    // The mob a roll of 1 to 100 picks: the first whose share of the
    // running sum of weights holds the roll; -1 for none.
    static int32_t ChooseMob(const std::vector<Mob>& mobs, int32_t roll);

    int32_t GetMaxSpawns() const noexcept { return maxSpawns_; }
    int32_t GetDetectRange() const noexcept { return detectRange_; }
    int32_t GetAggroRange() const noexcept { return aggroRange_; }
    int32_t GetRespawnTime() const noexcept { return respawnTime_; }
    bool IsArmed() const noexcept { return armed_; }
    double GetBattleTime() const noexcept { return battleTime_; }
    bool DerivesDetectRange() const noexcept { return deriveDetect_; }
    bool DerivesAggroRange() const noexcept { return deriveAggro_; }
    const std::vector<Mob>& GetMobs() const noexcept { return mobs_; }

private:
    void DeriveRanges() noexcept;
    void StartBattle();
    void Chase();

    int32_t maxSpawns_ = 0;
    std::vector<Mob> mobs_;
    int32_t detectRange_ = 500;
    int32_t aggroRange_ = 50;
    int32_t respawnTime_ = 360;
    bool armed_ = true;
    double battleTime_ = 0.0;
    bool deriveDetect_ = true;
    bool deriveAggro_ = true;
};

// The entity as a world enemy, else null.
NPCWorldEnemy* AsWorldEnemy(RootEntity* entity) noexcept;

// What "EM_NPC_CreateNPC" makes for "EnemyNPC".
std::unique_ptr<RootEntity> MakeWorldEnemy(EngineGlobals& engine, std::string_view name);

// The enemies of a generated cave level: up to 100 tries at random cells,
// each cell with a floor tile on layer 0 getting a world enemy named "X",
// built by the Metaform constructor script and set on the cell, until
// `count` stand, in the record's entity manager. Returns how many were made.
int32_t SpawnCaveEnemies(EngineGlobals& engine, const IsometricMap& map, int32_t count);

// The "NPC_WorldEnemy_" functions (NPCWorldEnemyBindings.cpp). The world
// enemies' scripts also place the player with "Player_SetPosition", which is
// registered again with them.
ScriptRows WorldEnemyScriptRows();
