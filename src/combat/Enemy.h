#pragma once
// An enemy combatant, made for one battle from its prototype: its name, stats,
// knock-out message and attack timing come from there, it attacks and takes
// hits in its own words and sounds, leaps by its own path script, and its
// field sprite is built by its prototype's sprite script.

#include "combat/Character.h"

#include <string_view>

class EnemyPrototype;

class Enemy : public Character {
public:
    static constexpr const char* kLeapScript = "Data/Scripts/Combat/Algorithms/LeapToPointE.lua";

    explicit Enemy(EngineGlobals& engine);

    // Takes everything over from the prototype; nothing for none. A
    // prototype without a combat name gives "Anonymous".
    void InitFromPrototype(const EnemyPrototype* prototype);
    // " A", " B"...: once per enemy; the knock-out message follows the name.
    void AddNameSuffix(char letter);
    bool HasNameSuffix() const noexcept { return suffixed_; }
    const EnemyPrototype* GetPrototype() const noexcept { return prototype_; }

    void LoadFieldSprite() override;
    void Attack(Character& target) override;
    void TakeDamage(Character& attacker, int32_t damage) override;
    LeapPoints ComputeLeapPoints(const Character& target) const override;

private:
    const EnemyPrototype* prototype_ = nullptr;
    bool suffixed_ = false;
};
