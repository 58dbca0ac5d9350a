#pragma once
// Writes the engine's image archives (".sif"): a header, the entry count, a
// name index and one record per image or palette, stored plain or as one zlib
// stream. Used by the archive tool, by the build for the demo game's archives
// and by the tests and fuzzers for fixtures, valid and damaged.

#include "resources/ImageArchiveFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sif {

struct Colour {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// An image in memory: rows top to bottom, four bytes per pixel (r, g, b, a).
struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;

    Image() = default;
    Image(uint32_t w, uint32_t h, Colour fill = {});
    Colour At(uint32_t x, uint32_t y) const;
    void Set(uint32_t x, uint32_t y, Colour colour);
};

struct Rect {
    uint32_t x = 0, y = 0, width = 0, height = 0;
};

// The smallest rectangle holding every pixel that is not fully transparent;
// the whole image when every pixel is transparent (an empty record would not
// be an image).
Rect VisibleBounds(const Image& image);

enum class Form {
    Compressed,  // one zlib stream whose inflated body has a 17-byte header
    Plain,       // the body itself with a 19-byte header
};

// The header sizes are the engine's own (resources/ImageArchiveFormat.h).
constexpr uint32_t kCompressedHeaderSize = ImageArchiveFormat::kInflatedHeaderSize;
constexpr uint32_t kPlainHeaderSize = ImageArchiveFormat::kPlainHeaderSize;

uint32_t HeaderSizeOf(Form form);

class ArchiveWriter {
public:
    // Trimming stores only the visible rectangle and its position, so the
    // engine draws the image where the untrimmed one would have been.
    void AddImage(const std::string& name, const Image& image, bool trim);
    // Every set must hold the same number of colours.
    void AddPalette(const std::string& name, const std::vector<std::vector<Colour>>& sets);
    // A record taken as given (fixtures with damaged records).
    void AddRecord(const std::string& name, std::vector<uint8_t> record);

    // The archive body: header, count, index, records.
    std::vector<uint8_t> Body(uint32_t headerSize) const;
    // The archive file in the given form.
    std::vector<uint8_t> Build(Form form) const;

    // Where the parts of Body(headerSize) lie, for fixtures that damage them.
    struct Layout {
        size_t countOffset = 0;
        std::vector<size_t> entryOffsets;     // each entry's length byte
        std::vector<uint32_t> recordOffsets;  // each entry's record
    };
    Layout GetLayout(uint32_t headerSize) const;

private:
    struct Entry {
        std::string name;
        std::vector<uint8_t> record;
    };
    std::vector<Entry> entries_;
};

// The bytes of an image record (trimmed or not) and of a palette record.
std::vector<uint8_t> ImageRecord(const Image& image, bool trim);
std::vector<uint8_t> PaletteRecord(const std::vector<std::vector<Colour>>& sets);

// One zlib stream (RFC 1950) holding the bytes.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& bytes);

// Little-endian helpers for building and patching records.
void PutU32(std::vector<uint8_t>& bytes, uint32_t value);
void PatchU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value);

// Palette description: one colour set per line, colours as hexadecimal
// RRGGBBAA (or RRGGBB for opaque) separated by blanks; "#" starts a comment
// that runs to the end of the line.
// Returns an empty text on success, else what is wrong with which line.
std::string ParsePalette(const std::string& text, std::vector<std::vector<Colour>>& sets);

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace sif
