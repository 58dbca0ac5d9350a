#pragma once
// Writes chunked map files (".plf"): the zlib stream of a working file made
// of a 22-byte header (10 header bytes, then the record size R, the chunks
// across X and the chunks down Y as little-endian int32) and one record of R
// bytes per chunk, chunk (cx, cy) at 22 + R * (cx * Y + cy). A record holds
// 256 x 256 colours (alpha, blue, green, red), 256 x 256 clip values (16-bit)
// and 256 x 256 layer bytes, each column after column, then zero padding up to
// R.
//
// A level comes from a function that gives the square at each world point,
// from three pictures (colours, collision, layers) or from a small text
// description (see ParseDescription). Used by the build for the demo game's
// chunked map, by the tests for valid and damaged levels, by the fuzzer for its
// seeds and by the benchmarks.

#include "sifwriter/SifWriter.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace plf {

inline constexpr int32_t kChunkSide = 256;
inline constexpr int64_t kSquaresPerChunk = int64_t{kChunkSide} * kChunkSide;
inline constexpr int32_t kMinRecordSize = 458752;
inline constexpr int64_t kHeaderSize = 22;
inline constexpr char kHeaderText[] = "VantrelPLF";  // the 10 header bytes
inline constexpr uint8_t kFrontLayer = 0x80;

// One unit square of the level.
struct Square {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    uint16_t clip = 0;   // non-zero blocks
    uint8_t layer = 0;   // kFrontLayer: drawn over the characters
};

struct Level {
    int32_t chunksAcross = 1;
    int32_t chunksDown = 1;
    int32_t recordSize = kMinRecordSize;
    // The square at world point (x, y); none: every square transparent,
    // free and on the ground.
    std::function<Square(int32_t x, int32_t y)> square;
};

// The 22 header bytes, with any values (for damaged fixtures too).
std::vector<uint8_t> EncodeHeader(int32_t recordSize, int32_t chunksAcross, int32_t chunksDown);
// The record of chunk (cx, cy), appended; it is max(R, the record's parts)
// bytes long.
void AppendRecord(const Level& level, int32_t cx, int32_t cy, std::vector<uint8_t>& out);
// The whole working file in memory.
std::vector<uint8_t> BuildWorkingFile(const Level& level);
// The zlib stream of the bytes.
std::vector<uint8_t> Compress(std::span<const uint8_t> bytes, int compressionLevel = 6);
// Writes the level's ".plf" a chunk at a time (the working file is never
// held whole); "" or what went wrong.
std::string WriteLevelFile(const std::string& path, const Level& level, int compressionLevel = 6);

// A level from three pictures of one size: the colours as they are; a clip
// value of 1 wherever the collision picture is not black; the front layer
// wherever the layer picture is not black. The grid covers the pictures in
// whole chunks; squares beyond them are transparent and free. "" or the
// problem.
std::string FromPictures(const sif::Image& colours, const sif::Image& collision, const sif::Image& layers,
                         Level& level);

// Reads a text description:
//
//   # comment (a whole line; blank lines are ignored)
//   size 6 6          chunks across and down
//   cell 32           world units per character of the map rows (1 to 256)
//   seed 7            varies the speckles (optional)
//   kind . grass      a character and the ground it stands for: grass,
//                     flowers, water, path, bridge, wall, floor, stairs, tree,
//                     rug
//   map               then one row per cell down, each as many characters as
//   ......            the level is cells across
//
// The kinds are painted with speckles and soft, uneven edges; water is
// blocked in its deep middle, walls are blocked, and a tree stands in the
// middle of its cell with a crown drawn over the characters. "" and the
// level, or what is wrong ("line 7: ...").
std::string ParseDescription(const std::string& text, Level& level);

}  // namespace plf
