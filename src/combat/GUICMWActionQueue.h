#pragma once
// The combat message window's action queue: what a round's report is made
// of. Combatants push their narration (texts, pauses, sounds) and the cues of
// their animations here while the round is carried out; the message window
// plays the queue out afterwards, tick by tick, and so paces the report.
//
// The queue is an object of its own so that the report can be built and read
// without a window: the window plays whatever queue the battle hands out.

#include "core/DataBlock.h"

#include <cstdint>
#include <string_view>

// The window's own codes (codes below 100 are the common codes of every
// action queue: pauses, sounds, music).
enum CombatMessageCode : uint32_t {
    kCmwAddChar = 100,             // one character of text
    kCmwCharDelayWait = 101,       // wait the character delay
    kCmwSetCharDelay = 102,        // ticks
    kCmwNewLine = 103,
    kCmwWait = 104,                // ticks
    kCmwLowerDisplayedHP = 105,    // combat id, amount
    kCmwSetResult = 106,           // 0 defeat, 1 victory
    kCmwWaitForKey = 107,
    kCmwSetActor = 200,            // combat id
    kCmwSetTarget = 201,           // combat id
    kCmwActorPerform = 202,        // animation code
    kCmwTargetReact = 203,         // animation code
    kCmwWaitForAnimations = 300,
};

// How many integer arguments a code of the window carries (0 for codes
// that take none and for codes the window does not know).
int32_t CombatMessageArgumentCount(uint32_t code) noexcept;

class GUICMWActionQueue : public DataBlockQueue {
public:
    GUICMWActionQueue() { SetOwnsData(true); }

    using DataBlockQueue::Push;

    // A code of the window with its integer arguments, packed big-endian;
    // only as many as the code takes are packed. A common code (below 100)
    // goes to the common block builder instead, with the first argument as
    // its integer (code 10); use PushCommon for the sound codes.
    void Push(uint32_t code, int32_t first = 0, int32_t second = 0);
    // A common code with its value (a text for the sound and music codes).
    void PushCommon(uint32_t code, DataBlockValue value);
    // One code 100 per character of the text, nothing else.
    void PushText(std::string_view text);
    // Code 103: a new line.
    void PushClear();
};
