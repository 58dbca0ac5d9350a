/*
 * Holds one enemy kind's data for spawning. The constructor sets level 1 and 1 HP until a script
 * gives stats. The setters copy script-supplied values, with some cut to limits.
 * RunLoadingInstructions feeds the cache every image name this kind needs.
 */
#include "combat/EnemyPrototype.h"

#include "combat/EnemyImageCache.h"

EnemyPrototype::EnemyPrototype() {
    stats_.fill(1);
    stats_[Character::kDisplayedHP] = 0;
    stats_[Character::kDisplayedMP] = 0;
}

void EnemyPrototype::SetCombatStats(const Character::StatsBlock& stats) noexcept {
    stats_[Character::kLevel] = stats[Character::kLevel];
    stats_[Character::kHP] = stats_[Character::kMaxHP] = stats[Character::kMaxHP];
    stats_[Character::kMP] = stats_[Character::kMaxMP] = stats[Character::kMaxMP];
    for (int32_t i = Character::kStrength; i <= Character::kSpeed; ++i) stats_[i] = stats[i];
}

void EnemyPrototype::AddLoadingInstruction(std::string_view prefix, int32_t count) {
    // A long prefix is cut, not rejected: a 300-character prefix keeps its first 255 characters.
    loadingInstructions_.push_back(LoadingInstruction{std::string(prefix.substr(0, kMaxPrefixLength)), count});
}

void EnemyPrototype::SetAttackAnimInstructions(int32_t hitFrame, int32_t frameCount, int32_t ticksPerFrame,
                                               int32_t value4, int32_t value5) noexcept {
    hitFrame_ = Character::HitFrameWithin(hitFrame, frameCount);
    attackFrameCount_ = frameCount;
    ticksPerFrame_ = ticksPerFrame;
    attackValue4_ = value4;
    attackValue5_ = value5;
}

void EnemyPrototype::RunLoadingInstructions(EnemyImageCache& cache) const {
    // A prototype without a loading string passes an empty key.
    const std::string key = loadingString_.value_or("");
    for (const LoadingInstruction& instruction : loadingInstructions_) {
        // For example, prefix "Bat" with count 3 adds Bat0, Bat1 and Bat2; a count of 0 or less
        // adds nothing.
        for (int32_t i = 0; i < instruction.count; ++i) cache.Add(key, instruction.prefix, i);
    }
}
