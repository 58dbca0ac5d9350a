#pragma once
// The combat mode: the handler pair a transition into combat installs, and
// what entering the mode does. Nothing of the world runs in combat (no
// entities, no map, no script timers, no chat, no display fade): a tick reads
// the keys, lets the GUI play the battle's report, steps the battle and the
// sound; a frame draws the battle screen.

#include "core/FrontDoor.h"

#include <span>

namespace CombatMode {

// The handler pair over the record the battle lives in (combat's door
// hands it on).
void HandleEvent(EngineGlobals& g, ALLEGRO_EVENT event, LoopRecord* loop);
void HandleRedraw(EngineGlobals& g, ALLEGRO_EVENT_QUEUE* queue, LoopRecord* loop);
// The transition's way in: the battle starts.
void Enter(EngineGlobals& g);

// One combat tick, in its order (for a trace or a test).
std::span<const TickStep> TickSteps();

}  // namespace CombatMode
