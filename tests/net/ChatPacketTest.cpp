/*
 * Tests cover the chat packet format and the text filter for received lines. Encoding writes one
 * id byte, then a two-byte big-endian length, then the text with no terminator. InterpretPacket
 * sorts any byte sequence as a chat line, some other id or malformed, and keeps the id byte even
 * when the rest is damaged. TerminalSafeText keeps printable text, line breaks and valid UTF-8,
 * and replaces every other control or invalid byte with '?'.
 */
#include "net/ChatPacket.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ChatPacketTest, EncodesIdThenBigEndianLengthThenTextWithoutTerminator) {
    const std::string text(300, 'x');
    const Bytes bytes = EncodeChatPacket(text);
    // Worked example: 300 is 0x012C, so the length bytes are 0x01 then 0x2C, and the packet is 3
    // header bytes plus 300 text bytes.
    ASSERT_EQ(bytes.size(), 3u + 300u);
    EXPECT_EQ(bytes[0], 130);
    EXPECT_EQ(bytes[1], 0x01);
    EXPECT_EQ(bytes[2], 0x2C);
    EXPECT_EQ(bytes.back(), 'x');
}

TEST(ChatPacketTest, RoundTripsUpToTheLongestLengthAndRefusesLonger) {
    // 255 and 256 sit on either side of the point where the high length byte stops being zero.
    // kMaxChatTextLength is the longest text that encodes; one byte more gives an empty vector.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{255}, std::size_t{256},
                                   kMaxChatTextLength}) {
        const std::string text(size, 'a');
        const ReceivedPacket packet = InterpretPacket(EncodeChatPacket(text));
        EXPECT_EQ(packet.kind, ReceivedPacket::Kind::ChatLine) << size;
        EXPECT_EQ(packet.text, text) << size;
    }
    EXPECT_TRUE(EncodeChatPacket(std::string(kMaxChatTextLength + 1, 'a')).empty());
}

struct InterpretCase {
    const char* label;
    Bytes bytes;
    ReceivedPacket::Kind kind;
    std::uint8_t id;
    std::string text;
};

TEST(ChatPacketTest, InterpretsEachShapeOfPacket) {
    using K = ReceivedPacket::Kind;
    // A malformed packet still reports the id byte it began with, but never any text. A declared
    // length of 0xFFFF with nothing after it is rejected, not read past the end.
    const std::vector<InterpretCase> cases = {
        {"empty", {}, K::Malformed, 0, ""},
        {"id only", {130}, K::Malformed, 130, ""},
        {"half a length", {130, 0}, K::Malformed, 130, ""},
        {"text shorter than declared", {130, 0, 5, 'a', 'b'}, K::Malformed, 130, ""},
        {"largest length, no text", {130, 0xFF, 0xFF}, K::Malformed, 130, ""},
        {"empty line", {130, 0, 0}, K::ChatLine, 130, ""},
        {"bytes past the text ignored", {130, 0, 2, 'h', 'i', '!', '!'}, K::ChatLine, 130, "hi"},
        {"line ends at NUL", {130, 0, 3, 'a', 0, 'b'}, K::ChatLine, 130, "a"},
        {"other id", {7, 1, 2}, K::Other, 7, ""},
        {"transport id as data", {16}, K::Other, 16, ""},
    };
    for (const InterpretCase& c : cases) {
        const ReceivedPacket packet = InterpretPacket(c.bytes);
        EXPECT_EQ(packet.kind, c.kind) << c.label;
        EXPECT_EQ(packet.id, c.id) << c.label;
        EXPECT_EQ(packet.text, c.text) << c.label;
        // The problem text is filled in exactly when the packet is malformed.
        EXPECT_EQ(packet.problem.empty(), c.kind != K::Malformed) << c.label;
    }
}

}  // namespace

namespace {

TEST(ChatPacketTest, TerminalSafeTextShowsControlCharactersAsQuestionMarks) {
    const struct {
        const char* label;
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain text and line breaks", "Hi there\nsecond line", "Hi there\nsecond line"},
        {"clear screen", "\x1b[2Jgone", "?[2Jgone"},
        {"window title", "\x1b]0;title\x07", "?]0;title?"},
        {"carriage return, tab, backspace, DEL", "a\rb\tc\bd\x7f", "a?b?c?d?"},
        {"UTF-8 passes", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82"},
        {"C1 control in UTF-8 (CSI)", "a\xc2\x9b" "2Jb", "a?2Jb"},
        {"lone 8-bit CSI", "a\x9b" "2J", "a?2J"},
        {"cut sequence at the end", "ok\xe2\x82", "ok??"},
        {"overlong and surrogate forms", "\xc0\xaf\xed\xa0\x80", "?????"},
    };
    for (const auto& c : cases) EXPECT_EQ(TerminalSafeText(c.text), c.shown) << c.label;
}

}  // namespace
