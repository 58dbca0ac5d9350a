#pragma once
// Start-up, the main loop and shut-down of the engine.

#include "core/EngineGlobals.h"
#include "core/FrontDoor.h"
#include "world/maps/LevelChunkFile.h"

#include <span>

// Installs Allegro, creates every manager in its fixed order and runs the
// start-up scripts. Returns 0, or -1 when an Allegro facility cannot be set up.
int InitializeEngine();

// The steps InitializeEngine runs after Allegro, in their order; the script
// families of a step are registered right after it (ScriptFamilies.h).
std::span<const StartupStep> StartupSteps();

// Runs one step and registers the script families that follow it, as the
// start-up does.
void RunStartupStep(const StartupStep& step, EngineGlobals& g);

// Display, timer, keyboard and mouse, in this order (each only when present).
void RegisterEventSources(ALLEGRO_EVENT_QUEUE* queue);

// The second half of one pass of the main loop, for the event already in
// g.currentEvent: the mode's event handler, the per-tick services on a timer
// event, the mode's frame handler, and a requested transition.
void DispatchEvent(EngineGlobals& g, LoopRecord& loop);

// When the timer has not ticked yet and no event waits, puts a tick of the
// timer (count 0, stamped now) into g.currentEvent and returns true; the
// main loop's first pass takes it instead of waiting a whole timer period.
bool TakeStartingTick(EngineGlobals& g);

// Turns the main loop until the quit flag is set.
void RunMainLoop(EngineGlobals& g, LoopRecord& loop);

// With "-ogl": the projection covering the screen with the deep z range the
// isometric view uses.
void ApplyOpenGLProjection(const EngineGlobals& g);

// Destroys the managers and the Allegro objects that exist. When the process
// ends right after (FinishProcess), the window is left for the process's end
// to take away.
void CleanUp(bool processEnds = false);
// Ends the process with the code once the game has released and written
// everything (after CleanUp), without the libraries' own shut-down at exit.
// Returns the code instead in sanitizer builds, whose leak report needs the
// ordinary exit.
int FinishProcess(int code);

// The working file the chunked maps inflate into.
inline constexpr const char* kActiveChunksFile = LevelChunkFile::kWorkingFileName;
