#pragma once
// Mode switches. A requester fills the record's TransitionRequest and
// raises the engine's transitionRequested flag; the main loop then starts a
// Transition, which fades a screenshot of the old mode to black over 16
// ticks, leaves the old mode, enters the new one (installing its handler
// pair), drops the input that queued up meanwhile and starts the display's
// fade-in. Entering the world loads the requested map unless the request
// holds the current one, and puts the player on a named entity or at a point.

#include "core/EngineGlobals.h"
#include "core/script/ScriptRows.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The requesters. Each raises the engine's flag and asks the display for a
// capture before writing its fields; none writes the current mode. A null
// text (std::nullopt) makes the two map requests do nothing at all.
void SetupTransitionFromTitle(EngineGlobals& g);
void SetupTransitionToMapEntity(EngineGlobals& g, std::optional<std::string_view> map, std::optional<std::string_view> entity);
void SetupTransitionToMap(EngineGlobals& g, std::optional<std::string_view> map, int32_t x, int32_t y, int32_t z);
void SetupTransitionToCombat(EngineGlobals& g);
void SetupTransitionToTitle(EngineGlobals& g);

// The calls a transition makes into the player. The default object calls the
// engine's player; a test puts a recorder in the record's transitionPlayer
// to see the placement (null there means the default).
class TransitionPlayer {
public:
    virtual ~TransitionPlayer() = default;
    virtual void AddInputLock(std::string_view name) = 0;
    virtual void RemoveInputLock(std::string_view name) = 0;
    virtual void SetPosition(float x, float y, float z) = 0;
    virtual void SetPositionRaw(float x, float y, float z) = 0;
};
class BitmapWrapper;

class Transition {
public:
    // Locks the player's input ("Transition"). The record's OpenGL switch
    // is the back-buffer wrapper's target-held flag.
    explicit Transition(EngineGlobals& engine);
    ~Transition();
    Transition(const Transition&) = delete;
    Transition& operator=(const Transition&) = delete;

    // One step per timer tick.
    void Update();
    // The fading capture on the display's back buffer, then a flip.
    void Draw();
    // The fading capture onto any target (the back buffer in Draw).
    void DrawInto(const BitmapWrapper& target);
    // Releases the input lock and the actions. The owner then destroys the
    // transition (EndTransition): it never deletes itself, so no code runs
    // on a deleted object.
    void Finish();

    bool IsFinished() const noexcept { return finished_; }
    int32_t GetState() const noexcept { return state_; }
    int32_t GetLevel() const noexcept { return level_; }
    float GetAlpha() const noexcept { return alpha_; }

    static constexpr int32_t kStart = 0;
    static constexpr int32_t kFadingOut = 1;
    static constexpr int32_t kSwitching = 2;
    static constexpr int32_t kDone = 3;

private:
    void RefreshCapture();

    EngineGlobals& engine_;
    std::unique_ptr<BitmapWrapper> backBuffer_;
    int32_t state_ = kStart;
    int32_t level_ = 0;
    int32_t step_ = 16;
    bool captureFlag_ = false;
    BitmapWrapper* captureImage_ = nullptr;  // the display manager's
    float alpha_ = 1.0f;
    bool finished_ = false;
};

// The mode switch a transition makes in its switching tick.
void TransitionLeaveMode(EngineGlobals& g);
void TransitionEnterMode(EngineGlobals& g);
void TransitionToMap(EngineGlobals& g);

// Puts the player at the request's target now (map scripts call it during the
// load through "TH_DropPlayerAtTarget").
void DropPlayerAtTarget(EngineGlobals& g);

// A generated level's start point: a following transition enters in
// coordinate mode there, and the player is put there now, so that a map
// loaded without a transition ("-skiptitle", MapM_TransitionMap) starts
// there as well.
void PlacePlayerAtStart(EngineGlobals& g, int32_t x, int32_t y, int32_t z);

// The owner's side. BeginTransition makes the record own a new transition
// (ending one that still runs, so a second request replaces the first without
// leaking it or its input lock) and clears the request flag. UpdateTransition
// runs one tick and, when the transition has finished, ends it: the field is
// cleared, the object destroyed and the display's capture released.
void BeginTransition(EngineGlobals& g);
void UpdateTransition(EngineGlobals& g);
void DrawRunningTransition(EngineGlobals& g);
void EndTransition(EngineGlobals& g);

// "TH_DropPlayerAtTarget" (TransitionBindings.cpp).
ScriptRows TransitionScriptRows();
