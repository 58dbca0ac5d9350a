#pragma once
// The shapes in which each folder offers itself to the composition root
// (src/app): its start-up steps and its tick steps. (Its script families are
// the rows its bindings files offer, which the root's family table lists.)
// Every folder has one front door, a header named after the folder
// (CoreDoor.h, ResourcesDoor.h, WorldDoor.h, GUIDoor.h, NetDoor.h, ...), that
// declares what it offers; the root puts the pieces into the engine's ordered
// tables. Adding a subsystem adds a folder with its door and lines in those
// tables, never edits across core.

#include "core/EngineGlobals.h"

// One step of the start-up: a manager created and stored in its field, or a
// start-up script run.
struct StartupStep {
    const char* name;
    void (*run)(EngineGlobals& g);
};

// One named step of a mode's tick.
struct TickStep {
    const char* name;
    void (*run)(EngineGlobals& g, LoopRecord& loop);
};
