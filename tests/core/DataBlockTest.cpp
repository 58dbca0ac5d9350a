/*
 * Tests the packed byte buffer's read and write helpers and the data blocks built on them. The
 * Field helpers describe one value of any kind, write it, give its width in bytes and read it
 * back, so a layout can be written in sequence and checked for position and size. Later tests pin
 * exact bytes and the results of reads past the end and on an empty buffer. The final tests cover
 * how CreateDataBlock packs a code and its argument into a queue and how PerformDataBlock carries
 * a block out, with SoundLog recording the sound requests.
 */
#include "core/DataBlock.h"
#include "core/PackedBuffer.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// One field of a packed buffer, of any kind.
struct Field {
    // kind tells which of the other members holds the value; the rest keep their defaults.
    enum Kind { Int, Text, Float, Unsigned } kind;
    int32_t i = 0;
    std::string text;
    float f = 0.0f;
    uint32_t u = 0;
};

Field IntField(int32_t v) { return {Field::Int, v, {}, 0.0f, 0}; }
Field TextField(std::string v) { return {Field::Text, 0, std::move(v), 0.0f, 0}; }
Field FloatField(float v) { return {Field::Float, 0, {}, v, 0}; }
Field UnsignedField(uint32_t v) { return {Field::Unsigned, 0, {}, 0.0f, v}; }

// This is the number of bytes the field takes: a text plus its zero byte, so "ab" takes 3, and 4
// for every other kind.
int32_t Width(const Field& field) {
    return field.kind == Field::Text ? static_cast<int32_t>(field.text.size() + 1) : 4;
}

// Floats and unsigned values go through WriteRaw32 rather than the big-endian integer writer, so
// their bytes keep the machine's order.
void Write(const Field& field, int32_t& position, PackedBytes& buffer) {
    switch (field.kind) {
        case Field::Int: WriteInt32BE(field.i, position, buffer); break;
        case Field::Text: WriteCString(field.text, position, buffer); break;
        case Field::Float: WriteRaw32(field.f, position, buffer); break;
        case Field::Unsigned: WriteRaw32(field.u, position, buffer); break;
    }
}

// Floats are compared as bit patterns so that NaN and -0.0 match what was written, which == on
// floats would not give.
void ExpectReadBack(const Field& field, int32_t& position, const PackedBytes& buffer) {
    switch (field.kind) {
        case Field::Int: EXPECT_EQ(ReadInt32BE(position, buffer), field.i); break;
        case Field::Text: EXPECT_EQ(ReadCString(position, buffer), field.text); break;
        case Field::Float:
            EXPECT_EQ(std::bit_cast<uint32_t>(ReadFloat32(position, buffer)), std::bit_cast<uint32_t>(field.f));
            break;
        case Field::Unsigned: EXPECT_EQ(ReadUInt32(position, buffer), field.u); break;
    }
}

// Stands in for the sound manager and records what it was asked.
struct SoundLog : DataBlockSound {
    // Requests are logged as verb and name in call order, for the PerformDataBlock cases to
    // compare.
    std::vector<std::string> calls;
    void PlayEffectByName(const std::string& name) override { calls.push_back("PlayEffect " + name); }
    void StopEffectByName(const std::string& name) override { calls.push_back("StopEffect " + name); }
    void PlayMusicByName(const std::string& name) override { calls.push_back("PlayMusic " + name); }
    void StopMusicByName(const std::string& name) override { calls.push_back("StopMusic " + name); }
};

}  // namespace

// Each layout is written in turn, with the position checked against the summed widths after every
// field, and then read back from 0 with the same check. Empty, long and mixed texts test the
// fields that follow them.
TEST(PackedBuffer, EveryKindRoundTrips) {
    const std::vector<std::vector<Field>> layouts = {
        {IntField(0), IntField(1), IntField(-1), IntField(INT_MIN), IntField(INT_MAX), IntField(0x12345678)},
        {TextField(""), TextField("ab"), TextField("Welcome to Vantrel!"), TextField(std::string(600, 'x'))},
        {FloatField(0.5f), FloatField(-3.25f), FloatField(std::numeric_limits<float>::quiet_NaN()),
         FloatField(-0.0f)},
        {UnsignedField(0), UnsignedField(0xFFFFFFFFu), UnsignedField(0xDEADBEEFu)},
        {IntField(300), TextField("TextTick"), FloatField(1.75f), UnsignedField(42), TextField(""), IntField(-7)},
    };
    for (const auto& fields : layouts) {
        PackedBytes buffer;
        int32_t position = 0;
        int32_t expectedEnd = 0;
        for (const Field& field : fields) {
            Write(field, position, buffer);
            expectedEnd += Width(field);
            ASSERT_EQ(position, expectedEnd);
        }
        EXPECT_EQ(buffer.size(), static_cast<std::size_t>(expectedEnd));

        position = 0;
        expectedEnd = 0;
        for (const Field& field : fields) {
            ExpectReadBack(field, position, buffer);
            expectedEnd += Width(field);
            EXPECT_EQ(position, expectedEnd);
        }
    }
}

// Integers go out big-endian and texts keep their zero byte, so the position reaches 11 after 4 +
// 4 + 3. The expected bytes of the raw words take the machine to be little-endian.
TEST(PackedBuffer, ExactBytes) {
    PackedBytes buffer;
    int32_t position = 0;
    WriteInt32BE(1, position, buffer);
    WriteInt32BE(-2, position, buffer);
    WriteCString("ab", position, buffer);
    EXPECT_EQ(position, 11);
    WriteRaw32(1.0f, position, buffer);
    WriteRaw32(0x01020304u, position, buffer);
    EXPECT_EQ(buffer, (Bytes{0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFE, 0x61, 0x62, 0x00, 0x00, 0x00, 0x80,
                             0x3F, 0x04, 0x03, 0x02, 0x01}));
}

// WriteBytes copies at the given offset and grows the buffer as needed. Three bytes at offset 1
// over two bytes give four, overwriting the second old byte.
TEST(PackedBuffer, WriteBytesCopiesWithoutMovingThePosition) {
    PackedBytes buffer(2, 0xAA);
    const Bytes source = {1, 2, 3};
    WriteBytes(source, 1, buffer);
    EXPECT_EQ(buffer, (Bytes{0xAA, 1, 2, 3}));

    // From position -1, neither the integer writer nor the text writer adds anything, and
    // WriteBytes at offset -3 also leaves the size at 4.
    int32_t position = -1;
    WriteInt32BE(5, position, buffer);
    WriteCString("x", position, buffer);
    WriteBytes(source, -3, buffer);
    EXPECT_EQ(position, -1) << "a negative position writes nothing";
    EXPECT_EQ(buffer.size(), 4u);
}

// A read that does not fit gives zero and moves the position to the buffer's size, 6 here. This
// covers reads too near the end, past it, at a negative position, or close enough to INT_MAX to
// overflow.
TEST(PackedBuffer, ReadsPastTheEndGiveDefaultsAndStayAtTheEnd) {
    const PackedBytes buffer = {0x00, 0x00, 0x01, 0x02, 'h', 'i'};  // an integer, then a text without its zero
    struct Case {
        std::string label;
        int32_t start;
    };
    for (const Case& c : std::vector<Case>{{"at the last bytes", 3}, {"at the end", 6}, {"far past", 1000},
                                           {"negative", -4}, {"near the int limit", INT_MAX - 1}}) {
        SCOPED_TRACE(c.label);
        int32_t position = c.start;
        EXPECT_EQ(ReadInt32BE(position, buffer), 0);
        EXPECT_EQ(position, 6);
        position = c.start;
        EXPECT_EQ(ReadFloat32(position, buffer), 0.0f);
        position = c.start;
        EXPECT_EQ(ReadUInt32(position, buffer), 0u);
        position = c.start;
        EXPECT_EQ(ReadRaw4(4, position, buffer), (Bytes{0, 0, 0, 0}));
        EXPECT_EQ(position, 6);
    }

    // From 0, the integer reads 0x0102 and stops at 4. The text then has no zero byte, so its read
    // fails and moves the position to the end, like the other failed reads.
    int32_t position = 0;
    EXPECT_EQ(ReadInt32BE(position, buffer), 0x0102);
    EXPECT_EQ(ReadCString(position, buffer), "") << "a text without its zero byte is not read";
    EXPECT_EQ(position, 6);
    EXPECT_EQ(ReadInt32BE(position, buffer), 0) << "later reads fail the same way";
}

// Unlike failed reads on a filled buffer, failed reads on an empty one leave the position where it
// was.
TEST(PackedBuffer, AnEmptyBufferGivesDefaultsAndLeavesThePosition) {
    const PackedBytes empty;
    int32_t position = 8;
    EXPECT_EQ(ReadInt32BE(position, empty), 0);
    EXPECT_EQ(ReadCString(position, empty), "");
    EXPECT_EQ(ReadUInt32(position, empty), 0u);
    EXPECT_EQ(position, 8);
}

// The four bytes at the position go into a buffer of the asked size, moving the position from 1 to
// 5. Larger sizes are padded with zeros, smaller ones keep the leading bytes, and a negative size
// gives nothing.
TEST(PackedBuffer, ReadRaw4CopiesFourBytesIntoABufferOfTheAskedSize) {
    const PackedBytes buffer = {9, 1, 2, 3, 4};
    int32_t position = 1;
    EXPECT_EQ(ReadRaw4(4, position, buffer), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(position, 5);
    position = 1;
    EXPECT_EQ(ReadRaw4(6, position, buffer), (Bytes{1, 2, 3, 4, 0, 0}));
    position = 1;
    EXPECT_EQ(ReadRaw4(2, position, buffer), (Bytes{1, 2})) << "a smaller buffer is never overrun";
    position = 1;
    EXPECT_TRUE(ReadRaw4(-1, position, buffer).empty());
}

// Each call appends one block. The pause has no data, the integer becomes four big-endian bytes
// (300 is 0x0000012C), a sound name becomes its text plus a zero byte, and wait starts false.
TEST(DataBlock, CreatePacksTheCommonCodes) {
    DataBlockQueue queue;
    queue.SetOwnsData(true);
    CreateDataBlock(kBlockPause, &queue);
    CreateDataBlock(kBlockInteger, &queue, 300);
    CreateDataBlock(kBlockPlayEffect, &queue, "TextTick");
    CreateDataBlock(kBlockStopMusic, &queue, "Normal Battle");
    ASSERT_EQ(queue.GetCount(), 4);

    std::unique_ptr<DataBlock> block(queue.Pop());
    EXPECT_EQ(block->type, 0u);
    EXPECT_FALSE(block->wait);
    EXPECT_TRUE(block->data.empty());

    block.reset(queue.Pop());
    EXPECT_EQ(block->type, 10u);
    EXPECT_EQ(block->data, (Bytes{0x00, 0x00, 0x01, 0x2C}));

    block.reset(queue.Pop());
    EXPECT_EQ(block->data, (Bytes{'T', 'e', 'x', 't', 'T', 'i', 'c', 'k', 0}));
    // The fourth block stays queued: the owning queue releases it and its buffer.
}

// CreateDataBlock queues through the virtual Push under the name X, so a derived queue sees the
// block.
TEST(DataBlock, CreateGoesThroughTheQueuesVirtualPushUnderX) {
    struct Recording : DataBlockQueue {
        std::vector<std::string> names;
        GenericQueue& Push(std::string_view name, DataBlock* data) override {
            names.emplace_back(name);
            return DataBlockQueue::Push(name, data);
        }
    };
    Recording queue;
    queue.SetOwnsData(true);
    DataBlock* block = CreateDataBlock(kBlockEnd, &queue);
    EXPECT_EQ(queue.names, (std::vector<std::string>{"X"}));
    // The pointer returned is the block that was queued.
    EXPECT_EQ(queue.Peek(), block);
}

// Text codes refuse a null text, a missing value or an integer, and the integer code refuses a
// missing value or a text. A null queue is refused as well. Each refusal returns nullptr, queues
// nothing and prints one line.
TEST(DataBlock, CreateRefusesAMissingArgument) {
    struct Case {
        uint32_t type;
        DataBlockValue value;
    };
    const std::vector<Case> cases = {
        {kBlockPlayEffect, static_cast<const char*>(nullptr)},
        {kBlockPlayMusic, DataBlockValue{}},
        {kBlockStopEffect, 5},
        {kBlockInteger, DataBlockValue{}},
        {kBlockInteger, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        DataBlockQueue queue;
        queue.SetOwnsData(true);
        testsupport::OutputCapture capture;
        EXPECT_EQ(CreateDataBlock(c.type, &queue, c.value), nullptr);
        EXPECT_EQ(queue.GetCount(), 0);
        EXPECT_EQ(testsupport::Lines(capture.Stderr()).size(), 1u);
    }
    testsupport::OutputCapture capture;
    EXPECT_EQ(CreateDataBlock(kBlockPause, nullptr), nullptr);
    EXPECT_EQ(testsupport::Lines(capture.Stderr()).size(), 1u);
}

// Code 0 halts for this tick and 1 ends. Code 10 hands its integer out and proceeds unless wait is
// set. Codes 21 to 24 make the matching sound request with the name, and any other code without
// data prints an error but proceeds.
TEST(DataBlock, PerformTheCommonCodes) {
    struct Case {
        std::string label;
        uint32_t type;
        bool wait;
        DataBlockValue value;
        bool proceed;
        bool end;
        int32_t integer;  // stays 99 unless code 10 sets it
        std::vector<std::string> calls;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"0 stops for this tick", 0, false, {}, false, false, 99, {}, ""},
        {"1 ends", 1, false, {}, false, true, 99, {}, ""},
        {"10 hands the integer back", 10, false, -42, true, false, -42, {}, ""},
        {"10 with wait", 10, true, 7, false, false, 7, {}, ""},
        {"21", 21, false, "TextTick", true, false, 99, {"PlayEffect TextTick"}, ""},
        {"22", 22, false, "TextTick", true, false, 99, {"StopEffect TextTick"}, ""},
        {"23", 23, false, "Theme", true, false, 99, {"PlayMusic Theme"}, ""},
        {"24", 24, false, "Theme", true, false, 99, {"StopMusic Theme"}, ""},
        {"another code without data", 5, false, {}, true, false, 99, {}, "Failed due to invalid datablock\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DataBlockQueue queue;
        queue.SetOwnsData(true);
        ASSERT_NE(CreateDataBlock(c.type, &queue, c.value), nullptr);
        std::unique_ptr<DataBlock> block(queue.Pop());
        block->wait = c.wait;

        // proceed starts as the opposite of the expected value, so every case proves that
        // PerformDataBlock wrote it.
        bool proceed = !c.proceed;
        bool end = false;
        int32_t integer = 99;
        SoundLog sound;
        testsupport::OutputCapture capture;
        PerformDataBlock(block.get(), &proceed, &end, &integer, &sound);
        EXPECT_EQ(capture.Stderr(), c.err);
        EXPECT_EQ(proceed, c.proceed);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(integer, c.integer);
        EXPECT_EQ(sound.calls, c.calls);
    }
}

// Without the block, proceed or end, proceed keeps its value. With them, damaged data reads as an
// empty name or as zero, and calls with no sound target or integer output must still return.
TEST(DataBlock, PerformNeedsTheBlockAndBothFlagsAndSurvivesDamagedData) {
    DataBlock block;
    block.type = kBlockPause;
    bool proceed = true;
    bool end = false;
    PerformDataBlock(nullptr, &proceed, &end, nullptr, nullptr);
    PerformDataBlock(&block, nullptr, &end, nullptr, nullptr);
    PerformDataBlock(&block, &proceed, nullptr, nullptr, nullptr);
    EXPECT_TRUE(proceed);

    // A sound code whose text lost its zero byte, an integer cut short, and no
    // sound target or integer output given: nothing is read past the buffer.
    block.type = kBlockPlayEffect;
    block.data = {'a', 'b'};
    SoundLog sound;
    PerformDataBlock(&block, &proceed, &end, nullptr, &sound);
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"PlayEffect "}));
    PerformDataBlock(&block, &proceed, &end, nullptr, nullptr);

    block.type = kBlockInteger;
    block.data = {0x01};
    int32_t integer = 99;
    PerformDataBlock(&block, &proceed, &end, &integer, nullptr);
    EXPECT_EQ(integer, 0);
    PerformDataBlock(&block, &proceed, &end, nullptr, nullptr);
    EXPECT_FALSE(end);
}
