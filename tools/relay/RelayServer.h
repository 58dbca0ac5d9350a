#pragma once
// A small chat server for tests and for developers: it accepts clients up to
// a limit (refusing the rest as full), relays each chat line to every
// client, its sender included, and can inject lines or raw packets, kick a
// client or vanish without a word. It runs on the caller's thread: nothing
// happens between calls to Service.

#include "platform/EnetHandles.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class RelayServer {
public:
    // Port 0 takes any free port (see Port). The log, when given, gets one
    // line per thing that happens. The server listens on the given address
    // only ("127.0.0.1" unless told otherwise; empty: every address of the
    // machine, so that games on other machines reach it too).
    RelayServer(std::uint16_t port, std::size_t maxClients,
                std::function<void(const std::string&)> log = nullptr, const std::string& address = "127.0.0.1");
    ~RelayServer();
    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    bool Started() const noexcept { return host_ != nullptr; }
    std::uint16_t Port() const noexcept { return port_; }

    // Handles what has arrived, waiting at most waitMs for the first event.
    void Service(std::uint32_t waitMs = 0);

    std::size_t ClientCount() const noexcept { return clients_.size(); }
    // Sends a chat line, or any bytes at all, to every client.
    void InjectLine(std::string_view text);
    void InjectRaw(std::span<const std::uint8_t> bytes);
    // Disconnects one client (in order of joining) saying it was kicked.
    void DisconnectClient(std::size_t index);
    // The server disappears: no client is told.
    void Kill();

    // Chat lines received from clients, in arrival order.
    const std::vector<std::string>& Lines() const noexcept { return lines_; }
    std::size_t Refusals() const noexcept { return refusals_; }
    // Clients that left or were lost after being accepted.
    std::size_t Departures() const noexcept { return departures_; }

private:
    void OnConnect(ENetPeer* peer);
    void OnReceive(ENetPeer* peer, std::span<const std::uint8_t> bytes);
    void OnDisconnect(ENetPeer* peer);
    void SendTo(ENetPeer* peer, std::span<const std::uint8_t> bytes);
    void Log(const std::string& line) const;

    EnetHostPtr host_;
    std::uint16_t port_ = 0;
    std::size_t maxClients_;
    std::function<void(const std::string&)> log_;
    std::vector<ENetPeer*> clients_;
    std::vector<std::string> lines_;
    std::size_t refusals_ = 0;
    std::size_t departures_ = 0;
};
