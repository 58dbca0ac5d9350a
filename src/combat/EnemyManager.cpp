/*
 * Builds and runs the enemy side of a battle. ScanLibraryForEnemies fills the prototype library
 * from the catalogue. SpawnFromList or SpawnRandom then makes Enemy objects from prototypes and
 * gives letters to names that clash. AssignCombatIds, LoadGraphics and PlaceEnemies prepare the
 * enemies, and the per-turn and per-frame calls fan out over the enemy list. The library borrows
 * its prototypes while enemies_ owns the enemies, so Clear ends a battle and leaves the library
 * alone.
 */
#include "combat/EnemyManager.h"

#include "combat/EnemyImageCache.h"
#include "combat/EnemyPrototype.h"
#include "core/EngineGlobals.h"
#include "core/GameRandom.h"
#include "core/NumberConversion.h"
#include "resources/DataLibrary.h"

#include <algorithm>
#include <cstdio>
#include <string>

EnemyManager::~EnemyManager() {
    CombatRecord& combat = engine_.combat;
    // The record's pointer is cleared only while it still names this manager.
    if (combat.enemyManager == this) combat.enemyManager = nullptr;
}

void EnemyManager::ScanLibraryForEnemies(std::string_view section) {
    const DataLibrary* catalogue = engine_.dataLibrary;
    const SectionList* found = catalogue != nullptr ? catalogue->GetSection(section) : nullptr;
    if (found == nullptr) {
        std::fprintf(stderr, "EnemyManager::ScanLibraryForEnemies:  Failed, no Section %s exists\n",
                     std::string(section).c_str());
        return;
    }
    // Indexed walks: the lists' cursors are not ours to move.
    for (int32_t c = 0; c < found->Count(); ++c) {
        const CatalogueList* headings = found->GetAt(c);
        for (int32_t h = 0; h < headings->Count(); ++h) {
            const HeadingList* entries = headings->GetAt(h);
            for (int32_t e = 0; e < entries->Count(); ++e) {
                // Other kinds filed among the enemies are no enemies.
                if (const EnemyPrototype* prototype = entries->GetAt(e)->As<EnemyPrototype>()) {
                    library_.push_back(prototype);
                }
            }
        }
    }
}

void EnemyManager::Spawn(const EnemyPrototype* prototype) {
    auto enemy = std::make_unique<Enemy>(engine_);
    enemy->InitFromPrototype(prototype);
    enemy->SyncDisplayedValues();
    enemies_.push_back(std::move(enemy));
}

void EnemyManager::SpawnFromList(const std::vector<const EnemyPrototype*>* list) {
    if (list == nullptr) {
        // With no list the battle falls back to a random group at level 1. SpawnRandom tells the
        // names apart itself, so the early return skips nothing.
        SpawnRandom(1);
        return;
    }
    for (const EnemyPrototype* prototype : *list) Spawn(prototype);
    DisambiguateNames();
}

void EnemyManager::SpawnRandom(int32_t level) {
    // GameRand() % 3 gives 0 to 2, so 1 to 3 enemies are made; for example, a draw of 7 gives 7 %
    // 3 + 1 = 2 enemies.
    const int32_t count = GameRand() % 3 + 1;
    for (int32_t i = 0; i < count; ++i) {
        const EnemyPrototype* prototype = PickPrototypeForLevel(level);
        if (prototype == nullptr) {
            std::fprintf(stderr, "EnemyManager::SpawnRandom:  Warning, no enemy fits level %i\n", level);
            // The library does not change inside this loop, so after one failed pick every later
            // pick would fail too. Stopping here keeps the enemies already made.
            break;
        }
        Spawn(prototype);
    }
    DisambiguateNames();
}

const EnemyPrototype* EnemyManager::PickPrototypeForLevel(int32_t level) const {
    std::vector<const EnemyPrototype*> candidates;
    for (const EnemyPrototype* prototype : library_) {
        if (prototype->InLevelRange(level)) candidates.push_back(prototype);
    }
    // No number is drawn without a candidate.
    if (candidates.empty()) return nullptr;
    // For example, with 3 candidates a draw of 10 picks index 1.
    return candidates[static_cast<size_t>(GameRand()) % candidates.size()];
}

void EnemyManager::DisambiguateNames() {
    for (size_t i = 0; i < enemies_.size(); ++i) {
        Enemy& first = *enemies_[i];
        // The name as it stands now: a suffix it already took is part of it.
        const std::string name = first.GetName();
        char letter = 'A';
        for (size_t j = i + 1; j < enemies_.size(); ++j) {
            Enemy& later = *enemies_[j];
            // A later enemy matches when its name begins with the current name. So "Slime King"
            // matches "Slime", as a second "Slime" does.
            if (later.GetName().compare(0, name.size(), name) != 0) continue;
            // This call runs for every match, but the header says each enemy takes a suffix only
            // once. Three plain "Slime"s become "Slime A", "Slime B" and "Slime C". At i = 1 the
            // name is "Slime B", which "Slime C" no longer matches.
            first.AddNameSuffix('A');
            // Past "Z" the letters would run into punctuation: the last
            // letter stays.
            if (letter < 'Z') ++letter;
            later.AddNameSuffix(letter);
        }
    }
}

void EnemyManager::AssignCombatIds(int32_t& counter) {
    for (const auto& enemy : enemies_) enemy->SetCombatId(counter++);
}

void EnemyManager::LoadGraphics(EnemyImageCache& cache) {
    // Add does nothing unless the archive is open, so every prototype's loading instructions run
    // between Open and Close. The sprites are built only afterwards, when their images can already
    // be found in the cache.
    cache.Open();
    for (const auto& enemy : enemies_) {
        if (const EnemyPrototype* prototype = enemy->GetPrototype()) prototype->RunLoadingInstructions(cache);
    }
    cache.Close();
    // By index: a sprite script could clear the battle's enemies.
    for (size_t i = 0; i < enemies_.size(); ++i) enemies_[i]->LoadFieldSprite();
}

void EnemyManager::PlaceEnemies(int32_t layout) {
    if (layout != 1) return;
    int32_t y = 300;
    for (const auto& enemy : enemies_) {
        enemy->SetScreenPosition(200, y);
        enemy->PlaceFieldSprite();
        y += 75;
    }
}

void EnemyManager::ChooseActions() {
    for (const auto& enemy : enemies_) enemy->ChooseAutoAction();
}

void EnemyManager::AddTurnEntries(int32_t& counter, std::vector<TurnEntry>& entries) {
    for (const auto& enemy : enemies_) {
        // The factor is 1 + (r % 20 - 10) / 100. For example, Speed 50 with a draw of 25 gives 25
        // % 20 = 5, a factor of 0.95 and a key of -47.5. Faster enemies therefore get more
        // negative keys.
        const float variance = 1.0f + static_cast<float>(GameRand() % 20 - 10) / 100.0f;
        enemy->SyncDisplayedValues();
        // A negative counter writes to slot 0 but still counts up. The list grows to reach the
        // slot, and any gap is filled with default entries.
        const size_t at = static_cast<size_t>(std::max(counter, 0));
        if (entries.size() <= at) entries.resize(at + 1);
        entries[at] = TurnEntry{-(static_cast<float>(enemy->GetStat(Character::kSpeed)) * variance), enemy.get()};
        ++counter;
    }
}

void EnemyManager::UpdateAll() {
    for (const auto& enemy : enemies_) enemy->Update();
}

void EnemyManager::DrawAll() {
    for (const auto& enemy : enemies_) enemy->DrawFieldSprite();
}

bool EnemyManager::AllDefeated() const {
    for (const auto& enemy : enemies_) {
        if (enemy->IsAlive()) return false;
    }
    return true;
}

int32_t EnemyManager::TotalExperience() const {
    int64_t total = 0;
    for (const auto& enemy : enemies_) {
        const EnemyPrototype* prototype = enemy->GetPrototype();
        // Only enemies that have a prototype and HP below 1 count. The sum is kept in 64 bits and
        // converted by ClampToInt only at the end.
        if (prototype != nullptr && enemy->GetStat(Character::kHP) < 1) total += prototype->GetExperienceForKill();
    }
    return ClampToInt(static_cast<double>(total));
}

Character* EnemyManager::GetRandomValidTarget(int32_t command, int32_t /*argument*/) const {
    std::vector<Enemy*> valid;
    for (const auto& enemy : enemies_) {
        if (enemy->IsValidTarget(command)) valid.push_back(enemy.get());
    }
    if (valid.empty()) return nullptr;
    // The same draw-modulo pick as PickPrototypeForLevel, made only among enemies valid for the
    // command.
    return valid[static_cast<size_t>(GameRand()) % valid.size()];
}

Character* EnemyManager::FindFirstValidTarget(int32_t command, int32_t /*argument*/) const {
    for (const auto& enemy : enemies_) {
        if (enemy->IsValidTarget(command)) return enemy.get();
    }
    return nullptr;
}

void EnemyManager::ListTargets(std::vector<TargetRecord>& list, int32_t command, int32_t /*argument*/) const {
    for (const auto& enemy : enemies_) {
        if (enemy->IsValidTarget(command)) list.push_back(TargetRecord::Make(enemy->GetName(), enemy->GetCombatId()));
    }
}

void EnemyManager::Clear() { enemies_.clear(); }

Enemy* EnemyManager::GetEnemyAt(int32_t index) const noexcept {
    // Both a negative index and one past the end give null.
    if (index < 0 || index >= GetCount()) return nullptr;
    return enemies_[static_cast<size_t>(index)].get();
}
