#pragma once
// Writes isometric map files (".slf"): the version text, an unused word, a
// block of skipped bytes, the texture names, the grid size and one entry per
// cell. Maps come from a small text description (layers drawn as rows of
// characters, each character a tile with three named faces) or are built in
// code. Used by the build for the demo game's maps, by the tests for valid and
// damaged fixtures and by the fuzzer for its seeds.

#include <cstdint>
#include <string>
#include <vector>

namespace slf {

inline constexpr char kVersion[] = "KivraIsoMap1.0";
inline constexpr size_t kVersionSize = 14;

// One grid cell. A flag of 0 is an empty cell and stores no face numbers;
// any other flag is a tile whose faces name textures by their position in the
// name list (numbers outside the list are written as given).
struct Cell {
    uint8_t flag = 0;
    int32_t top = 0;
    int32_t left = 0;
    int32_t right = 0;
};

struct Map {
    std::vector<std::string> names;
    int32_t sizeX = 0;  // cells across
    int32_t sizeY = 0;  // cells down
    int32_t sizeZ = 0;  // layers
    // x outermost, then y, then z innermost: the file's order.
    std::vector<Cell> cells;
    int32_t unused = 0;
    std::string skipped;  // the block of bytes the reader skips (at most 255)

    // An all-empty grid of the given size.
    Map(int32_t x, int32_t y, int32_t z);
    Map() = default;
    Cell& At(int32_t x, int32_t y, int32_t z);
    const Cell& At(int32_t x, int32_t y, int32_t z) const;
};

// Where the parts of an encoded map lie, for fixtures that damage them.
struct Layout {
    size_t skipCountOffset = 0;  // the byte n
    size_t nameCountOffset = 0;
    std::vector<size_t> nameOffsets;  // each name's length byte
    size_t sizeOffset = 0;            // X, then Y and Z
    std::vector<size_t> cellOffsets;  // each cell's flag byte, in file order
    size_t end = 0;
};

// The file's bytes. Names longer than 255 bytes and a skipped block longer
// than 255 bytes cannot be written: the result is empty then. The grid must
// hold sizeX * sizeY * sizeZ cells.
std::vector<uint8_t> Encode(const Map& map, Layout* layout = nullptr);

// Reads a text description:
//
//   # comment (to the end of the line; blank lines are ignored)
//   textures Grass Stone          optional: names in this order first
//   tile g Grass Dirt Dirt        a character and its top, left, right faces;
//                                 "-" leaves a face without a texture
//   size 12 10 2                  cells across, down, layers
//   layer 0                       then one row of 12 characters per y;
//   gggggggggggg                  "." is an empty cell
//
// Every layer from 0 to the last must be given once. Texture names used by
// tiles join the name list in order of first use. Returns "" and fills the
// map, or says what is wrong ("line 7: ...").
std::string ParseDescription(const std::string& text, Map& map);

}  // namespace slf
