#include "platform/NetworkLayer.h"

#include "core/Clock.h"
#include "platform/EnetHandles.h"

#include <cstdlib>
#include <deque>

bool EnsureEnet() noexcept {
    static const bool started = [] {
        if (enet_initialize() != 0) return false;
        std::atexit(enet_deinitialize);
        return true;
    }();
    return started;
}

namespace {

// Events that mean nothing to the game (a stale attempt's leftovers) are
// skipped; this caps how many one Poll may skip so it always returns.
constexpr int kMaxSkippedEvents = 64;

}  // namespace

struct NetworkClient::Impl {
    enum class State { Idle, Connecting, Connected, Closed };

    EnetHostPtr host;
    ENetPeer* peer = nullptr;  // belongs to the host
    ENetAddress address{};
    ConnectionSettings settings;
    State state = State::Idle;
    int attemptsMade = 0;
    double attemptStart = 0.0;
    std::deque<NetMessage> pending;

    bool StartAttempt() {
        peer = enet_host_connect(host.get(), &address, 1, 0);
        if (peer == nullptr) return false;
        enet_peer_timeout(peer, 0, settings.timeoutMinimumMs, settings.timeoutMaximumMs);
        ++attemptsMade;
        attemptStart = MonotonicMilliseconds();
        // Out now rather than at the next poll, so the interval is the gap.
        enet_host_flush(host.get());
        return true;
    }

    void DropPeer() {
        if (peer != nullptr) enet_peer_reset(peer);
        peer = nullptr;
    }

    // ENet would keep retrying one attempt with growing gaps; the game wants
    // a fixed number of attempts at a fixed interval, so each unanswered
    // attempt is dropped and a fresh one sent.
    void AdvanceAttempts() {
        if (state != State::Connecting) return;
        if (MonotonicMilliseconds() - attemptStart < settings.attemptIntervalMs) return;
        DropPeer();
        if (attemptsMade >= settings.attempts || !StartAttempt()) {
            state = State::Closed;
            pending.push_back({NetMessage::Kind::Connection, netmsg::kAttemptFailed, {}});
        }
    }

    static NetMessage Connection(std::uint8_t id) { return {NetMessage::Kind::Connection, id, {}}; }

    std::optional<NetMessage> Translate(const ENetEvent& event) {
        if (event.peer != peer || peer == nullptr) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            return std::nullopt;
        }
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                if (state != State::Connecting) return std::nullopt;
                state = State::Connected;
                return Connection(netmsg::kAccepted);
            case ENET_EVENT_TYPE_DISCONNECT: {
                const bool wasConnected = state == State::Connected;
                peer = nullptr;  // ENet has reset it already
                // A late answer to an attempt given up on ends the current
                // attempt too (ENet sees a stranger's connection id); that
                // attempt counts as unanswered and the next one goes out.
                if (state == State::Connecting && event.data == 0 && attemptsMade < settings.attempts &&
                    StartAttempt()) {
                    return std::nullopt;
                }
                state = State::Closed;
                if (event.data == netreason::kServerFull) return Connection(netmsg::kServerFull);
                if (event.data != 0) return Connection(netmsg::kDisconnected);
                // Data 0 is ENet's time-out: a lost server, or an attempt
                // that ENet itself gave up on.
                return Connection(wasConnected ? netmsg::kConnectionLost : netmsg::kAttemptFailed);
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                EnetPacketPtr packet(event.packet);
                NetMessage message;
                message.bytes.assign(packet->data, packet->data + packet->dataLength);
                return message;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
        return std::nullopt;
    }
};

NetworkClient::NetworkClient() : impl_(std::make_unique<Impl>()) {
    if (!EnsureEnet()) return;
    impl_->host.reset(enet_host_create(nullptr, 1, 1, 0, 0));
}

NetworkClient::~NetworkClient() = default;

bool NetworkClient::Started() const noexcept { return impl_->host != nullptr; }

bool NetworkClient::Connect(const ConnectionSettings& settings) {
    Impl& d = *impl_;
    if (!d.host || d.state != Impl::State::Idle) return false;
    d.settings = settings;
    if (d.settings.attempts < 1) d.settings.attempts = 1;
    if (enet_address_set_host(&d.address, settings.host.c_str()) != 0) return false;
    d.address.port = settings.port;
    if (!d.StartAttempt()) return false;
    d.state = Impl::State::Connecting;
    return true;
}

std::optional<NetMessage> NetworkClient::Poll() {
    Impl& d = *impl_;
    if (!d.host) return std::nullopt;
    // What has arrived is read before an attempt's time is judged: a game
    // busier than the attempt interval (a long start-up, a loaded machine)
    // would otherwise drop every answer waiting in the socket.
    if (d.pending.empty()) {
        ENetEvent event;
        for (int skipped = 0; skipped < kMaxSkippedEvents && enet_host_service(d.host.get(), &event, 0) > 0;
             ++skipped) {
            if (auto message = d.Translate(event)) return message;
        }
    }
    d.AdvanceAttempts();
    if (d.pending.empty()) return std::nullopt;
    NetMessage message = std::move(d.pending.front());
    d.pending.pop_front();
    return message;
}

bool NetworkClient::Send(std::span<const std::uint8_t> bytes) {
    Impl& d = *impl_;
    if (d.state != Impl::State::Connected) return false;
    EnetPacketPtr packet(enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    if (!packet) return false;
    // ENet owns the packet once the send succeeds.
    if (enet_peer_send(d.peer, 0, packet.get()) != 0) return false;
    packet.release();
    enet_host_flush(d.host.get());
    return true;
}

bool NetworkClient::IsConnected() const noexcept { return impl_->state == Impl::State::Connected; }

void NetworkClient::Close() {
    Impl& d = *impl_;
    if (d.state == Impl::State::Connected) {
        // A plain disconnect would overtake the packets still queued; this
        // one goes out after them.
        enet_peer_disconnect_later(d.peer, 0);
        const double deadline = MonotonicMilliseconds() + d.settings.closeBudgetMs;
        ENetEvent event;
        bool acknowledged = false;
        while (!acknowledged && MonotonicMilliseconds() < deadline) {
            const int result = enet_host_service(d.host.get(), &event, 10);
            if (result < 0) break;
            if (result == 0) continue;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == d.peer) acknowledged = true;
        }
        if (acknowledged) d.peer = nullptr;
    }
    d.DropPeer();
    d.state = Impl::State::Closed;
    d.pending.clear();
}
