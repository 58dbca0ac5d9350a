#pragma once
// Character: everything that fights. The six party classes and the enemies
// derive from it. It holds the combat stats, the experience, the order for
// the coming round, the combatant's place on the battle field and its field
// sprite, its portrait and status panel, and the attack-animation timing.
//
// Its virtual operations carry out one combatant's share of a round: the
// order (with a replacement when the target has fallen), the attack with its
// damage formula, taking damage with the knock-out path, and the animations
// that the round's report cues while it plays. Every report goes onto the
// combat message queue in the order the player is to see it.
//
// Every random number comes from the engine's generator, in a fixed order,
// so a seed reproduces a battle exactly.

#include "combat/CombatPanels.h"
#include "combat/FieldSprite.h"
#include "core/script/ScriptRows.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Battle;
class BitmapWrapper;
class GUICMWActionQueue;
class PartyManager;
struct EngineGlobals;

class Character {
public:
    // The combat stats block (shared with the enemy prototypes).
    enum Stat : int32_t {
        kLevel = 0,
        kHP,
        kMaxHP,
        kMP,
        kMaxMP,
        kDisplayedHP,
        kDisplayedMP,
        kStrength,
        kToughness,
        kIntellect,
        kCunning,
        kAgility,
        kSpeed,
        kStatCount,
    };
    using StatsBlock = std::array<int32_t, kStatCount>;

    // Commands of an order; only an attack has an effect when carried out.
    static constexpr int32_t kCommandNone = 0;
    static constexpr int32_t kCommandAttack = 1;
    static constexpr int32_t kNoTarget = -1;

    // The animations that the report cues (message codes 202 and 203).
    enum Animation : int32_t {
        kAnimLeapToTarget = 0,
        kAnimAttack = 1,
        kAnimLeapHome = 3,
        kAnimInjured = 4,
        kAnimKnockedOut = 5,
    };

    // The leaps are 25 steps, one per tick.
    static constexpr int32_t kLeapSlotCount = 25;
    // The longest attack animation, in ticks: a script's frame count and
    // timing cannot make one action queue more steps than this.
    static constexpr int64_t kMaxAttackTicks = 3600;

    struct Experience {
        int32_t threshold = 1;  // of the next level
        int32_t current = 0;
    };
    // One step of a leap: where the figure stands and which frame it shows.
    struct LeapSlot {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        int32_t frame = 0;
    };
    // Where a leap starts and ends.
    struct LeapPoints {
        float startX = 0.0f;
        float startY = 0.0f;
        float targetX = 0.0f;
        float targetY = 0.0f;
    };
    // The leap being built: what the leap script reads.
    struct MoveData {
        int32_t slotCount = 0;
        LeapPoints points;
    };

    static constexpr const char* kDefaultLeapScript = "Data/Scripts/Combat/Algorithms/LeapToPoint.lua";

    // The record the combatant lives in: the party, the running battle, the
    // catalogue and Lua are read there when they are used (they come and go
    // over its life). Its field sprite lives in the same record.
    explicit Character(EngineGlobals& engine);
    virtual ~Character();
    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;

    // ---- virtual operations ----
    // The highest command-page index.
    virtual int32_t GetCommandPageCount() const { return 1; }
    virtual void LoadFieldSprite() {}
    // Carries out the order (once per round, in speed order).
    virtual void PerformAction();
    virtual void Attack(Character& target);
    virtual void TakeDamage(Character& attacker, int32_t damage);
    // Command 1 on a random party member (the member is not checked: a
    // fallen one is replaced when the order is carried out).
    virtual void ChooseAutoAction();
    virtual void GainExperience(int32_t /*amount*/) {}
    virtual void FillCommandWindow(CommandButtonWindow* window, int32_t page);
    virtual void FillCombatDisplay() {}
    // The animations behind message codes 202 and 203; the busy counter is
    // the message window's, which waits until it is back at 0.
    virtual void PlayActionAnimation(int32_t code, Character* target, int32_t* busyCounter);
    virtual void PlayHitAnimation(int32_t code, Character* attacker, int32_t* busyCounter);
    virtual LeapPoints ComputeLeapPoints(const Character& target) const;

    // ---- the damage formula ----
    // The damage an attacker of that level and Strength deals against that
    // Toughness, for a variance roll of 0 to 19 (the generator's number
    // modulo 20), before truncation. Single precision throughout.
    static float ComputePendingDamage(int32_t level, int32_t strength, int32_t toughness, int32_t varianceRoll);
    // The frame at which a blow lands, kept only when it lies within the
    // attack's frames (else 0).
    static int32_t HitFrameWithin(int32_t hitFrame, int32_t frameCount) noexcept {
        return hitFrame >= 0 && hitFrame < frameCount ? hitFrame : 0;
    }

    // The queue the round's report goes onto; none outside a battle.
    GUICMWActionQueue* MessageQueue() const;

    // ---- accessors ----
    EngineGlobals& GetEngine() const noexcept { return engine_; }
    const std::string& GetName() const noexcept { return name_; }
    const std::string& GetKOMessage() const noexcept { return koMessage_; }
    StatsBlock& GetStats() noexcept { return stats_; }
    const StatsBlock& GetStats() const noexcept { return stats_; }
    int32_t GetStat(Stat which) const noexcept { return stats_[which]; }
    Experience& GetExperience() noexcept { return experience_; }
    const Experience& GetExperience() const noexcept { return experience_; }
    int32_t GetCombatId() const noexcept { return combatId_; }
    int32_t GetCommand() const noexcept { return command_; }
    int32_t GetActionArgument() const noexcept { return actionArgument_; }
    int32_t GetTargetIndex() const noexcept { return targetIndex_; }
    bool IsReady() const noexcept { return ready_; }
    bool IsLeader() const noexcept { return leader_; }
    int32_t GetScreenX() const noexcept { return screenX_; }
    int32_t GetScreenY() const noexcept { return screenY_; }
    int32_t GetFacing() const noexcept { return facing_; }
    FieldSprite& GetFieldSprite() noexcept { return *fieldSprite_; }
    const FieldSprite& GetFieldSprite() const noexcept { return *fieldSprite_; }
    // The leap slots; empty except while a leap is being built.
    const std::vector<LeapSlot>& GetFrameWrapperSlots() const noexcept { return leapSlots_; }
    const MoveData& GetMoveData() const noexcept { return moveData_; }
    CharDisplayPanel* GetCharDisplay() const noexcept { return charDisplay_; }
    const BitmapWrapper* GetUIPortrait() const noexcept { return portrait_; }
    const std::string& GetAlgorithmScript() const noexcept { return leapScript_; }
    int32_t GetHitFrame() const noexcept { return hitFrame_; }
    int32_t GetAttackFrameCount() const noexcept { return attackFrameCount_; }
    int32_t GetTicksPerFrame() const noexcept { return ticksPerFrame_; }
    int32_t GetAttackValue4() const noexcept { return attackValue4_; }
    int32_t GetAttackValue5() const noexcept { return attackValue5_; }
    float GetPendingDamage() const noexcept { return pendingDamage_; }

    // HP above 0.
    bool IsAlive() const noexcept { return stats_[kHP] > 0; }
    // Only an attack on a combatant still standing is valid.
    bool IsValidTarget(int32_t command) const noexcept { return command == kCommandAttack && IsAlive(); }

    // ---- setters ----
    void SetName(std::string_view name) { name_ = std::string(name); }
    // The template with every "<Name>" replaced by the current name.
    void SetKOMessage(std::string_view text);
    void SetCombatId(int32_t id) noexcept { combatId_ = id; }
    void SetScreenPosition(int32_t x, int32_t y) noexcept {
        screenX_ = x;
        screenY_ = y;
    }
    void SetFacing(int32_t facing) noexcept { facing_ = facing; }
    void SetActiveMember(bool leader) noexcept { leader_ = leader; }
    void SetCharDisplay(CharDisplayPanel* display) noexcept { charDisplay_ = display; }
    void SetUIPortrait(const BitmapWrapper* portrait) noexcept { portrait_ = portrait; }
    void SetAlgorithmScript(std::string_view path) { leapScript_ = std::string(path); }
    void SetLevel(int32_t level) noexcept { stats_[kLevel] = level; }
    void SetBasicProperties(int32_t hp, int32_t mp, int32_t strength, int32_t toughness, int32_t intellect,
                            int32_t cunning, int32_t agility, int32_t speed) noexcept;
    // The hit frame is kept only when it lies within the frames, else 0.
    void SetAttackAnimProperties(int32_t hitFrame, int32_t frameCount, int32_t ticksPerFrame, int32_t value4,
                                 int32_t value5) noexcept;
    // Stored only while the combatant stands; ready in every case.
    void SetAction(int32_t command, int32_t argument, int32_t target) noexcept;
    // The start of a round: order cleared, displayed values caught up, and a
    // standing combatant idles.
    void ResetAction();
    void SyncDisplayedValues() noexcept;
    // Only a fallen combatant (HP below 1) takes the value.
    void Revive(int32_t hp) noexcept;
    // A slot of the leap being built; false when no leap is being built or
    // the slot lies outside it.
    bool SetFrameWrapperSlot(int32_t slot, LeapSlot value);

    // ---- the field sprite, the portrait ----
    void PlaceFieldSprite();
    // One battle tick: the sprite steps, the status panel is redrawn.
    void Update();
    void DrawFieldSprite();
    void DrawPortrait(const BitmapWrapper* target, int32_t x, int32_t y) const;

protected:
    // The attack with its report, in the attacker's words (the enemies use
    // their own sound and text).
    void PerformAttack(Character& target, const char* sound, const char* announcement);
    // How a combatant's report of a hit reads and sounds.
    struct DamageWords {
        const char* hurtSound;      // still standing
        const char* hurtText;       // "%i" the damage, "%s" the name
        const char* fallSound;      // knocked out
        const char* fallText;
        const char* knockOutSound;  // before the knock-out message
        int32_t knockOutPause;      // ticks before and after it
    };
    // HP lowered at once and the report queued; a knock-out leaves HP at 0
    // and gives true.
    bool ApplyDamage(int32_t damage, const DamageWords& words);
    // The KO message as given, without substitution.
    void SetKOMessageText(std::string_view text) { koMessage_ = std::string(text); }
    void SetCommandFields(int32_t command, int32_t argument, int32_t target) noexcept {
        command_ = command;
        actionArgument_ = argument;
        targetIndex_ = target;
    }
    // Expires when the combatant is deleted: code that runs a script on the
    // combatant's behalf checks it before touching the combatant again.
    std::weak_ptr<char> GetLifeToken() const noexcept { return lifeToken_; }

private:
    // The target of the order, or a replacement on the same side.
    Character* FindTargetOrReplacement();
    void PlayAttackFrames();
    void Leap(int32_t code, const Character* target);
    void QueueLeapSteps(int32_t code);
    PartyManager* Party() const noexcept;
    Battle* CurrentBattle() const noexcept;

    EngineGlobals& engine_;
    bool ready_ = false;
    bool leader_ = false;
    int32_t combatId_ = 0;
    std::string name_;
    std::string koMessage_;
    StatsBlock stats_{};
    Experience experience_;
    int32_t command_ = kCommandNone;
    int32_t actionArgument_ = 0;
    int32_t targetIndex_ = 0;
    int32_t screenX_ = 0;
    int32_t screenY_ = 0;
    int32_t facing_ = 0;
    std::unique_ptr<FieldSprite> fieldSprite_;
    const BitmapWrapper* portrait_ = nullptr;
    CharDisplayPanel* charDisplay_ = nullptr;
    int32_t hitFrame_ = 5;
    int32_t attackFrameCount_ = 9;
    int32_t attackValue4_ = 5;
    int32_t ticksPerFrame_ = 6;
    int32_t attackValue5_ = 6;
    float pendingDamage_ = 0.0f;
    std::vector<LeapSlot> leapSlots_;
    std::string leapScript_ = kDefaultLeapScript;
    MoveData moveData_;
    std::shared_ptr<char> lifeToken_ = std::make_shared<char>(0);
};

// Four characters for the value: its thousands, hundreds, tens and units
// digits, with the leading places blanked as far as the width reference
// (the maximum the value can reach) has no digit there. A value below 0 is
// written as 0 (a knocked-out member's displayed HP may briefly fall below).
std::string FormatNumber4(int32_t widthReference, int32_t value);

// The Character_ script functions; they act on the party's active character
// (CharacterBindings.cpp).
ScriptRows CharacterScriptRows();
