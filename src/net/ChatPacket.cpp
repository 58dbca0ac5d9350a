/*
 * Builds the wire packet for one chat line, reads one packet from the server into a chat line,
 * another id or a reason to drop it, and rewrites text for a terminal. EncodeChatPacket and
 * InterpretPacket mirror each other on the same three-byte header of id and big-endian length.
 * TerminalSafeText walks the text one ASCII byte or one UTF-8 sequence at a time, with
 * Utf8SequenceLength judging each sequence's form.
 */
#include "net/ChatPacket.h"

#include <algorithm>

std::vector<std::uint8_t> EncodeChatPacket(std::string_view text) {
    if (text.size() > kMaxChatTextLength) return {};
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kChatHeaderSize + text.size());
    bytes.push_back(kChatMessageId);
    // Example: 300 bytes of text give the length bytes 0x01 then 0x2C.
    bytes.push_back(static_cast<std::uint8_t>(text.size() >> 8));
    bytes.push_back(static_cast<std::uint8_t>(text.size() & 0xFF));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

namespace {

bool IsContinuation(unsigned char byte) noexcept { return byte >= 0x80 && byte <= 0xBF; }

// The length of the well-formed UTF-8 sequence that starts at `at` (no
// overlong forms, no surrogates, nothing above U+10FFFF), or 0.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) noexcept {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // A second byte of at least A0 after E0 shuts out overlong three-byte forms; at most 9F
        // after ED shuts out the surrogates.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // At least 90 after F0 shuts out overlong four-byte forms; at most 8F after F4 keeps the
        // code point within U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The size test runs first, so byte() never reads past the end; a truncated sequence gives 0.
    if (text.size() - at < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (!IsContinuation(byte(k))) return 0;
    }
    return length;
}

}  // namespace

std::string TerminalSafeText(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            const bool control = (lead < 0x20 && lead != '\n') || lead == 0x7F;
            safe += control ? '?' : static_cast<char>(lead);
            ++at;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text, at);
        // Only lead C2 with a second byte below A0 encodes U+0080 to U+009F.
        const bool c1Control = length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
        if (length == 0 || c1Control) {
            safe += '?';
            // A bad lead or broken sequence costs one '?' and one byte, so a good sequence right
            // after it still passes; a C1 control's two bytes become one '?'.
            at += length == 0 ? 1 : length;
            continue;
        }
        safe.append(text.substr(at, length));
        at += length;
    }
    return safe;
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
    // Example: a declared length of 5 with 3 body bytes is Malformed, not a shortened line.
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
