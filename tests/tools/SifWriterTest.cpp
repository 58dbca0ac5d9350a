/*
 * Tests the sprite writer's palette parser and its trimming. The parser reads whitespace-separated
 * hex colours, one set per line, skipping blank lines and # comments, and reports the first
 * problem as text, or "" on success. Trimming finds the smallest rectangle of visible pixels and
 * shrinks the image record to it.
 */
#include "sifwriter/SifWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SifWriterTest, PaletteDescriptionsParseOrSayWhatIsWrong) {
    std::vector<std::vector<sif::Colour>> sets;
    // Eight digits read as RRGGBBAA, so FF000080 has alpha 0x80; lower-case digits are accepted
    // too.
    EXPECT_EQ(sif::ParsePalette("# skin tones\nFF000080 00ff00\n\n0a0b0c0d 112233  # second set\n", sets), "");
    ASSERT_EQ(sets.size(), 2u);
    ASSERT_EQ(sets[0].size(), 2u);
    EXPECT_EQ(sets[0][0].a, 0x80);
    EXPECT_EQ(sets[0][1].g, 0xFF);
    EXPECT_EQ(sets[0][1].a, 0xFF);  // six digits are opaque
    EXPECT_EQ(sets[1][0].r, 0x0A);
    EXPECT_EQ(sets[1][1].b, 0x33);

    struct Case {
        const char* text;
        const char* problem;
    };
    // Each set must have as many colours as the first; a bad colour is quoted back with its line,
    // and a text of only comments yields no set.
    for (const Case c : {Case{"FF0000 00FF00\nFF0000\n", "line 2: every set must have 2 colours"},
                         Case{"FF00\n", "line 1: 'FF00' is not a colour"},
                         Case{"GG0000\n", "line 1: 'GG0000' is not a colour"},
                         Case{"# only a comment\n", "no colour set"}}) {
        EXPECT_EQ(sif::ParsePalette(c.text, sets), c.problem) << c.text;
    }
}

TEST(SifWriterTest, TrimmingKeepsTheVisibleRectangleOnly) {
    sif::Image image(10, 10);
    EXPECT_EQ(sif::VisibleBounds(image).width, 10u);  // all transparent: kept whole
    // An alpha of 1 already counts as visible.
    image.Set(5, 7, {1, 1, 1, 1});
    image.Set(7, 8, {1, 1, 1, 255});
    // Visible pixels at (5,7) and (7,8): x runs 5..7, width 3; y runs 7..8, height 2.
    const sif::Rect r = sif::VisibleBounds(image);
    EXPECT_EQ(r.x, 5u);
    EXPECT_EQ(r.y, 7u);
    EXPECT_EQ(r.width, 3u);
    EXPECT_EQ(r.height, 2u);
    // W, H, flag 1, the rectangle, then 3 x 2 pixels.
    EXPECT_EQ(sif::ImageRecord(image, true).size(), 9u + 16u + 24u);
    // Untrimmed: 9 header bytes plus 10 x 10 pixels at 4 bytes each, 400. Trimmed: 16 bytes of
    // rectangle and 3 x 2 x 4 = 24 bytes of pixels.
    EXPECT_EQ(sif::ImageRecord(image, false).size(), 9u + 400u);
}

}  // namespace
