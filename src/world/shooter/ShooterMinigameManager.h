#pragma once
// The shooter mini-game played inside the world screen. Scripts switch it on
// ("SMM_SetActivity") and place flying enemies ("SE_SpawnGlimmick"); the
// player in game mode 3 flies in the screen plane and fires machine-gun
// bullets at the pointer. The manager keeps the enemies: while the game is
// on it moves them once per world tick and draws them over the map's ground;
// while it is off they stay, neither moving nor drawn. A bullet that touches
// an enemy removes both. Enemies live until the manager goes.

#include "core/script/ScriptRows.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BitmapWrapper;
class Camera;
class ShooterEnemyBase;

class ShooterMinigameManager {
public:
    // Enemies the game may hold; more are refused with a line.
    static constexpr std::size_t kMaxEnemies = 512;

    // Empty and off.
    ShooterMinigameManager();
    ~ShooterMinigameManager();
    ShooterMinigameManager(const ShooterMinigameManager&) = delete;
    ShooterMinigameManager& operator=(const ShooterMinigameManager&) = delete;

    void SetActive(bool active) noexcept { active_ = active; }
    bool IsActive() const noexcept { return active_; }

    // Files the enemy under the name (names may repeat); null when the game
    // is full (the enemy is then dropped).
    ShooterEnemyBase* AddEnemy(std::string_view name, std::unique_ptr<ShooterEnemyBase> enemy);
    // Removes and deletes the enemy; false when it is not one of the game's.
    bool DeleteEnemy(const ShooterEnemyBase* enemy);

    // While on: every enemy's flight, in order.
    void Update();
    // While on: every enemy's appearance step and picture, in order, in the
    // screen plane seen through the camera.
    void Draw(BitmapWrapper* target, const Camera* camera);

    // While on: the first enemy whose box overlaps the rectangle (edges
    // touching count) is deleted, and the answer is true.
    bool HitEnemy(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

    int32_t EnemyCount() const noexcept { return static_cast<int32_t>(enemies_.size()); }
    // Null outside 0 .. count - 1.
    ShooterEnemyBase* GetEnemy(int32_t index) const noexcept;
    const std::string* GetEnemyName(int32_t index) const noexcept;

private:
    struct Entry {
        std::string name;
        std::unique_ptr<ShooterEnemyBase> enemy;
    };

    bool active_ = false;
    std::vector<Entry> enemies_;
};

// "SMM_SetActivity" and "SE_SpawnGlimmick" (ShooterBindings.cpp).
ScriptRows ShooterScriptRows();
