#pragma once
// The chat message on the wire, in both directions: the id byte 130, the
// text's length as 16 bits, most significant byte first, then the text's
// bytes without a terminator. Reading a packet is a pure function so that
// any bytes a server sends can be checked without a connection.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::uint8_t kChatMessageId = 130;
inline constexpr std::size_t kChatHeaderSize = 3;
inline constexpr std::size_t kMaxChatTextLength = 0xFFFF;

// The packet for one chat line; empty when the text is longer than the
// length field can say.
std::vector<std::uint8_t> EncodeChatPacket(std::string_view text);

// What one packet from the server amounts to.
struct ReceivedPacket {
    enum class Kind { ChatLine, Other, Malformed };
    Kind kind = Kind::Malformed;
    std::uint8_t id = 0;   // the first byte, when there is one
    std::string text;      // ChatLine: the line
    std::string problem;   // Malformed: why it is dropped, for the log
};

// Reads one packet. Bytes past the declared text are ignored; the line ends
// at its first NUL byte, as the text is a C string to the chat window.
ReceivedPacket InterpretPacket(std::span<const std::uint8_t> bytes);

// The text as it may reach a terminal: a server must not be able to clear
// the player's terminal, move its cursor or retitle it. Every control
// character but the line break becomes '?': the C0 controls (ESC, BEL, the
// carriage return...), DEL and the C1 controls (U+0080 to U+009F, written in
// UTF-8 as C2 80 to C2 9F), and so does every byte that is not part of
// well-formed UTF-8 (a lone 9B is a control sequence to some terminals).
// Well-formed UTF-8 passes unchanged.
std::string TerminalSafeText(std::string_view text);
