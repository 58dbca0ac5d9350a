#pragma once
// The game's connection to its game server: connects at start-up, drains the
// arrived packets once per tick and carries chat lines both ways. With
// "-nonetwork" it is inert and silent.

#include "platform/NetworkLayer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Takes every chat line the server sends.
class ChatLineSink {
public:
    virtual ~ChatLineSink() = default;
    virtual void TakeChatLine(const std::string& text) = 0;
};

class NetworkManager {
public:

    // Starts connecting as the settings say; with noNetwork ("-nonetwork")
    // nothing happens.
    explicit NetworkManager(const ConnectionSettings& settings, bool noNetwork = false);
    virtual ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    // The per-tick poll: handles every message waiting, in arrival order.
    void Update();
    bool IsConnected() const noexcept { return connected_; }
    // Sends one chat line to the server; dropped unless connected.
    void SendChatMessage(std::string_view text);
    // Where received chat lines go besides standard output: the chat
    // window, wired by the GUI's door (the network knows no window).
    void SetChatLineSink(ChatLineSink* sink) noexcept { chatSink_ = sink; }

private:
    void HandleConnectionMessage(std::uint8_t id);
    void HandleDataPacket(const std::vector<std::uint8_t>& bytes);

    bool noNetwork_ = false;
    bool connected_ = false;
    std::unique_ptr<NetworkClient> peer_;  // null when inert
    ChatLineSink* chatSink_ = nullptr;
};

// Writes a chat line from the server to standard output.
void DeliverChatLine(const std::string& text);
