#pragma once
// The battle's narration: a black band across the top of the screen showing
// the newest seven lines of the round's report. The report is not written
// there directly: the round fills the window's action queue (texts, pauses,
// sounds and the cues of the field sprites' animations), and once the battle
// starts the window, the GUI tick plays the queue out, a little every tick.
//
// Pacing comes from three codes that end a tick's playing: a number of ticks
// to wait (104), a key or click to wait for (107), and the end of the
// animations the cues started (300), which the field sprites count up and
// down on the window's animation counter.

#include "combat/GUICMWActionQueue.h"
#include "gui/widgets/GUIBaseObject.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

class Character;

class GUICombatMessageWindow : public GUIBaseObject {
public:
    static constexpr int32_t kCharactersPerLine = 80;
    static constexpr int32_t kVisibleLines = 7;
    static constexpr int32_t kLineHeight = 16;
    static constexpr int32_t kTextX = 16;

    // Looks up the dialogue font ("Error:  Could not locate DialogueFont!!!"
    // without it; the window is made all the same and shows no text).
    explicit GUICombatMessageWindow(EngineGlobals& engine);
    ~GUICombatMessageWindow() override;

    // The GUI tick plays the queue while the window is busy; a full press
    // and release of a key or button ends a wait for a key. Never takes an
    // event.
    bool OnInput(int event, int x, int y) override;
    // Opaque black; the newest line at the bottom, older ones above it.
    void Render() override;

    // ---- the report ----
    void Start() noexcept;
    // Cleared, neither busy nor finished.
    void Reset();
    // No lines but one empty one, the queue empty, the waits over.
    void Clear();
    bool IsBusy() const noexcept { return busy_; }
    bool IsFinished() const noexcept { return finished_; }
    GUICMWActionQueue& GetQueue() noexcept { return queue_; }

    // ---- what the codes do ----
    // Onto the newest line; a line of 80 characters is full and a new one
    // begins.
    void AddChar(int32_t character);
    void NewLine();
    // The combatants the animation cues act on, by combat id.
    void SetActor(int32_t combatId) noexcept { actorId_ = combatId; }
    void SetTarget(int32_t combatId) noexcept { targetId_ = combatId; }
    void ActorPerform(int32_t value);
    void TargetReact(int32_t value);

    // ---- state, for the battle and its tests ----
    // Newest first; only the newest seven are kept, as only they are shown.
    const std::deque<std::string>& GetLines() const noexcept { return lines_; }
    int32_t* GetAnimationCounter() noexcept { return &animationCounter_; }
    int32_t GetWaitCounter() const noexcept { return waitCounter_; }
    bool IsWaitingForKey() const noexcept { return waitingForKey_; }
    bool IsWaitingForAnimations() const noexcept { return waitingForAnimations_; }
    const ALLEGRO_FONT* GetFont() const noexcept { return font_; }
    ALLEGRO_COLOR GetTextColour() const noexcept { return textColour_; }

private:
    void PlayQueue();
    void Perform(const DataBlock& block);
    void LowerDisplayedHP(int32_t combatId, int32_t amount);
    // The combatant of that id in the running battle, or none.
    Character* Find(std::optional<int32_t> combatId) const;

    const ALLEGRO_FONT* font_ = nullptr;
    ALLEGRO_COLOR textColour_;
    std::deque<std::string> lines_;
    bool waitingForKey_ = false;
    bool keyPressed_ = false;
    bool waitingForAnimations_ = false;
    int32_t animationCounter_ = 0;
    GUICMWActionQueue queue_;
    int32_t defaultDelay_ = 1;
    int32_t characterDelay_ = 1;
    int32_t waitCounter_ = 0;
    bool keepRunning_ = true;
    bool endFlag_ = false;
    bool busy_ = false;
    bool finished_ = false;
    // By id rather than by pointer: the enemies of a battle go when it ends,
    // and a cue never finds one that has gone.
    std::optional<int32_t> actorId_;
    std::optional<int32_t> targetId_;
};
