#pragma once
// The handler pairs of the engine core. The pair stored in the engine record
// is the mode: null fields mean world mode. Each event handler turns a timer
// event into exactly one update of its subsystems and a redraw request; each
// frame handler draws only when the redraw is due and no event is waiting.

#include "core/FrontDoor.h"

#include <span>

void DefaultEventHandler(ALLEGRO_EVENT event, LoopRecord* loop);
void DefaultFrameHandler(ALLEGRO_EVENT_QUEUE* queue, LoopRecord* loop);
void TitleEventHandler(ALLEGRO_EVENT event, LoopRecord* loop);
void TitleFrameHandler(ALLEGRO_EVENT_QUEUE* queue, LoopRecord* loop);
void TransitionEventHandler(ALLEGRO_EVENT event, LoopRecord* loop);
void TransitionFrameHandler(ALLEGRO_EVENT_QUEUE* queue, LoopRecord* loop);

// Fills the engine record's mode table: the handler pair and the way in and
// out of each mode, for the transitions.
void InstallModeHooks(EngineGlobals& g);

// Creates the requested transition, installs the transition handlers and
// clears the request (the main loop does this after the frame handler).
void StartRequestedTransition(EngineGlobals& g);

// The mode tables' pieces: each folder's front door offers its steps, and
// the tables in ModeHandlers.cpp are the one place that says what a tick
// does and in which order.
std::span<const TickStep> WorldTickSteps();
std::span<const TickStep> TitleTickSteps();
std::span<const TickStep> TransitionTickSteps();

// The record's tickObserver is called with each step's name just before the
// step runs; it lets a trace or a test see the order of a tick.
