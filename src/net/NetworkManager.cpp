#include "net/NetworkManager.h"

#include "net/ChatPacket.h"

#include <cstdio>

namespace {

// A flooding server must not hold a tick forever; what is left waits for the
// next tick, still in order.
constexpr int kMaxMessagesPerTick = 4096;

}  // namespace

void DeliverChatLine(const std::string& text) {
    std::fprintf(stdout, "Received message from server: \n");
    // The terminal gets no control character from the server; the chat
    // window shows the line as it came.
    const std::string shown = TerminalSafeText(text);
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    std::fputc('\n', stdout);
    // Someone may be reading the console as the lines come in.
    std::fflush(stdout);
}

NetworkManager::NetworkManager(const ConnectionSettings& settings, bool noNetwork) : noNetwork_(noNetwork) {
    if (noNetwork_) return;
    if (!EnsureEnet()) return;
    peer_ = std::make_unique<NetworkClient>();
    std::fprintf(stderr, "Obtained instance of RakNet, starting it up.\n");
    if (!peer_->Started()) return;
    std::fprintf(stderr, "Startup of RakNet successful, attempting to connect to server.\n");
    if (!peer_->Connect(settings)) {
        std::fprintf(stderr,
                     "Failed to connect to server. Problem occurred while attempting to run "
                     "RakPeerInteface::Connect\n");
    }
}

NetworkManager::~NetworkManager() {
    if (noNetwork_) return;
    std::fprintf(stderr, "Network Manager getting deleted.\n");
    if (!peer_) return;
    std::fprintf(stderr, "Sending disconnect signal.\n");
    peer_->Close();
    peer_.reset();
}

void NetworkManager::Update() {
    if (noNetwork_ || !peer_) return;
    for (int handled = 0; handled < kMaxMessagesPerTick; ++handled) {
        std::optional<NetMessage> message = peer_->Poll();
        if (!message) return;
        if (message->kind == NetMessage::Kind::Connection) {
            HandleConnectionMessage(message->connectionId);
        } else {
            HandleDataPacket(message->bytes);
        }
    }
}

void NetworkManager::HandleConnectionMessage(std::uint8_t id) {
    switch (id) {
        case netmsg::kAccepted:
            connected_ = true;
            std::fprintf(stderr, "Our connection request has been accepted, connected with the server now.");
            std::fprintf(stderr, "Client is now online");
            break;
        case netmsg::kServerFull:
            // The transport accepts before the server can refuse, so a
            // refusal may follow an accept: nothing can be sent after it.
            connected_ = false;
            std::fprintf(stderr, "Connection attempt failed, server is currently full");
            break;
        case netmsg::kDisconnected:
            connected_ = false;
            std::fprintf(stderr, "We have been disconneted from the server.\n");
            break;
        case netmsg::kConnectionLost:
            connected_ = false;
            std::fprintf(stderr, "Connection to server has been lost.\n");
            break;
        default:
            std::fprintf(stderr, "we've received a packet from the server with ID: %i", static_cast<int>(id));
            break;
    }
}

void NetworkManager::HandleDataPacket(const std::vector<std::uint8_t>& bytes) {
    const ReceivedPacket packet = InterpretPacket(bytes);
    switch (packet.kind) {
        case ReceivedPacket::Kind::ChatLine:
            DeliverChatLine(packet.text);
            if (chatSink_ != nullptr) chatSink_->TakeChatLine(packet.text);
            break;
        case ReceivedPacket::Kind::Other:
            // Ids that only the transport makes (16, 20, 21, 22) land here
            // too when a server sends them as data: they change nothing.
            std::fprintf(stderr, "we've received a packet from the server with ID: %i",
                         static_cast<int>(packet.id));
            break;
        case ReceivedPacket::Kind::Malformed:
            std::fprintf(stderr, "Dropped a packet from the server: %s\n", packet.problem.c_str());
            break;
    }
}

void NetworkManager::SendChatMessage(std::string_view text) {
    if (!connected_ || !peer_) return;
    const std::vector<std::uint8_t> bytes = EncodeChatPacket(text);
    if (bytes.empty()) {
        std::fprintf(stderr, "Chat line of %zu bytes is too long to send; dropped\n", text.size());
        return;
    }
    peer_->Send(bytes);
}
