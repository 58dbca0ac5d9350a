#pragma once
// The isometric map file (".slf") read into memory and checked: every count,
// size and cell is checked against the bytes present before it is used, so a
// damaged file is refused as a whole and nothing of it is half-built.
//
// Layout (integers little-endian): the 14-byte version text, an unused int32,
// a byte n and n skipped bytes, an int32 count of texture names each given as
// a length byte and that many bytes, then int32 X, Y and Z and X*Y*Z cells (x
// outermost, z innermost). A cell is a byte, 0 for empty; any other value is
// followed by three int32 texture numbers (top, left, right face).

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

struct IsometricMapFile {
    static constexpr char kVersion[] = "KivraIsoMap1.0";
    static constexpr size_t kVersionSize = 14;
    // The largest grid a map may declare, in cells (256 x 256 x 64): many
    // times any map of the game, and a bound on what a file can make the
    // reader and the map hold (a few dozen bytes a cell) however it lies.
    static constexpr uint64_t kMaxCells = uint64_t{1} << 22;
    // The most texture names a map may list: far beyond the textures of any
    // archive, and a bound on the names a file can make the reader hold.
    static constexpr uint64_t kMaxNames = uint64_t{1} << 16;

    struct Cell {
        bool filled = false;
        std::array<int32_t, 3> faces{};  // texture numbers: top, left, right
    };

    std::vector<std::string> names;
    int32_t sizeX = 0;
    int32_t sizeY = 0;
    int32_t sizeZ = 0;
    std::vector<Cell> cells;  // in file order
};

// The outcome of reading: the contents, or why the file was refused.
struct IsometricMapFileResult {
    enum class Status { Ok, WrongVersion, Damaged };
    Status status = Status::Damaged;
    IsometricMapFile file;
    // WrongVersion: the bytes that stood where the version text belongs (as
    // many as the file had, at most 14). Damaged: what is wrong.
    std::string detail;
};

IsometricMapFileResult ReadIsometricMapFile(std::span<const uint8_t> bytes);
// The same from an open file, read from where it stands and no further than
// the map it holds: a file far larger than any map costs no more than that
// map, and one with the wrong version costs its first 14 bytes.
IsometricMapFileResult ReadIsometricMapFile(std::FILE* file);
