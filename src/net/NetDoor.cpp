#include "net/NetDoor.h"

#include "net/NetworkManager.h"

#include <memory>

namespace NetDoor {

void CreateNetworkManager(EngineGlobals& g) { g.networkManager = g.Own(std::make_unique<NetworkManager>()); }

void Poll(EngineGlobals& g) {
    if (g.networkManager != nullptr) g.networkManager->Update();
}

}  // namespace NetDoor
