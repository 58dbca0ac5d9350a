#pragma once
// The enemies of the battle and the library of enemy kinds they are made
// from. After the start-up scripts the manager collects every prototype the
// scripts filed under the catalogue section "Enemies". For each battle it
// makes the enemies (from the preload list, or at random for a level), tells
// same-named ones apart by letters, numbers and places them, loads their
// images and sprites, and answers the battle's questions: who stands, whom to
// hit, what the battle is worth.

#include "combat/Enemy.h"
#include "combat/TargetRecord.h"
#include "combat/TurnEntry.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class EnemyImageCache;
class EnemyPrototype;
struct EngineGlobals;

class EnemyManager {
public:
    // The record it lives in: it makes its enemies there and reads the
    // catalogue there.
    explicit EnemyManager(EngineGlobals& engine) : engine_(engine) {}
    ~EnemyManager();
    EnemyManager(const EnemyManager&) = delete;
    EnemyManager& operator=(const EnemyManager&) = delete;

    // Appends every entry three levels below the section (catalogue,
    // heading, name) that is an enemy prototype, in the catalogue's order.
    void ScanLibraryForEnemies(std::string_view section);
    // One enemy per prototype of the list, in order, names told apart. No
    // list: 1 to 3 random enemies for level 1.
    void SpawnFromList(const std::vector<const EnemyPrototype*>* list);
    // 1 to 3 enemies whose level range holds the level; with no such kind
    // the battle gets none (with a warning).
    void SpawnRandom(int32_t level);
    // A uniformly random prototype for the level, or null when none fits.
    const EnemyPrototype* PickPrototypeForLevel(int32_t level) const;
    void DisambiguateNames();
    void AssignCombatIds(int32_t& counter);
    // Images through the cache, then each enemy's sprite script.
    void LoadGraphics(EnemyImageCache& cache);
    // Layout 1: enemy i at (200, 300 + 75 i); other layouts do nothing.
    void PlaceEnemies(int32_t layout);
    void ChooseActions();
    // One round entry per enemy, from the counter's place on (the list grows
    // as needed): key -(Speed x v) with v drawn from 0.90 to 1.09; each
    // enemy's displayed values catch up.
    void AddTurnEntries(int32_t& counter, std::vector<TurnEntry>& entries);
    void UpdateAll();
    void DrawAll();

    bool AllDefeated() const;
    // Experience for the enemies lying with HP below 1.
    int32_t TotalExperience() const;
    Character* GetRandomValidTarget(int32_t command, int32_t argument) const;
    Character* FindFirstValidTarget(int32_t command, int32_t argument) const;
    void ListTargets(std::vector<TargetRecord>& list, int32_t command, int32_t argument) const;
    // Deletes every enemy.
    void Clear();

    // Always the enemies there are.
    int32_t GetCount() const noexcept { return static_cast<int32_t>(enemies_.size()); }
    const std::vector<std::unique_ptr<Enemy>>& GetEnemyList() const noexcept { return enemies_; }
    Enemy* GetEnemyAt(int32_t index) const noexcept;
    const std::vector<const EnemyPrototype*>& GetLibrary() const noexcept { return library_; }

private:
    void Spawn(const EnemyPrototype* prototype);

    EngineGlobals& engine_;
    std::vector<std::unique_ptr<Enemy>> enemies_;
    // Borrowed from the catalogue, which keeps them for the whole run.
    std::vector<const EnemyPrototype*> library_;
};
