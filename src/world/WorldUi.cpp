/*
 * Gives world code the GUI interface that the engine record holds.
 */
#include "world/WorldUi.h"

#include "core/EngineGlobals.h"

WorldUi* CurrentWorldUi() noexcept { return EngineGlobals::Instance()->worldUi; }
