// One chunk of a chunked map: its colours, clip values and layer bytes read
// from a record, whole or in eleven steps, and the two images built from
// them.

#include "world/maps/Chunk.h"

#include "core/DeferredTaskQueue.h"
#include "support/TestSupport.h"
#include "world/maps/ChunkTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using testsupport::PixelAt;
using testsupport::Rgba;
using testsupport::OutputCapture;

// The record starts after 1000 filler bytes of 0xEE, so a read that ignored the offset would pick
// up filler instead of record bytes.
constexpr int64_t kRecordOffset = 1000;

// Each test gets a temporary folder and its own record files. files_ closes every file it opened
// with fclose when the fixture goes, so a FILE* from RecordFile stays usable for the whole test.
class ChunkTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        // Bitmaps made from here on are memory bitmaps, so the chunk's images can be built and
        // read back pixel by pixel without a display.
        al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    }

    // A file holding the record of chunk (cx, cy) of the pattern level at
    // kRecordOffset, cut to `keep` bytes of record.
    std::FILE* RecordFile(int32_t cx, int32_t cy, int64_t keep = Chunk::kRecordBytes) {
        // First come kRecordOffset filler bytes, so the record begins exactly at kRecordOffset.
        std::vector<uint8_t> bytes(static_cast<size_t>(kRecordOffset), 0xEE);
        // The level has 4 by 4 chunks, so cx and cy must stay in 0..3.
        plf::AppendRecord(chunktest::PatternLevel(4, 4), cx, cy, bytes);
        // A keep below the record's length cuts the record short. With keep 0 the file holds only
        // the 1000 filler bytes.
        bytes.resize(static_cast<size_t>(kRecordOffset + keep));
        // The name is numbered by files_.size(), so a second record in the same test gets its own
        // path.
        const std::filesystem::path path = dir.path() / ("record" + std::to_string(files_.size()));
        maptest::WriteBytes(path, bytes);
        files_.emplace_back(std::fopen(path.c_str(), "rb"), std::fclose);
        return files_.back().get();
    }

    // This is the colour the pattern gives a world point, used as the expected value for a square
    // read from the right place.
    static Rgba Square(int32_t x, int32_t y) {
        const plf::Square s = chunktest::PatternSquare(x, y);
        return Rgba{s.r, s.g, s.b, s.a};
    }
    static Rgba ColourOf(const Chunk& chunk, int32_t x, int32_t y) {
        const Chunk::Colour c = chunk.GetColourBytes(x, y);
        return Rgba{c[0], c[1], c[2], c[3]};
    }

    testsupport::TempDir dir;
    std::vector<std::unique_ptr<std::FILE, int (*)(std::FILE*)>> files_;
};

// Each case lists the four record bytes in alpha, blue, green, red order. For example {128, 10,
// 20, 30} must come out as r 30, g 20, b 10, a 128, both as raw bytes and through the
// ALLEGRO_COLOR.
TEST_F(ChunkTest, ColoursComeFromAlphaBlueGreenRedBytes) {
    struct Case {
        std::vector<uint8_t> bytes;  // alpha, blue, green, red
        Rgba colour;
    };
    const Case cases[] = {
        {{255, 0, 0, 255}, {255, 0, 0, 255}},  // opaque red
        {{255, 255, 0, 0}, {0, 0, 255, 255}},  // opaque blue
        {{128, 10, 20, 30}, {30, 20, 10, 128}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Each case uses a fresh chunk, so no colour carries over from the one before.
        Chunk chunk(0, 0, 1, g());
        chunk.ReadColours(c.bytes, 0);
        EXPECT_EQ(ColourOf(chunk, 0, 0), c.colour);
        // These locals hide the fixture's g() for the rest of the loop body, so the chunk has to
        // be constructed above them.
        unsigned char r, g, b, a;
        al_unmap_rgba(chunk.GetColour(0, 0), &r, &g, &b, &a);
        EXPECT_EQ((Rgba{r, g, b, a}), c.colour);
    }
}

// Square (0, 5) is index 5 in the flat arrays, so a column is 256 consecutive squares. The top bit
// of its layer byte sends its colour to the ground or the front image. A nonzero clip paints it
// blue on the front image.
TEST_F(ChunkTest, TheLayerByteAndTheClipValueSplitTheSquaresBetweenTheImages) {
    struct Case {
        uint8_t layer;
        uint16_t clip;
        Rgba ground;
        Rgba front;
    };
    const Rgba colour{30, 200, 30, 255};
    const Rgba none{0, 0, 0, 0};
    const Rgba blue{0, 0, 255, 255};
    const Case cases[] = {
        {0x00, 0, colour, none},
        {0x00, 1, colour, blue},
        {0x80, 0, none, colour},
        {0x80, 1, none, blue},  // in front and blocked: blue over the characters, nothing below
        {0x7F, 0, colour, none},  // only the top bit counts
        {0xFF, 2, none, blue},
    };
    for (const Case& c : cases) {
        Chunk chunk(0, 0, 1, g());
        // Whatever the images held before, every pixel is written.
        chunk.GetGroundImage()->Fill(255, 255, 255, 255);
        // Both images start out white, so any pixel the builds skipped would show white instead of
        // the expected colour or transparency.
        chunk.GetFrontImage()->Fill(255, 255, 255, 255);
        std::vector<uint8_t> colours;
        // There are 512 squares of {255, 30, 200, 30}, that is alpha 255, blue 30, green 200, red
        // 30, which gives Rgba{30, 200, 30, 255}. This fills columns 0 and 1 only.
        for (int i = 0; i < Chunk::kSize * 2; ++i) colours.insert(colours.end(), {255, 30, 200, 30});
        chunk.ReadColours(colours, 0);
        // Each square has two clip bytes. Byte 2 * 5 is the first byte of square 5, so a clip of 2
        // still counts as blocked.
        std::vector<uint8_t> clips(Chunk::kSize * 2 * 2, 0);
        clips[2 * 5] = static_cast<uint8_t>(c.clip);
        chunk.ReadClipValues(clips, 0);
        std::vector<uint8_t> layers(Chunk::kSize * 2, 0);
        layers[5] = c.layer;
        chunk.ReadLayerBytes(layers, 0);
        chunk.BuildGroundImage();
        // The chunk counts as loaded only once the front image is built as well, not after the
        // ground image alone.
        EXPECT_FALSE(chunk.IsLoaded());
        chunk.BuildFrontImage();
        EXPECT_TRUE(chunk.IsLoaded());
        SCOPED_TRACE(testing::Message() << "layer " << int{c.layer} << " clip " << c.clip);
        EXPECT_EQ(PixelAt(chunk.GetGroundImage()->GetBitmap(), 0, 5), c.ground);
        EXPECT_EQ(PixelAt(chunk.GetFrontImage()->GetBitmap(), 0, 5), c.front);
        // Its neighbour is an ordinary ground square.
        EXPECT_EQ(PixelAt(chunk.GetGroundImage()->GetBitmap(), 0, 6), colour);
        EXPECT_EQ(PixelAt(chunk.GetFrontImage()->GetBitmap(), 0, 6), none);
        // Pixel (200, 200) got no colour bytes, so it must come out transparent even though the
        // image was filled white.
        EXPECT_EQ(PixelAt(chunk.GetGroundImage()->GetBitmap(), 200, 200), none);
        EXPECT_EQ(chunk.IsClipped(0, 5), c.clip != 0);
    }
}

TEST_F(ChunkTest, ClipQueriesOutsideTheChunkSaySoAndAreFree) {
    Chunk chunk(0, 0, 1, g());
    std::vector<uint8_t> clips(static_cast<size_t>(Chunk::kClipBytes), 0xFF);
    chunk.ReadClipValues(clips, 0);
    for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {256, 0}, {0, 256}}) {
        // The capture is made anew for each point, so each out-of-range query has to print its own
        // line.
        OutputCapture capture;
        EXPECT_FALSE(chunk.IsClipped(x, y));
        EXPECT_EQ(capture.Stderr(), "Clip was out of the Chunk's range\n");
    }
    EXPECT_TRUE(chunk.IsClipped(255, 255));
}

// Chunk (2, 3) covers world x 512..767 and y 768..1023, since 2 * 256 = 512 and 3 * 256 = 768. A
// layer byte sends the colour to the front image, and a clip overrides the front pixel with blue.
TEST_F(ChunkTest, TheWholeLoadReadsTheRecordAtItsOffset) {
    Chunk chunk(2, 3, 1, g());
    chunk.Load(RecordFile(2, 3), kRecordOffset);
    EXPECT_TRUE(chunk.IsLoaded());
    for (const auto& [x, y] : {std::pair{0, 0}, {255, 255}, {44, 10}, {16, 32}, {8, 3}, {200, 17}}) {
        const plf::Square s = chunktest::PatternSquare(512 + x, 768 + y);
        EXPECT_EQ(ColourOf(chunk, x, y), Square(512 + x, 768 + y));
        EXPECT_EQ(chunk.GetClipValue(x, y), s.clip);
        EXPECT_EQ(chunk.GetLayerByte(x, y), s.layer);
        const bool front = s.layer != 0;
        const Rgba blue{0, 0, 255, 255};
        EXPECT_EQ(PixelAt(chunk.GetGroundImage()->GetBitmap(), x, y), front ? Rgba{} : Square(512 + x, 768 + y));
        EXPECT_EQ(PixelAt(chunk.GetFrontImage()->GetBitmap(), x, y),
                  s.clip != 0 ? blue : (front ? Square(512 + x, 768 + y) : Rgba{}));
    }
}

// The offset advances by 65536 four times, which is 262144 colour bytes. Then it advances by
// 131072 once for the two-byte clip values, and by 16384 four times for 65536 layer bytes. The
// last two steps read nothing.
TEST_F(ChunkTest, TheElevenStepsGiveWhatTheWholeLoadGives) {
    Chunk whole(1, 2, 1, g());
    whole.Load(RecordFile(1, 2), kRecordOffset);
    Chunk stepped(1, 2, 2, g());
    std::FILE* file = RecordFile(1, 2);
    // BeginLoad only fixes where reading starts. Each LoadStep then reads from the file it is
    // handed and advances GetFileOffset.
    stepped.BeginLoad(kRecordOffset);
    const int64_t advance[Chunk::kStepCount] = {65536, 65536, 65536, 65536, 131072, 16384, 16384, 16384, 16384, 0, 0};
    int64_t offset = kRecordOffset;
    for (int32_t step = 0; step < Chunk::kStepCount; ++step) {
        EXPECT_FALSE(stepped.IsLoaded()) << step;
        EXPECT_EQ(stepped.GetLoadStep(), step);
        stepped.LoadStep(file);
        offset += advance[step];
        EXPECT_EQ(stepped.GetFileOffset(), offset) << step;
    }
    EXPECT_TRUE(stepped.IsLoaded());
    // Every fifth column and third row is compared, which keeps the loop short while crossing
    // every step's share of the record.
    for (int32_t x = 0; x < Chunk::kSize; x += 5) {
        for (int32_t y = 0; y < Chunk::kSize; y += 3) {
            ASSERT_EQ(ColourOf(stepped, x, y), ColourOf(whole, x, y));
            ASSERT_EQ(stepped.GetClipValue(x, y), whole.GetClipValue(x, y));
            ASSERT_EQ(stepped.GetLayerByte(x, y), whole.GetLayerByte(x, y));
            ASSERT_EQ(PixelAt(stepped.GetFrontImage()->GetBitmap(), x, y),
                      PixelAt(whole.GetFrontImage()->GetBitmap(), x, y));
        }
    }
    // Past the last step nothing more happens.
    stepped.LoadStep(file);
    // An extra call past the last step leaves the step count at kStepCount and reads nothing.
    EXPECT_EQ(stepped.GetLoadStep(), Chunk::kStepCount);
}

// The chunk is already loaded, so BeginLoad followed by eleven steps must neither change its data
// nor advance its step count past 0.
TEST_F(ChunkTest, StepsOnALoadedChunkChangeNothing) {
    Chunk chunk(0, 0, 1, g());
    chunk.Load(RecordFile(0, 0), kRecordOffset);
    const Rgba before = ColourOf(chunk, 44, 10);
    // The steps then read another chunk's record: none of it may land.
    chunk.BeginLoad(kRecordOffset);
    // Chunk (3, 3) has a pattern blue byte of 3 * 16 + 3 = 51 against 0 for chunk (0, 0), so any
    // byte that landed would change the colour at (44, 10).
    std::FILE* other = RecordFile(3, 3);
    for (int32_t step = 0; step < Chunk::kStepCount; ++step) chunk.LoadStep(other);
    EXPECT_EQ(ColourOf(chunk, 44, 10), before);
    EXPECT_EQ(chunk.GetLoadStep(), 0);
    EXPECT_EQ(PixelAt(chunk.GetGroundImage()->GetBitmap(), 44, 10), before);
}

TEST_F(ChunkTest, ACutRecordLeavesWhatItLacksAsItWas) {
    // The record ends in the middle of the clip values' column 10.
    Chunk chunk(0, 0, 1, g());
    // The record holds all the colours, then ten whole clip columns of 256 * 2 = 512 bytes, then 7
    // bytes of column 10. So clip (0, 0) is read, while column 16 and all layer bytes stay 0.
    chunk.Load(RecordFile(0, 0, Chunk::kColourBytes + 10 * 512 + 7), kRecordOffset);
    EXPECT_TRUE(chunk.IsLoaded());
    EXPECT_EQ(ColourOf(chunk, 255, 255), Square(255, 255));
    EXPECT_EQ(chunk.GetClipValue(0, 0), 1);
    EXPECT_EQ(chunk.GetClipValue(16, 16), 0);  // not reached: still 0
    // The pattern would put square (8, 0) in front, so a 0 here shows that the layer bytes were
    // never read.
    EXPECT_EQ(chunk.GetLayerByte(8, 0), 0);

    Chunk none(0, 0, 1, g());
    // A null file, and an offset of 6000 in a file only 1000 bytes long, both leave the colour
    // bytes at zero.
    none.Load(nullptr, 0);
    none.Load(RecordFile(0, 0, 0), kRecordOffset + 5000);
    EXPECT_EQ(ColourOf(none, 0, 0), Rgba{});
}

// BeginLoad queues kStepCount tasks per chunk. Destroying a chunk takes only its own tasks off the
// queue and leaves the other chunk's tasks.
TEST_F(ChunkTest, TheStepsAreQueuedByNameAndLeaveTheQueueWithTheirChunk) {
    g().taskQueue = g().Own(std::make_unique<DeferredTaskQueue>(g()));
    auto first = std::make_unique<Chunk>(0, 0, 7, g());
    first->BeginLoad(22);
    Chunk second(0, 1, 8, g());
    second.BeginLoad(22);
    EXPECT_EQ(g().taskQueue->Count(), 2 * Chunk::kStepCount);
    first.reset();
    EXPECT_EQ(g().taskQueue->Count(), Chunk::kStepCount);
}

}  // namespace
