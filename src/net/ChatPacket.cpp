#include "net/ChatPacket.h"

#include <algorithm>

std::vector<std::uint8_t> EncodeChatPacket(std::string_view text) {
    if (text.size() > kMaxChatTextLength) return {};
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kChatHeaderSize + text.size());
    bytes.push_back(kChatMessageId);
    bytes.push_back(static_cast<std::uint8_t>(text.size() >> 8));
    bytes.push_back(static_cast<std::uint8_t>(text.size() & 0xFF));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

ReceivedPacket InterpretPacket(std::span<const std::uint8_t> bytes) {
    ReceivedPacket result;
    if (bytes.empty()) {
        result.problem = "empty packet";
        return result;
    }
    result.id = bytes[0];
    if (result.id != kChatMessageId) {
        result.kind = ReceivedPacket::Kind::Other;
        return result;
    }
    if (bytes.size() < kChatHeaderSize) {
        result.problem = "chat packet of " + std::to_string(bytes.size()) +
                         " bytes is shorter than its header";
        return result;
    }
    const std::size_t declared = (static_cast<std::size_t>(bytes[1]) << 8) | bytes[2];
    const std::span<const std::uint8_t> body = bytes.subspan(kChatHeaderSize);
    if (body.size() < declared) {
        result.problem = "chat packet declares " + std::to_string(declared) + " bytes of text but holds " +
                         std::to_string(body.size());
        return result;
    }
    const auto text = body.first(declared);
    const auto end = std::find(text.begin(), text.end(), std::uint8_t{0});
    result.kind = ReceivedPacket::Kind::ChatLine;
    result.text.assign(text.begin(), end);
    return result;
}
