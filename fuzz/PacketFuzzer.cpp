// Feeds arbitrary bytes to the reading of packets from the server: whatever
// a server sends must be classified without reading past the packet, a chat
// line read back must encode to the bytes it came from, and the line as the
// terminal gets it holds no control character but the line break.

#include "net/ChatPacket.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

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
        const std::string shown = TerminalSafeText(packet.text);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const auto c = static_cast<unsigned char>(shown[i]);
            if ((c < 0x20 && c != '\n') || c == 0x7F) std::abort();
            if (c == 0xC2 && i + 1 < shown.size() && static_cast<unsigned char>(shown[i + 1]) < 0xA0) std::abort();
        }
    }
    if ((packet.kind == ReceivedPacket::Kind::Malformed) == packet.problem.empty()) std::abort();
    return 0;
}
