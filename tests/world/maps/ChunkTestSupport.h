#pragma once
// Chunked levels for the tests, made with the level writer: a pattern in
// which every square says where it lies, so that a square read from the wrong
// record or the wrong place shows.

#include "plfwriter/PlfWriter.h"
#include "world/maps/MapTestSupport.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace chunktest {

// The square at a world point: red and green its place inside the chunk,
// blue the chunk's number; blocked where x and y are both multiples of 16;
// in front where x is a multiple of 8.
inline plf::Square PatternSquare(int32_t x, int32_t y) {
    plf::Square s;
    s.r = static_cast<uint8_t>(x & 255);
    s.g = static_cast<uint8_t>(y & 255);
    s.b = static_cast<uint8_t>((x >> 8) * 16 + (y >> 8));
    s.a = 255;
    s.clip = (x % 16 == 0 && y % 16 == 0) ? 1 : 0;
    s.layer = x % 8 == 0 ? plf::kFrontLayer : 0;
    return s;
}

inline plf::Level PatternLevel(int32_t across, int32_t down) {
    plf::Level level;
    level.chunksAcross = across;
    level.chunksDown = down;
    level.square = PatternSquare;
    return level;
}

inline void WriteCompressed(const std::filesystem::path& path, std::span<const uint8_t> workingFile) {
    maptest::WriteBytes(path, plf::Compress(workingFile, 1));
}

}  // namespace chunktest
