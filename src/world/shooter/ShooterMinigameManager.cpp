/*
 * Keeps the shooter's enemies, owned through named entries in insertion order. AddEnemy and
 * DeleteEnemy fill and empty that list. While the game is active, Update moves each enemy and Draw
 * animates and draws each one. HitEnemy, called by bullets, removes the first enemy that overlaps.
 * The index getters read entries by position.
 */
#include "world/shooter/ShooterMinigameManager.h"

#include "core/Geometry.h"
#include "world/shooter/ShooterEnemy.h"
#include "world/view/Camera.h"

#include <algorithm>
#include <cstdio>

ShooterMinigameManager::ShooterMinigameManager() = default;

ShooterMinigameManager::~ShooterMinigameManager() = default;

ShooterEnemyBase* ShooterMinigameManager::AddEnemy(std::string_view name, std::unique_ptr<ShooterEnemyBase> enemy) {
    // A null enemy is refused without a message.
    if (enemy == nullptr) return nullptr;
    if (enemies_.size() >= kMaxEnemies) {
        std::fprintf(stderr, "ShooterMinigameManager::AddEnemy:  Failed, the game holds at most %zu enemies\n",
                     kMaxEnemies);
        return nullptr;
    }
    // The returned pointer stays valid when the vector grows, because each entry holds the enemy
    // behind a unique_ptr. It lasts until the enemy is deleted or the manager goes.
    enemies_.push_back(Entry{std::string(name), std::move(enemy)});
    return enemies_.back().enemy.get();
}

bool ShooterMinigameManager::DeleteEnemy(const ShooterEnemyBase* enemy) {
    const auto found =
        std::find_if(enemies_.begin(), enemies_.end(), [enemy](const Entry& e) { return e.enemy.get() == enemy; });
    if (found == enemies_.end()) return false;
    // Erasing destroys the enemy, and every later entry moves down one index.
    enemies_.erase(found);
    return true;
}

void ShooterMinigameManager::Update() {
    if (!active_) return;
    for (const Entry& entry : enemies_) entry.enemy->Move();
}

void ShooterMinigameManager::Draw(BitmapWrapper* target, const Camera* camera) {
    if (!active_ || camera == nullptr) return;
    // The screen plane seen through the camera, as the bullets are.
    const int64_t left = camera->GetLeft();
    const int64_t top = camera->GetTop();
    for (const Entry& entry : enemies_) {
        ShooterEnemyBase& enemy = *entry.enemy;
        // Animation advances here, so it steps once per draw rather than once per tick, and only
        // while the game is active.
        enemy.Animate();
        const int64_t x = int64_t{enemy.BoxX1()} - left + enemy.DrawOffsetX();
        const int64_t y = int64_t{enemy.BoxY1()} - top + enemy.DrawOffsetY();
        enemy.Draw(target, static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)),
                   static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX)), enemy.DrawFlags());
    }
}

bool ShooterMinigameManager::HitEnemy(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!active_) return false;
    for (auto it = enemies_.begin(); it != enemies_.end(); ++it) {
        const ShooterEnemyBase& enemy = *it->enemy;
        if (RectsOverlap(x1, y1, x2, y2, enemy.BoxX1(), enemy.BoxY1(), enemy.BoxX2(), enemy.BoxY2())) {
            // Returning right after erase avoids using the invalidated iterator, so one call
            // removes at most one enemy.
            enemies_.erase(it);
            return true;
        }
    }
    return false;
}

ShooterEnemyBase* ShooterMinigameManager::GetEnemy(int32_t index) const noexcept {
    // Negative indices and indices past the end both give null.
    if (index < 0 || index >= EnemyCount()) return nullptr;
    return enemies_[static_cast<std::size_t>(index)].enemy.get();
}

const std::string* ShooterMinigameManager::GetEnemyName(int32_t index) const noexcept {
    if (index < 0 || index >= EnemyCount()) return nullptr;
    return &enemies_[static_cast<std::size_t>(index)].name;
}
