// The map writer: descriptions read into grids (or refused with the line at
// fault), and the bytes it writes.

#include "slfwriter/SlfWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Texture names get numbers in order of first appearance: the textures line first (Snow 0), then
// the tile lines (Grass 1, Dirt 2, Stone 3), with the repeated Dirt not added again. Layers may
// come in any order; each row runs across x, and successive rows go down y.
TEST(SlfWriterTest, DescriptionBecomesLayersOfTiles) {
    const char* text =
        "# a test room\n"
        "textures Snow\n"
        "tile g Grass Dirt Dirt   # grass on dirt\n"
        "tile s Stone - Stone\n"
        "size 3 2 2\n"
        "layer 1\n"
        "..s\n"
        "...\n"
        "layer 0\n"
        "gg.\n"
        "sgg\n";
    slf::Map map;
    ASSERT_EQ(slf::ParseDescription(text, map), "");
    EXPECT_EQ(map.names, (std::vector<std::string>{"Snow", "Grass", "Dirt", "Stone"}));
    EXPECT_EQ(map.sizeX, 3);
    EXPECT_EQ(map.sizeY, 2);
    EXPECT_EQ(map.sizeZ, 2);
    // At(x, y, z): row 1 of layer 0 is "sgg", so (1,1,0) is 'g', which has top Grass 1 and left
    // and right Dirt 2; flag 1 marks a tile.
    const slf::Cell& grass = map.At(1, 1, 0);
    EXPECT_EQ(grass.flag, 1);
    EXPECT_EQ(grass.top, 1);
    EXPECT_EQ(grass.left, 2);
    EXPECT_EQ(grass.right, 2);
    // (2,0,0) is '.', the empty cell with flag 0, while (2,0,1) is the 's' from layer 1.
    EXPECT_EQ(map.At(2, 0, 0).flag, 0);
    EXPECT_EQ(map.At(2, 0, 1).flag, 1);
    EXPECT_EQ(map.At(2, 0, 1).left, -1);  // "-": no texture
    // (0,1,0) is 's', whose top is Stone, 3.
    EXPECT_EQ(map.At(0, 1, 0).top, 3);
}

// Each fault stops the parse with a message. Faults seen while reading a line carry its number;
// those found only after the last line (no size, too few rows, a missing layer) carry none.
TEST(SlfWriterTest, FaultyDescriptionsSayWhatIsWrong) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // The layer range in a message comes from the size line: with one layer, only Z 0 is allowed.
    const Case cases[] = {
        {"", "no size line"},
        {"tile g Grass\n", "line 1: a tile line is 'tile CHARACTER TOP LEFT RIGHT'"},
        {"tile . A B C\n", "line 1: '.' is the empty cell"},
        {"size 0 2 1\n", "line 1: a size line is 'size X Y Z' with 1..4096 cells across and down and 1..64 layers"},
        {"layer 0\n", "line 1: the size line must come before the layers"},
        {"size 2 1 1\nlayer 1\n", "line 2: a layer line is 'layer Z' with Z from 0 to 0"},
        {"size 2 1 1\nlayer 0\nabc\n", "line 3: a row is 2 characters without spaces"},
        {"size 2 1 1\nlayer 0\nx.\n", "line 3: no tile line for 'x'"},
        {"size 2 2 1\nlayer 0\n..\n", "layer 0 has too few rows"},
        {"size 1 1 2\nlayer 0\n.\n", "layer 1 is missing"},
        {"size 1 1 1\nlayer 0\n.\nlayer 0\n", "line 4: layer 0 is given twice"},
        {"size 1 1 1\nsize 1 1 1\n", "line 2: a second size line"},
        {"bridge 1\n", "line 1: unknown line 'bridge'"},
    };
    for (const Case& c : cases) {
        slf::Map map;
        EXPECT_EQ(slf::ParseDescription(c.text, map), c.problem) << c.text;
    }
}

// Encodes a 1 x 1 x 2 map, an empty cell at z 0 and a tile at z 1, and checks every byte and the
// recorded offsets.
TEST(SlfWriterTest, EncodedBytesFollowTheLayout) {
    slf::Map map(1, 1, 2);
    map.names = {"Ab"};
    map.skipped = "xyz";
    map.unused = 0x01020304;
    // Fields in order flag, top, left, right. In the bytes a tile is one flag byte followed by
    // three 32-bit little-endian values, so -1 becomes ff ff ff ff, while an empty cell is its
    // single flag byte.
    map.At(0, 0, 1) = {2, 0, -1, 5};
    slf::Layout layout;
    const std::vector<uint8_t> bytes = slf::Encode(map, &layout);
    // 14 bytes of version text, unused as 32-bit little-endian, skipped as a length byte plus its
    // characters, a 32-bit name count, each name as a length byte plus characters, three 32-bit
    // sizes, then the cells.
    const std::vector<uint8_t> expected = {
        'K', 'i', 'v', 'r', 'a', 'I', 's', 'o', 'M', 'a', 'p', '1', '.', '0',  // version
        4, 3, 2, 1,                                                            // unused
        3, 'x', 'y', 'z',                                                      // skipped
        1, 0, 0, 0, 2, 'A', 'b',                                               // names
        1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0,                                    // size
        0,                                                                     // empty cell
        2, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 5, 0, 0, 0,                     // tile
    };
    EXPECT_EQ(bytes, expected);
    // 14 + 4 = 18, then 18 + 1 + 3 = 22, 22 + 4 = 26, 26 + 1 + 2 = 29, 29 + 12 = 41; the one-byte
    // empty cell puts the tile at 42.
    EXPECT_EQ(layout.skipCountOffset, 18u);
    EXPECT_EQ(layout.nameCountOffset, 22u);
    EXPECT_EQ(layout.nameOffsets, std::vector<size_t>{26});
    EXPECT_EQ(layout.sizeOffset, 29u);
    EXPECT_EQ(layout.cellOffsets, (std::vector<size_t>{41, 42}));
    EXPECT_EQ(layout.end, bytes.size());

    // A 256-character name cannot fit a one-byte length, so Encode gives back no bytes at all
    // rather than a broken file.
    map.names = {std::string(256, 'n')};
    EXPECT_TRUE(slf::Encode(map).empty());
}

}  // namespace
