// Feeds arbitrary bytes to the reading of packets from the server: whatever
// a server sends must be classified without reading past the packet, and a
// chat line read back must encode to the bytes it came from.

#include "net/ChatPacket.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const ReceivedPacket packet = InterpretPacket(bytes);
    if (packet.kind == ReceivedPacket::Kind::ChatLine) {
        // The line is a prefix of the declared text, so it fits the field.
        const std::size_t declared = (static_cast<std::size_t>(data[1]) << 8) | data[2];
        if (packet.text.size() > declared) std::abort();
        const auto encoded = EncodeChatPacket(packet.text);
        if (encoded.size() != kChatHeaderSize + packet.text.size()) std::abort();
        if (std::memcmp(encoded.data() + kChatHeaderSize, data + kChatHeaderSize, packet.text.size()) != 0) {
            std::abort();
        }
    }
    if ((packet.kind == ReceivedPacket::Kind::Malformed) == packet.problem.empty()) std::abort();
    return 0;
}
