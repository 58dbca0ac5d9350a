#pragma once
// The game's one client connection to its server, over ENet. It never blocks
// a game tick: the connection attempts, the time-outs and the traffic all
// advance from Poll, which the game calls once per tick.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The connection messages the game acts on. ENet has no such ids; the layer
// derives them from its events so that the game's message table holds.
namespace netmsg {
inline constexpr std::uint8_t kAccepted = 16;
inline constexpr std::uint8_t kAttemptFailed = 17;
inline constexpr std::uint8_t kServerFull = 20;
inline constexpr std::uint8_t kDisconnected = 21;
inline constexpr std::uint8_t kConnectionLost = 22;
}  // namespace netmsg

// What a server puts in its disconnect to say why. ENet reports 0 for a
// time-out, so a server never disconnects with 0.
namespace netreason {
inline constexpr std::uint32_t kServerFull = 20;
inline constexpr std::uint32_t kKicked = 21;
}  // namespace netreason

// Initialises ENet once per process (and deinitialises it at exit); false
// when the library cannot start, in which case no host may be created.
bool EnsureEnet() noexcept;

struct ConnectionSettings {
    std::string host = "127.0.0.1";
    std::uint16_t port = 32004;
    int attempts = 12;
    std::uint32_t attemptIntervalMs = 500;
    // A lost server is noticed between the minimum and the maximum after the
    // last sign of life.
    std::uint32_t timeoutMinimumMs = 5000;
    std::uint32_t timeoutMaximumMs = 10000;
    // How long a close may wait for the server to acknowledge the disconnect.
    std::uint32_t closeBudgetMs = 1000;
};

// One event of the connection: a connection message (see netmsg) or the
// bytes of one packet the server sent.
struct NetMessage {
    enum class Kind { Connection, Data };
    Kind kind = Kind::Data;
    std::uint8_t connectionId = 0;    // for Kind::Connection
    std::vector<std::uint8_t> bytes;  // for Kind::Data, as received
};

class NetworkClient {
public:
    // Creates the client host (one peer, one channel, any local port).
    NetworkClient();
    ~NetworkClient();
    NetworkClient(const NetworkClient&) = delete;
    NetworkClient& operator=(const NetworkClient&) = delete;

    // False when ENet could not start or the host could not be created.
    bool Started() const noexcept;

    // Starts the attempts in the background; false when they cannot start
    // (no host, a host name that does not resolve, no free peer).
    bool Connect(const ConnectionSettings& settings);

    // The next event, or nothing once none is waiting. Never waits.
    std::optional<NetMessage> Poll();

    // Queues one packet, reliable and ordered on channel 0, and pushes it
    // out; false when not connected.
    bool Send(std::span<const std::uint8_t> bytes);

    bool IsConnected() const noexcept;

    // Ends the connection with the disconnection notice, after what was
    // queued has gone out; waits at most the close budget for the server to
    // acknowledge. Safe to call in any state.
    void Close();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
