/*
 * An enemy combatant built from a catalogue prototype. InitFromPrototype copies the prototype's
 * name, knock-out message, stats and attack animation timings; LoadFieldSprite then runs the
 * prototype's loading script to build the figure on the field. Attacks and damage go through the
 * shared Character helpers with the enemy's own sound cues and wording. ComputeLeapPoints tells
 * the leap where the enemy's jump starts and lands.
 */
#include "combat/Enemy.h"

#include "combat/EnemyPrototype.h"
#include "core/EngineGlobals.h"
#include "core/script/LuaManager.h"
#include "resources/DataLibrary.h"

#include <memory>
#include <string>

namespace {

constexpr const char* kAnonymous = "Anonymous";
// Ticks the report lingers on a knock-out.
constexpr int32_t kKnockOutPause = 48;

}  // namespace

Enemy::Enemy(EngineGlobals& engine) : Character(engine) { SetAlgorithmScript(kLeapScript); }

void Enemy::InitFromPrototype(const EnemyPrototype* prototype) {
    if (prototype == nullptr) return;
    prototype_ = prototype;
    // A prototype without a combat name fights as Anonymous.
    SetName(prototype->GetCombatName().value_or(kAnonymous));
    SetKOMessage(prototype->GetDeathMessage());
    const StatsBlock& from = prototype->GetStats();
    StatsBlock& stats = GetStats();
    stats[kLevel] = from[kLevel];
    // An enemy always starts at full health and magic: current and maximum both take the
    // prototype's maximum.
    stats[kHP] = stats[kMaxHP] = from[kMaxHP];
    stats[kMP] = stats[kMaxMP] = from[kMaxMP];
    // Strength through speed are copied as they stand; the loop relies on those stat indices being
    // consecutive.
    for (int32_t i = kStrength; i <= kSpeed; ++i) stats[i] = from[i];
    SetAttackAnimProperties(prototype->GetHitFrame(), prototype->GetAttackFrameCount(),
                            prototype->GetTicksPerFrame(), prototype->GetAttackValue4(),
                            prototype->GetAttackValue5());
}

void Enemy::AddNameSuffix(char letter) {
    // The suffix is added once only, so a second call cannot turn "Metaform A" into "Metaform A
    // B".
    if (suffixed_) return;
    suffixed_ = true;
    SetName(GetName() + " " + letter);
    // The knock-out message is set again after the rename; without a prototype the default death
    // message is used.
    SetKOMessage(prototype_ != nullptr ? prototype_->GetDeathMessage()
                                       : std::string(EnemyPrototype::kDefaultDeathMessage));
}

void Enemy::LoadFieldSprite() {
    if (prototype_ == nullptr || !prototype_->GetLoadingInstructionPath()) return;
    EngineGlobals& g = GetEngine();
    FieldSprite& sprite = GetFieldSprite();
    // The sprite's script builds it as the catalogue's active object.
    if (g.dataLibrary != nullptr) g.dataLibrary->SetActiveObject(&sprite);
    const std::string script = *prototype_->GetLoadingInstructionPath();
    // Only a weak reference is held, so the check after the script can tell whether this enemy
    // still exists without keeping it alive.
    const std::weak_ptr<char> alive = GetLifeToken();
    if (g.luaManager != nullptr) g.luaManager->ExecuteScript(script, -1);
    if (alive.expired()) return;  // the script deleted this enemy
    // The figure starts on its Idling list and is shown only once its script has built it.
    sprite.SetActiveDrawingList("Idling");
    sprite.SetVisible(true);
}

void Enemy::Attack(Character& target) { PerformAttack(target, "EnemyAttack", "%s Attacks"); }

void Enemy::TakeDamage(Character& /*attacker*/, int32_t damage) {
    static constexpr DamageWords kWords{"EnemyInjured", "%i points of damage to %s.", "EnemyInjured",
                                        "%i points of mortal damage to %s!", "EnemyKO", kKnockOutPause};
    ApplyDamage(damage, kWords);
}

Character::LeapPoints Enemy::ComputeLeapPoints(const Character& target) const {
    const FieldSprite& own = GetFieldSprite();
    const FieldSprite& other = target.GetFieldSprite();
    LeapPoints points;
    points.startX = own.GetX();
    points.startY = own.GetY();
    points.targetY = other.GetY();
    // The enemy aims at where the target stands at home, not where its
    // figure happens to be, and stops short of it on its own side.
    const auto home = static_cast<float>(target.GetScreenX());
    // An enemy right of the target with its home at 100 and a target offset of 20 lands at 120;
    // from the left, with its own offset of 30, it lands at 100 - 20 - 30 = 50.
    points.targetX = own.GetX() > other.GetX() ? home + other.GetAttackOffset()
                                               : home - other.GetAttackOffset() - own.GetAttackOffset();
    return points;
}
