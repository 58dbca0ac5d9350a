// The demo sounds' synthesiser: the WAV layout every audio layer reads, and
// samples that stay inside 16 bits instead of wrapping into loud clicks.

#include "tonegen/ToneGen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Little-endian: the loop starts at the highest byte and shifts each lower one in after it.
std::uint32_t Read32(const std::string& bytes, size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// Samples follow the 44-byte header, two bytes each, low byte first; the cast to int16_t restores
// the sign.
std::int16_t Sample(const std::string& bytes, size_t index) {
    const size_t at = 44 + 2 * index;
    return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) |
                                     (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

TEST(ToneGenTest, WritesMono16BitPcmWithClippedSamples) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 2.0 and -2.0 clip to +32767 and -32767, NaN becomes silence, and 0.5 gives 16384.
    const std::string bytes = tonegen::WavBytes({2.0f, -2.0f, nan, 0.5f}, 22050);
    ASSERT_EQ(bytes.size(), 44u + 8u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // The RIFF size counts the 36 header bytes after this field plus the 8 data bytes.
    EXPECT_EQ(Read32(bytes, 4), 36u + 8u);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Read32(bytes, 24), 22050u);       // sample rate
    // Mono 16-bit, so the byte rate is two bytes per sample.
    EXPECT_EQ(Read32(bytes, 28), 22050u * 2u);  // bytes per second
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(Read32(bytes, 40), 8u);
    EXPECT_EQ(Sample(bytes, 0), 32767);
    EXPECT_EQ(Sample(bytes, 1), -32767);
    EXPECT_EQ(Sample(bytes, 2), 0);
    EXPECT_EQ(Sample(bytes, 3), 16384);
}

TEST(ToneGenTest, NotesLastTheirBeatsAndStartAndEndSilent) {
    // Notes are (frequency, beats) with 0 Hz a rest; the next number is seconds per beat and the
    // one after is the peak amplitude. Four beats at 0.25 s give 1.0 s, with the rest filling 0.5
    // to 0.75 s.
    const std::vector<float> line =
        tonegen::RenderNotes({{440.0, 2.0}, {0.0, 1.0}, {660.0, 1.0}}, 0.25, 0.5, 22050);
    ASSERT_EQ(line.size(), tonegen::SampleCount(1.0, 22050));
    EXPECT_EQ(line.front(), 0.0f);
    EXPECT_NEAR(line[tonegen::SampleCount(0.5, 22050) - 1], 0.0f, 0.01f) << "a note fades out before the next";
    for (size_t i = tonegen::SampleCount(0.5, 22050); i < tonegen::SampleCount(0.75, 22050); ++i) {
        ASSERT_EQ(line[i], 0.0f) << "the rest is silent";
    }
    // No sample goes past the 0.5 peak.
    for (const float sample : line) ASSERT_LE(std::abs(sample), 0.5f);
}

}  // namespace
