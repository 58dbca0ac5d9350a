// The catalogue behind the combat script functions that act on its active
// object or read its entries.

#include "combat/LibraryObjectTarget.h"
#include "core/EngineGlobals.h"

DataLibrary* Library() noexcept { return EngineGlobals::Instance()->dataLibrary; }
