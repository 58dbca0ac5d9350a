#include "gui/chat/GUIChatWindow.h"

#include "core/EngineGlobals.h"
#include "net/NetworkManager.h"

#include <string>

GUIChatWindow::GUIChatWindow() { type = GUIType::ChatWindow; }

void GUIChatWindow::SendTypedLine(std::string_view text) {
    EngineGlobals& g = *EngineGlobals::Instance();
    NetworkManager* network = g.networkManager;
    if (network == nullptr || !network->IsConnected()) return;
    if (g.outgoingName) {
        network->SendChatMessage(*g.outgoingName + ": " + std::string(text));
    } else {
        network->SendChatMessage(text);
    }
}
