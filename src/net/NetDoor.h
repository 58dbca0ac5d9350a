#pragma once
// The front door of the network client, for the composition root.

#include "core/FrontDoor.h"

namespace NetDoor {

// Connects at once unless "-nonetwork"; the attempts run from the poll.
void CreateNetworkManager(EngineGlobals& g);
// Once per timer event in every mode: connection attempts and received
// packets.
void Poll(EngineGlobals& g);

}  // namespace NetDoor
