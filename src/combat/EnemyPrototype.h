#pragma once
// One kind of enemy, as the start-up scripts describe it: its name in battle,
// its stats and the levels it appears at, the experience it is worth, its
// knock-out message, the images it needs and the script that builds its field
// sprite, and its attack timing. Scripts file one in the catalogue with
// DL_RegisterEnemyPrototype and fill it with the EP_ functions; every enemy of
// that kind is made from it.

#include "combat/Character.h"
#include "core/script/ScriptRows.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
class EnemyImageCache;

class EnemyPrototype {
public:
    // One group of images to load: prefix0 .. prefix(count - 1).
    struct LoadingInstruction {
        std::string prefix;
        int32_t count = 0;
    };

    static constexpr const char* kDefaultDeathMessage = "Death Message not set";
    // The longest image-name prefix kept.
    static constexpr size_t kMaxPrefixLength = 255;

    // Until a script gives stats, an enemy of this kind stands at level 1
    // with 1 HP.
    EnemyPrototype();

    bool InLevelRange(int32_t level) const noexcept { return minLevel_ <= level && level <= maxLevel_; }

    void SetCombatName(std::string_view name) { combatName_ = std::string(name); }
    void SetLoadingString(std::string_view text) { loadingString_ = std::string(text); }
    void SetLoadingInstructionPath(std::string_view path) { loadingInstructionPath_ = std::string(path); }
    void SetDeathMessage(std::string_view text) { deathMessage_ = std::string(text); }
    // Level from entry 0, HP and max HP from the max HP, MP and max MP from
    // the max MP, the six traits copied; nothing else is read.
    void SetCombatStats(const Character::StatsBlock& stats) noexcept;
    void SetLevelRange(int32_t minimum, int32_t maximum) noexcept {
        minLevel_ = minimum;
        maxLevel_ = maximum;
    }
    void SetExperienceForKill(int32_t experience) noexcept { experience_ = experience; }
    // The prefix is cut to its longest length.
    void AddLoadingInstruction(std::string_view prefix, int32_t count);
    // The hit frame is kept only when it lies within the frames, else 0.
    void SetAttackAnimInstructions(int32_t hitFrame, int32_t frameCount, int32_t ticksPerFrame, int32_t value4,
                                   int32_t value5) noexcept;

    // Every image of every loading instruction, in order, into the cache
    // (under the loading string).
    void RunLoadingInstructions(EnemyImageCache& cache) const;

    const std::optional<std::string>& GetCombatName() const noexcept { return combatName_; }
    const std::optional<std::string>& GetLoadingString() const noexcept { return loadingString_; }
    const std::optional<std::string>& GetLoadingInstructionPath() const noexcept { return loadingInstructionPath_; }
    const std::string& GetDeathMessage() const noexcept { return deathMessage_; }
    const Character::StatsBlock& GetStats() const noexcept { return stats_; }
    int32_t GetMinLevel() const noexcept { return minLevel_; }
    int32_t GetMaxLevel() const noexcept { return maxLevel_; }
    int32_t GetExperienceForKill() const noexcept { return experience_; }
    const std::vector<LoadingInstruction>& GetLoadingInstructions() const noexcept { return loadingInstructions_; }
    int32_t GetHitFrame() const noexcept { return hitFrame_; }
    int32_t GetAttackFrameCount() const noexcept { return attackFrameCount_; }
    int32_t GetAttackValue4() const noexcept { return attackValue4_; }
    int32_t GetTicksPerFrame() const noexcept { return ticksPerFrame_; }
    int32_t GetAttackValue5() const noexcept { return attackValue5_; }

private:
    std::optional<std::string> combatName_;
    std::optional<std::string> loadingString_;
    std::optional<std::string> loadingInstructionPath_;
    std::string deathMessage_ = kDefaultDeathMessage;
    Character::StatsBlock stats_{};
    // A range that holds no level: never chosen at random.
    int32_t minLevel_ = 101;
    int32_t maxLevel_ = -1;
    int32_t experience_ = 0;
    std::vector<LoadingInstruction> loadingInstructions_;
    int32_t hitFrame_ = 0;
    int32_t attackFrameCount_ = 0;
    int32_t attackValue4_ = 0;
    int32_t ticksPerFrame_ = 0;
    int32_t attackValue5_ = 0;
};

// The nine EP_ functions; they act on the catalogue's active object when it
// is an enemy prototype (EnemyPrototypeBindings.cpp).
ScriptRows EnemyPrototypeScriptRows();
