/*
 * Runs the relay on one ENet host with a single channel, and only Service moves it forward.
 * Service hands each connect, receive or disconnect event to OnConnect, OnReceive or OnDisconnect.
 * Those keep clients_ in order of joining, count refusals and departures, and append chat lines to
 * lines_. Every outgoing packet goes through SendTo as a reliable packet on channel 0, either as
 * the relay of a received line or from InjectLine and InjectRaw. DisconnectClient removes a peer
 * from clients_ itself, so the later disconnect event for that peer finds nothing.
 */
#include "relay/RelayServer.h"

#include "net/ChatPacket.h"

#include <algorithm>

namespace {

// Bounds one Service call however fast clients send.
constexpr int kMaxEventsPerService = 10000;

}  // namespace

RelayServer::RelayServer(std::uint16_t port, std::size_t maxClients,
                         std::function<void(const std::string&)> log, const std::string& address)
    : maxClients_(maxClients), log_(std::move(log)) {
    // If this fails, host_ stays empty, so Started() is false and Service, InjectRaw and
    // DisconnectClient do nothing.
    if (!EnsureEnet()) return;
    ENetAddress listenOn{};
    listenOn.host = ENET_HOST_ANY;
    // An address that does not parse ends construction with no host; an empty one keeps
    // ENET_HOST_ANY.
    if (!address.empty() && enet_address_set_host_ip(&listenOn, address.c_str()) != 0) {
        Log("Not an address to listen on: " + address);
        return;
    }
    listenOn.port = port;
    // One slot more than the limit, so that a client over the limit can be
    // told the server is full instead of being ignored.
    host_.reset(enet_host_create(&listenOn, maxClients + 1, 1, 0, 0));
    if (!host_) return;
    ENetAddress bound{};
    // With port 0, the socket's bound address gives the port actually chosen; if that lookup
    // fails, the requested port is kept.
    port_ = enet_socket_get_address(host_->socket, &bound) == 0 ? bound.port : port;
}

RelayServer::~RelayServer() = default;

void RelayServer::Log(const std::string& line) const {
    if (log_) log_(line);
}

void RelayServer::Service(std::uint32_t waitMs) {
    if (!host_) return;
    ENetEvent event;
    // Only the first wait uses waitMs, and later events are taken without waiting; at most
    // kMaxEventsPerService are handled, so one call ends even under a steady stream.
    for (int i = 0; i < kMaxEventsPerService && enet_host_service(host_.get(), &event, waitMs) > 0; ++i) {
        waitMs = 0;
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                OnConnect(event.peer);
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                // The received packet is the receiver's to free; the wrapper destroys it once
                // OnReceive returns, so OnReceive must not keep the span.
                EnetPacketPtr packet(event.packet);
                OnReceive(event.peer, {packet->data, packet->dataLength});
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT:
                OnDisconnect(event.peer);
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
}

void RelayServer::OnConnect(ENetPeer* peer) {
    // The extra host slot lets this peer connect at all; it is asked to leave with kServerFull and
    // never enters clients_.
    if (clients_.size() >= maxClients_) {
        ++refusals_;
        enet_peer_disconnect(peer, netreason::kServerFull);
        Log("refused a client: the server is full");
        return;
    }
    clients_.push_back(peer);
    Log("client joined (" + std::to_string(clients_.size()) + " connected)");
}

void RelayServer::OnReceive(ENetPeer* peer, std::span<const std::uint8_t> bytes) {
    // Packets from peers not in clients_, such as a refused client that has not yet gone, are
    // dropped.
    if (std::find(clients_.begin(), clients_.end(), peer) == clients_.end()) return;
    const ReceivedPacket packet = InterpretPacket(bytes);
    if (packet.kind != ReceivedPacket::Kind::ChatLine) {
        Log("ignored a packet: " + (packet.problem.empty() ? "not a chat line" : packet.problem));
        return;
    }
    lines_.push_back(packet.text);
    Log("line: " + packet.text);
    // The sender gets its own line back as well: a client shows only what
    // the server sends, so this is how a player sees what he said.
    const std::vector<std::uint8_t> relayed = EncodeChatPacket(packet.text);
    for (ENetPeer* client : clients_) SendTo(client, relayed);
}

void RelayServer::OnDisconnect(ENetPeer* peer) {
    const auto it = std::find(clients_.begin(), clients_.end(), peer);
    if (it == clients_.end()) return;  // a refused client going away
    clients_.erase(it);
    ++departures_;
    Log("client left (" + std::to_string(clients_.size()) + " connected)");
}

void RelayServer::SendTo(ENetPeer* peer, std::span<const std::uint8_t> bytes) {
    EnetPacketPtr packet(enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    // On success ENet owns the packet, so the wrapper releases it; on failure the wrapper destroys
    // it.
    if (packet && enet_peer_send(peer, 0, packet.get()) == 0) packet.release();
}

void RelayServer::InjectLine(std::string_view text) { InjectRaw(EncodeChatPacket(text)); }

void RelayServer::InjectRaw(std::span<const std::uint8_t> bytes) {
    if (!host_) return;
    for (ENetPeer* peer : clients_) SendTo(peer, bytes);
    // Flushing sends the queued packets now instead of at the next Service.
    enet_host_flush(host_.get());
}

void RelayServer::DisconnectClient(std::size_t index) {
    if (!host_ || index >= clients_.size()) return;
    ENetPeer* peer = clients_[index];
    // The peer is removed before its disconnect event arrives, so OnDisconnect skips it and
    // Departures does not count a kick.
    clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(index));
    enet_peer_disconnect(peer, netreason::kKicked);
    enet_host_flush(host_.get());
    Log("kicked a client");
}

void RelayServer::Kill() {
    // Destroying the host resets its peers without sending anything.
    host_.reset();
    // No disconnect events follow, so Departures is unchanged and Started() becomes false.
    clients_.clear();
}
