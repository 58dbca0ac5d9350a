#include "net/NetDoor.h"

#include "net/NetworkManager.h"

#include <memory>

namespace NetDoor {

// The game's server at the host "-server" named, on the game's own port.
void CreateNetworkManager(EngineGlobals& g) {
    ConnectionSettings settings;
    settings.host = g.serverHost;
    g.networkManager = g.Own(std::make_unique<NetworkManager>(settings, g.noNetwork));
}

void Poll(EngineGlobals& g) {
    if (g.networkManager != nullptr) g.networkManager->Update();
}

}  // namespace NetDoor
