#include "combat/Character.h"

#include "combat/Battle.h"
#include "combat/GUICMWActionQueue.h"
#include "combat/PartyManager.h"
#include "core/EngineGlobals.h"
#include "core/GameRandom.h"
#include "core/NumberConversion.h"
#include "core/TextHelpers.h"
#include "core/script/LuaManager.h"
#include "resources/BitmapWrapper.h"

#include <algorithm>
#include <cstdio>

namespace {

// Ticks of `frames` frames shown `ticksPerFrame` ticks each, at most the
// longest attack animation.
int32_t AnimationTicks(int32_t frames, int32_t ticksPerFrame) {
    const int64_t ticks = static_cast<int64_t>(frames) * ticksPerFrame;
    return static_cast<int32_t>(std::clamp<int64_t>(ticks, INT32_MIN, Character::kMaxAttackTicks));
}

constexpr const char* kKOTemplate = "<Name> has not set up the KO string!";

// The hit animation: frames 0 and 1, eight ticks each, then eight more
// ticks of frame 0.
constexpr int32_t kInjuredTicks = 24;

}  // namespace

Character::Character(EngineGlobals& engine)
    : engine_(engine), name_("Anonymous"), fieldSprite_(std::make_unique<FieldSprite>(engine)) {
    stats_.fill(1);
    // The displayed pair is written by the first synchronisation.
    stats_[kDisplayedHP] = 0;
    stats_[kDisplayedMP] = 0;
    SetKOMessage(kKOTemplate);
}

Character::~Character() {
    // Nothing may reach a deleted combatant through the Character_ functions
    // (its sprite tells the catalogue itself).
    if (PartyManager* party = Party()) party->Forget(this);
}

PartyManager* Character::Party() const noexcept { return engine_.combat.partyManager; }
Battle* Character::CurrentBattle() const noexcept { return engine_.combat.battle; }

GUICMWActionQueue* Character::MessageQueue() const {
    Battle* battle = CurrentBattle();
    return battle != nullptr ? battle->GetMessageQueue() : nullptr;
}

// ---- orders ----

void Character::PerformAction() {
    if (stats_[kHP] < 1) command_ = kCommandNone;
    Character* target = FindTargetOrReplacement();
    if (target == nullptr) {
        command_ = kCommandNone;
    } else if (command_ == kCommandAttack) {
        Attack(*target);
    }
    SetCommandFields(-1, -1, -1);
}

Character* Character::FindTargetOrReplacement() {
    if (targetIndex_ == kNoTarget) return nullptr;
    Battle* battle = CurrentBattle();
    Character* target = battle != nullptr ? battle->GetCombatant(targetIndex_) : nullptr;
    if (target != nullptr && target->IsValidTarget(command_)) return target;

    // The replacement stands on the same side: indices from the party's
    // count on are enemies.
    PartyManager* party = Party();
    const int32_t partyCount = party != nullptr ? party->GetCount() : 0;
    if (targetIndex_ >= partyCount) {
        return battle != nullptr ? battle->GetRandomEnemy(command_, actionArgument_) : nullptr;
    }
    return party != nullptr ? party->GetRandomCharacter(command_, actionArgument_) : nullptr;
}

void Character::ChooseAutoAction() {
    const PartyManager* party = Party();
    const int32_t count = party != nullptr ? party->GetCount() : 0;
    // With nobody in the party there is nobody to attack: the order has no
    // target, and no number is drawn (seeded battles rely on the count of
    // draws).
    SetCommandFields(kCommandAttack, -1, count > 0 ? GameRand() % count : kNoTarget);
}

void Character::SetAction(int32_t command, int32_t argument, int32_t target) noexcept {
    if (stats_[kHP] > 0) SetCommandFields(command, argument, target);
    ready_ = true;
}

void Character::ResetAction() {
    ready_ = false;
    SetCommandFields(kCommandNone, -1, -1);
    SyncDisplayedValues();
    if (stats_[kHP] > 0) fieldSprite_->SetActiveDrawingList("Idling");
}

void Character::SyncDisplayedValues() noexcept {
    stats_[kDisplayedHP] = stats_[kHP];
    stats_[kDisplayedMP] = stats_[kMP];
}

void Character::Revive(int32_t hp) noexcept {
    if (stats_[kHP] < 1) stats_[kHP] = hp;
}

// ---- attack and damage ----

float Character::ComputePendingDamage(int32_t level, int32_t strength, int32_t toughness, int32_t varianceRoll) {
    const float variance = 1.0f + static_cast<float>(varianceRoll - 10) / 100.0f;
    float defence = static_cast<float>(toughness) / 100.0f;
    if (defence >= 0.99f) defence = 0.99f;
    // Level squared as an integer, twice the Strength as a float; the wide
    // products only keep script-set extremes from overflowing.
    const float levelSquared = static_cast<float>(static_cast<int64_t>(level) * level);
    const float doubleStrength = static_cast<float>(2 * static_cast<int64_t>(strength));
    const float base = (static_cast<float>(strength) + levelSquared * doubleStrength / 256.0f) * 1.5f;
    return base * variance * (1.0f - defence) + 1.0f;
}

void Character::Attack(Character& target) { PerformAttack(target, "PlayerAttack", "%s Attacks!"); }

void Character::PerformAttack(Character& target, const char* sound, const char* announcement) {
    pendingDamage_ = ComputePendingDamage(stats_[kLevel], stats_[kStrength], target.stats_[kToughness],
                                          GameRand() % 20);
    const int32_t damage = ClampToInt(pendingDamage_);
    const int32_t targetId = target.combatId_;

    // The attacker leaps over, strikes, and waits for the blow to land.
    if (GUICMWActionQueue* queue = MessageQueue()) {
        queue->PushCommon(kBlockPlayEffect, sound);
        queue->PushText(FormatString(announcement, name_));
        queue->PushClear();
        queue->Push(kCmwSetActor, combatId_);
        queue->Push(kCmwSetTarget, targetId);
        queue->Push(kCmwActorPerform, kAnimLeapToTarget);
        queue->Push(kCmwWaitForAnimations);
        queue->Push(kCmwActorPerform, kAnimAttack);
        queue->Push(kCmwWait, AnimationTicks(hitFrame_, ticksPerFrame_));
    }
    // The target's report follows at once, between the blow and the way back.
    target.TakeDamage(*this, damage);
    if (GUICMWActionQueue* queue = MessageQueue()) {
        queue->Push(kCmwWaitForAnimations);
        queue->Push(kCmwSetActor, combatId_);
        queue->Push(kCmwSetTarget, targetId);
        queue->Push(kCmwActorPerform, kAnimLeapHome);
        queue->Push(kCmwWait, 1);
        queue->Push(kCmwWaitForAnimations);
    }
}

void Character::TakeDamage(Character& /*attacker*/, int32_t damage) {
    static constexpr DamageWords kWords{"PlayerInjured", "%i points of damage to %s.", "PlayerWounded",
                                        "%i points of knock-out damage to %s!", "PlayerKO", 24};
    if (ApplyDamage(damage, kWords)) stats_[kDisplayedHP] = 0;
}

bool Character::ApplyDamage(int32_t damage, const DamageWords& words) {
    stats_[kHP] = SaturatingSubtract(stats_[kHP], damage);
    GUICMWActionQueue* queue = MessageQueue();
    const bool standing = stats_[kHP] > 0;
    if (queue != nullptr) {
        queue->PushCommon(kBlockPlayEffect, standing ? words.hurtSound : words.fallSound);
        queue->Push(kCmwLowerDisplayedHP, combatId_, damage);
        queue->PushText(FormatString(standing ? words.hurtText : words.fallText, damage, name_));
        queue->PushClear();
        queue->Push(kCmwSetTarget, combatId_);
        queue->Push(kCmwTargetReact, standing ? kAnimInjured : kAnimKnockedOut);
        if (!standing) {
            queue->Push(kCmwWait, words.knockOutPause);
            queue->PushCommon(kBlockPlayEffect, words.knockOutSound);
            queue->PushText(koMessage_);
            queue->PushClear();
            queue->Push(kCmwWait, words.knockOutPause);
        }
    }
    if (standing) return false;
    stats_[kHP] = 0;
    return true;
}

// ---- setters ----

void Character::SetKOMessage(std::string_view text) {
    // A template whose wildcards cannot be read is kept as it stands rather
    // than leaving the combatant without a message.
    const std::optional<std::string> message = SubstituteWildcards(text, MakeWildcardList("<Name>", name_));
    koMessage_ = message ? *message : std::string(text);
}

void Character::SetBasicProperties(int32_t hp, int32_t mp, int32_t strength, int32_t toughness, int32_t intellect,
                                   int32_t cunning, int32_t agility, int32_t speed) noexcept {
    stats_[kHP] = stats_[kMaxHP] = hp;
    stats_[kMP] = stats_[kMaxMP] = mp;
    stats_[kStrength] = strength;
    stats_[kToughness] = toughness;
    stats_[kIntellect] = intellect;
    stats_[kCunning] = cunning;
    stats_[kAgility] = agility;
    stats_[kSpeed] = speed;
}

void Character::SetAttackAnimProperties(int32_t hitFrame, int32_t frameCount, int32_t ticksPerFrame,
                                        int32_t value4, int32_t value5) noexcept {
    hitFrame_ = HitFrameWithin(hitFrame, frameCount);
    attackFrameCount_ = frameCount;
    ticksPerFrame_ = ticksPerFrame;
    attackValue4_ = value4;
    attackValue5_ = value5;
}

bool Character::SetFrameWrapperSlot(int32_t slot, LeapSlot value) {
    if (slot < 0 || static_cast<size_t>(slot) >= leapSlots_.size()) return false;
    leapSlots_[static_cast<size_t>(slot)] = value;
    return true;
}

// ---- command window ----

void Character::FillCommandWindow(CommandButtonWindow* window, int32_t /*page*/) {
    if (window == nullptr) return;
    window->RemoveButtons();
    window->AddCommandButton(8, 8, 72, 29, "Error", kCommandNone);
    std::fputs("Warning:  Base Character shouldn't be filling the command window!", stderr);
}

// ---- animations ----

void Character::PlayActionAnimation(int32_t code, Character* target, int32_t* busyCounter) {
    fieldSprite_->SetSyncCounter(busyCounter);
    switch (code) {
        case kAnimAttack: PlayAttackFrames(); break;
        case kAnimLeapToTarget:
            if (target != nullptr) Leap(code, target);
            break;
        case kAnimLeapHome: Leap(code, target); break;
        default: break;
    }
}

void Character::PlayAttackFrames() {
    FieldSprite& sprite = *fieldSprite_;
    sprite.PushInstruction(kFsBusyUp);
    sprite.PushInstruction(kFsSetDrawFlags, facing_);
    sprite.PushState("HardAttacking");
    // One frame step per tick. A positive count implies a non-zero timing.
    const int32_t ticks = AnimationTicks(attackFrameCount_, ticksPerFrame_);
    for (int32_t i = 0; i < ticks; ++i) {
        sprite.PushInstruction(kFsSetFrame, i / ticksPerFrame_);
        sprite.PushInstruction(kFsYield);
    }
    sprite.PushState("Idling");
    sprite.PushInstruction(kFsBusyDown);
}

void Character::Leap(int32_t code, const Character* target) {
    if (leapScript_.empty()) return;
    moveData_.slotCount = kLeapSlotCount;
    if (code == kAnimLeapToTarget) {
        moveData_.points = ComputeLeapPoints(*target);
    } else {
        moveData_.points = {fieldSprite_->GetX(), fieldSprite_->GetY(), static_cast<float>(screenX_),
                            static_cast<float>(screenY_)};
    }
    // Every step starts at the leap's end, so a leap script that is missing
    // or fails makes a jump rather than a path through undefined places.
    leapSlots_.assign(kLeapSlotCount, LeapSlot{moveData_.points.targetX, moveData_.points.targetY, 0.0f, 0});

    // The script fills the steps through the Character_ functions, which act
    // on the party's active character: this combatant for the length of the
    // run, the previous one again afterwards.
    const std::weak_ptr<char> alive = lifeToken_;
    const std::string script = leapScript_;
    PartyManager* party = Party();
    if (party != nullptr) party->PushActiveCharacter(this);
    if (LuaManager* lua = engine_.luaManager) lua->ExecuteScript(script, -1);
    if (party != nullptr) party->PopActiveCharacter();
    if (alive.expired()) return;  // the script deleted this combatant

    QueueLeapSteps(code);
    leapSlots_.clear();
}

void Character::QueueLeapSteps(int32_t code) {
    FieldSprite& sprite = *fieldSprite_;
    sprite.PushInstruction(kFsBusyUp);
    // The way home faces the other way.
    const int32_t homeFlags = (facing_ & 1) == 0 ? 1 : 0;
    sprite.PushInstruction(kFsSetDrawFlags, code == kAnimLeapToTarget ? facing_ : homeFlags);
    sprite.PushState("Moving");
    for (const LeapSlot& slot : leapSlots_) {
        sprite.PushMove(slot.x, slot.y, slot.z);
        sprite.PushInstruction(kFsSetFrame, slot.frame);
        sprite.PushInstruction(kFsYield);
    }
    if (code == kAnimLeapHome) sprite.PushInstruction(kFsSetDrawFlags, facing_);
    sprite.PushState("Idling");
    sprite.PushInstruction(kFsBusyDown);
}

void Character::PlayHitAnimation(int32_t code, Character* /*attacker*/, int32_t* busyCounter) {
    FieldSprite& sprite = *fieldSprite_;
    sprite.SetSyncCounter(busyCounter);
    if (code == kAnimInjured) {
        sprite.PushInstruction(kFsBusyUp);
        sprite.PushState("Injured");
        for (int32_t i = 0; i < kInjuredTicks; ++i) {
            sprite.PushInstruction(kFsSetFrame, (i % 16) / 8);
            sprite.PushInstruction(kFsYield);
        }
        sprite.PushState("Idling");
        sprite.PushInstruction(kFsBusyDown);
    } else if (code == kAnimKnockedOut) {
        sprite.PushInstruction(kFsBusyUp);
        sprite.PushState("KnockedOut");
        sprite.PushInstruction(kFsBusyDown);
    }
}

Character::LeapPoints Character::ComputeLeapPoints(const Character& target) const {
    const FieldSprite& own = *fieldSprite_;
    const FieldSprite& other = target.GetFieldSprite();
    LeapPoints points;
    points.startX = own.GetX();
    points.startY = own.GetY();
    points.targetY = other.GetY();
    // The attacker stops short of the target on its own side.
    points.targetX = own.GetX() > other.GetX() ? other.GetX() + other.GetAttackOffset()
                                               : other.GetX() - other.GetAttackOffset();
    return points;
}

// ---- field sprite and portrait ----

void Character::PlaceFieldSprite() {
    fieldSprite_->SetPosition(static_cast<float>(screenX_), static_cast<float>(screenY_), 0.0f);
}

void Character::Update() {
    fieldSprite_->Update();
    FillCombatDisplay();
}

void Character::DrawFieldSprite() { fieldSprite_->Draw(); }

void Character::DrawPortrait(const BitmapWrapper* target, int32_t x, int32_t y) const {
    if (target != nullptr && portrait_ != nullptr) portrait_->DrawDefault(target, x, y);
}

std::string FormatNumber4(int32_t widthReference, int32_t value) {
    const int32_t shown = std::max(value, 0);
    std::string text(4, ' ');
    int32_t place = 1000;
    for (char& digit : text) {
        digit = static_cast<char>('0' + (shown / place) % 10);
        place /= 10;
    }
    if (widthReference <= 999) text[0] = ' ';
    if (widthReference <= 99) text[1] = ' ';
    if (widthReference <= 9) text[2] = ' ';
    return text;
}
