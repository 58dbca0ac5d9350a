#pragma once
// The front door of the resources: the display, the resource catalogue,
// image archives and sound, for the composition root's tables.

#include "core/FrontDoor.h"

namespace ResourcesDoor {

// ---- start-up steps ----
// Second after the script host: the sound layer finds the window by title.
void CreateDisplayManager(EngineGlobals& g);
void CreateDataLibrary(EngineGlobals& g);
// After the display and the catalogue: the catalogue files its sounds and
// music through the sound manager.
void CreateSoundManager(EngineGlobals& g);
void CreateImageManager(EngineGlobals& g);

// ---- tick steps ----
void UpdateSound(EngineGlobals& g, LoopRecord& loop);
void UpdateDisplayFade(EngineGlobals& g, LoopRecord& loop);

// ---- drawing ----
// One world or title frame: the scene, a pending capture, the fade, the flip.
void DrawFrame(EngineGlobals& g);

}  // namespace ResourcesDoor
