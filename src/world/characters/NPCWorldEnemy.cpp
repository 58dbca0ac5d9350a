#include "world/characters/NPCWorldEnemy.h"

#include "core/EngineGlobals.h"
#include "core/GameRandom.h"
#include "core/NumberConversion.h"
#include "core/script/LuaManager.h"
#include "resources/DataLibrary.h"
#include "world/BattlePreload.h"
#include "world/Transition.h"
#include "world/ai/AIMovementPackages.h"
#include "world/characters/PlayerTrobin.h"
#include "world/entities/EntityManager.h"
#include "world/maps/IsometricMap.h"

#include <allegro5/allegro.h>

#include <array>
#include <cmath>
#include <memory>

namespace {

// A whole-pixel length, kept inside the int range.
int32_t Whole(double value) noexcept { return ClampToInt(value); }

// The length of (x, y) in whole pixels, with each square truncated first;
// wide enough that no distance on any map overflows.
int32_t Length(int32_t x, int32_t y) noexcept {
    const double squares =
        static_cast<double>(static_cast<int64_t>(x) * x) + static_cast<double>(static_cast<int64_t>(y) * y);
    return Whole(std::sqrt(squares));
}

const EnemyPrototype* FindPrototype(const EngineGlobals& engine, const char* heading, std::string_view name) {
    const DataLibrary* library = engine.dataLibrary;
    if (library == nullptr) return nullptr;
    return library->Get<EnemyPrototype>(NPCWorldEnemy::kSection, NPCWorldEnemy::kCatalogue, heading, name);
}

double AllegroSeconds() noexcept { return al_is_system_installed() ? al_get_time() : 0.0; }

}  // namespace

NPCWorldEnemy::NPCWorldEnemy(EngineGlobals& engine) : NonPlayingCharacter(engine) { AnimDirection = 0; }

// ---- settings ----

void NPCWorldEnemy::SetMaxSpawns(int32_t count) noexcept {
    if (count > 0) maxSpawns_ = count;
}

void NPCWorldEnemy::SetDetectRange(int32_t range) noexcept {
    if (range > 0) detectRange_ = range;
}

void NPCWorldEnemy::SetAggroRange(int32_t range) noexcept {
    if (range > 0) aggroRange_ = range;
}

void NPCWorldEnemy::SetRespawnTime(int32_t seconds) noexcept {
    if (seconds > 0) respawnTime_ = seconds;
}

bool NPCWorldEnemy::AddMob(std::string_view name, int32_t weight) {
    if (static_cast<int32_t>(mobs_.size()) >= kMaxMobs) return false;
    const EnemyPrototype* prototype = FindPrototype(engine_, kNormalHeading, name);
    if (prototype == nullptr) prototype = FindPrototype(engine_, kBossHeading, name);
    if (prototype == nullptr) prototype = FindPrototype(engine_, kNormalHeading, kFallbackMob);
    mobs_.push_back(Mob{std::string(name), weight, prototype});
    return true;
}

// ---- distances ----

int32_t NPCWorldEnemy::DistanceToPlayer() const {
    const PlayerTrobin* player = engine_.player;
    if (player == nullptr) return -1;
    const CoordinateRecord& target = player->GetCoordinates();
    const int32_t dx = Whole(target.centreX - coordinates_.centreX);
    const int32_t dy = Whole(target.centreY - coordinates_.centreY);
    return Length(dx, dy);
}

bool NPCWorldEnemy::IsInDetectRange() const {
    const int32_t distance = DistanceToPlayer();
    return distance >= 1 && distance <= detectRange_;
}

bool NPCWorldEnemy::IsInAggroRange() const {
    const int32_t distance = DistanceToPlayer();
    return distance >= 1 && distance <= aggroRange_;
}

// ---- the encounter ----

void NPCWorldEnemy::DeriveRanges() noexcept {
    // An enemy whose script set no range senses as far as its figure
    // reaches and fights when the player touches its box.
    if (deriveDetect_) {
        detectRange_ = Length(imageOffsetX_, imageOffsetY_);
        deriveDetect_ = false;
    }
    if (deriveAggro_) {
        aggroRange_ = Whole(std::fabs(static_cast<double>(Whole(coordinates_.offsetXMin))));
        deriveAggro_ = false;
    }
}

bool NPCWorldEnemy::OnMouse(int32_t state) {
    DeriveRanges();
    if (state != -1) return false;
    if (IsInAggroRange()) {
        StartBattle();
        return false;
    }
    if (!IsInDetectRange()) {
        // Out of sight: whatever it was doing (the chase too) stops, and its
        // default script takes over.
        ClearAIQueue();
        return true;
    }
    if (GetAIQueueCount() == 0) Chase();
    return true;
}

void NPCWorldEnemy::StartBattle() {
    PrepareCombat();
    SetupTransitionToCombat(engine_);
    armed_ = false;
    battleTime_ = AllegroSeconds();
    SetEnabled(false);
}

void NPCWorldEnemy::Chase() {
    PlayerTrobin* player = engine_.player;
    if (player == nullptr) return;
    auto chase = std::make_unique<AIWEChasePackage>(engine_);
    chase->SyncPointers(AIWEChasePackage::BuildSyncPointers(*this));
    const CoordinateRecord& target = player->GetCoordinates();
    chase->SetTarget(&target.centreX, &target.centreY);
    PushAI("X", -1, std::move(chase), true);
}

int32_t NPCWorldEnemy::ChooseMob(const std::vector<Mob>& mobs, int32_t roll) {
    // Summed wide: weights are whatever scripts gave.
    int64_t sum = 0;
    for (size_t i = 0; i < mobs.size() && sum <= 100; ++i) {
        const int64_t weight = mobs[i].weight;
        if (sum < roll && roll <= sum + weight) return static_cast<int32_t>(i);
        sum += weight;
    }
    return -1;
}

void NPCWorldEnemy::PrepareCombat() {
    BattlePreload* preload = engine_.battlePreload;
    if (preload == nullptr) return;
    // Each battle brings its own enemies, not every earlier battle's too.
    preload->ClearPreloadList();
    // Handing over stops at the first enemy the battle has no room for: the
    // combat side said so in its one line, and more would only repeat it.
    if (maxSpawns_ == 0) {
        for (const Mob& mob : mobs_) {
            if (mob.prototype != nullptr && !preload->AddPreloadEnemy(mob.prototype)) return;
        }
        return;
    }
    GameSrand(static_cast<uint32_t>(AllegroSeconds()));
    // What each of the hundred rolls hands over, worked out once: the rolls
    // then cost nothing whatever count a script gave.
    std::array<const EnemyPrototype*, 100> byRoll{};
    bool anyChosen = false;
    for (int32_t roll = 1; roll <= 100; ++roll) {
        const int32_t chosen = ChooseMob(mobs_, roll);
        // A kind filed nowhere never fights.
        if (chosen >= 0) byRoll[static_cast<size_t>(roll - 1)] = mobs_[static_cast<size_t>(chosen)].prototype;
        anyChosen = anyChosen || byRoll[static_cast<size_t>(roll - 1)] != nullptr;
    }
    int32_t handed = 0;
    for (int32_t i = 0; anyChosen && i < maxSpawns_; ++i) {
        const EnemyPrototype* prototype = byRoll[static_cast<size_t>(GameRand() % 100)];
        if (prototype == nullptr) continue;
        if (!preload->AddPreloadEnemy(prototype)) return;
        ++handed;
    }
    if (handed > 0 || !internalName_) return;
    if (const EnemyPrototype* own = FindPrototype(engine_, kNormalHeading, *internalName_)) {
        preload->AddPreloadEnemy(own);
    }
}

// ---- drawing, routing ----

// A world enemy always shows its first facing.
bool NPCWorldEnemy::BeginAppearance() {
    AnimDirection = 0;
    return true;
}

PropertyRef NPCWorldEnemy::PointerRoutingHook(const std::string& /*name*/) { return {}; }

// ---- making them ----

NPCWorldEnemy* AsWorldEnemy(RootEntity* entity) noexcept { return dynamic_cast<NPCWorldEnemy*>(entity); }

std::unique_ptr<RootEntity> MakeWorldEnemy(EngineGlobals& engine, std::string_view name) {
    auto enemy = std::make_unique<NPCWorldEnemy>(engine);
    enemy->SetInternalName(name);
    return enemy;
}

namespace {

constexpr const char* kCaveEnemyConstructor = "Data/Scripts/NPCs/Enemies/Metaform/Constructor.lua";
constexpr int32_t kCaveSpawnAttempts = 100;
// A cave's enemies sense the player from far off and fight at arm's length.
constexpr int32_t kCaveDetectRange = 2000;
constexpr int32_t kCaveAggroRange = 100;
// Cells are 32 pixels; an enemy stands in the middle of its cell, on the floor.
constexpr int32_t kCellSize = 32;
constexpr int32_t kCaveFloorZ = -42;

}  // namespace

int32_t SpawnCaveEnemies(EngineGlobals& engine, const IsometricMap& map, int32_t count) {
    EngineGlobals& g = engine;
    const int32_t sizeX = map.GetSizeX();
    const int32_t sizeY = map.GetSizeY();
    if (g.entityManager == nullptr || sizeX <= 0 || sizeY <= 0) return 0;
    int32_t made = 0;
    for (int32_t attempt = 0; attempt < kCaveSpawnAttempts && made < count; ++attempt) {
        const int32_t x = GameRand() % sizeX;
        const int32_t y = GameRand() % sizeY;
        if (map.GetTile(x, y, 0) == nullptr) continue;
        auto owned = std::make_unique<NPCWorldEnemy>(g);
        NPCWorldEnemy* enemy = owned.get();
        g.entityManager->RegisterPointer("NPC", "X", owned.release());
        g.entityManager->SetActiveEntity(enemy);
        if (g.luaManager != nullptr) g.luaManager->ExecuteScript(kCaveEnemyConstructor, -1);
        // The constructor may have removed what it was building.
        if (!g.entityManager->Holds(enemy)) continue;
        enemy->SetPosition(kCellSize * x + kCellSize / 2, kCellSize * y + kCellSize / 2, kCaveFloorZ);
        enemy->SetDetectRange(kCaveDetectRange);
        enemy->SetAggroRange(kCaveAggroRange);
        enemy->RefreshAppearance();
        enemy->SetExclusiveState("Stationary");
        ++made;
    }
    return made;
}
