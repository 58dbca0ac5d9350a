#pragma once
// One chunk of a chunked map: 256 by 256 unit squares, each with a colour, a
// clip value (non-zero blocks) and a layer byte (top bit set: the square lies
// over the entities). A chunk is read from the level's working file, whole or
// in eleven steps, and turned into two images: the ground, drawn under the
// entities, and the front, drawn over them.
//
// A chunk record in the working file: 256 x 256 colours (4 bytes each:
// alpha, blue, green, red), then 256 x 256 clip values (16-bit
// little-endian), then 256 x 256 layer bytes; each part column after column
// (x outermost, y inner).

#include "resources/BitmapWrapper.h"

#include <allegro5/allegro.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

struct EngineGlobals;

class Chunk {
public:
    static constexpr int32_t kSize = 256;
    static constexpr int64_t kSquares = int64_t{kSize} * kSize;
    static constexpr int64_t kColourBytes = kSquares * 4;
    static constexpr int64_t kClipBytes = kSquares * 2;
    static constexpr int64_t kLayerBytes = kSquares;
    // What a record must at least hold; a record may carry more, unread.
    static constexpr int64_t kRecordBytes = kColourBytes + kClipBytes + kLayerBytes;
    static constexpr int32_t kStepCount = 11;
    static constexpr uint8_t kFrontBit = 0x80;

    // A colour as its bytes: red, green, blue, alpha.
    using Colour = std::array<uint8_t, 4>;

    // The chunk of slot (column, row); `generation` tells this chunk from
    // any other that ever filled the same slot. The images are made here and
    // filled by the load. The record gives the drawing mode and the deferred
    // task queue, which comes and goes apart from the chunk: it is looked up
    // there whenever the chunk queues or withdraws its steps.
    Chunk(int32_t column, int32_t row, uint64_t generation, EngineGlobals& engine);
    ~Chunk();
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;

    int32_t GetColumn() const noexcept { return column_; }
    int32_t GetRow() const noexcept { return row_; }
    uint64_t GetGeneration() const noexcept { return generation_; }

    // The whole record at once from the file at the offset, then both
    // images. A record cut short leaves the values it lacks as they were.
    void Load(std::FILE* file, int64_t offset);

    // Starts the incremental load at the offset: step 0 next, and the eleven
    // steps queued on the record's deferred task queue. The queued tasks name
    // this chunk by slot and generation, never by address.
    void BeginLoad(int64_t offset);
    // The next step from the file. Nothing once the chunk is loaded (so
    // running the steps again never changes a chunk) or after the last step.
    void LoadStep(std::FILE* file);
    int32_t GetLoadStep() const noexcept { return loadStep_; }
    int64_t GetFileOffset() const noexcept { return fileOffset_; }

    // Both images are built; only then is the chunk drawn.
    bool IsLoaded() const noexcept { return loaded_; }

    // Is square (x, y) blocked? Outside the chunk it says so and answers no.
    bool IsClipped(int32_t x, int32_t y) const;

    // The square's values (inside the chunk only).
    ALLEGRO_COLOR GetColour(int32_t x, int32_t y) const noexcept;
    Colour GetColourBytes(int32_t x, int32_t y) const noexcept { return colours_[Index(x, y)]; }
    uint16_t GetClipValue(int32_t x, int32_t y) const noexcept { return clips_[Index(x, y)]; }
    uint8_t GetLayerByte(int32_t x, int32_t y) const noexcept { return layers_[Index(x, y)]; }

    // The parts of a record, read from bytes that start at column
    // `firstColumn`; only whole values are taken.
    void ReadColours(std::span<const uint8_t> bytes, int32_t firstColumn) noexcept;
    void ReadClipValues(std::span<const uint8_t> bytes, int32_t firstColumn) noexcept;
    void ReadLayerBytes(std::span<const uint8_t> bytes, int32_t firstColumn) noexcept;

    // The ground image holds the squares of the ground layer, the others
    // transparent; the front image holds the front squares, the others
    // transparent, and every blocked square opaque blue. Building the front
    // image completes the load.
    void BuildGroundImage();
    void BuildFrontImage();

    const BitmapWrapper* GetGroundImage() const noexcept { return ground_.get(); }
    const BitmapWrapper* GetFrontImage() const noexcept { return front_.get(); }
    // Onto the current target at (x, y), only once loaded.
    void DrawGroundImage(int32_t x, int32_t y) const;
    void DrawFrontImage(int32_t x, int32_t y) const;

private:
    static size_t Index(int32_t x, int32_t y) noexcept {
        return static_cast<size_t>(x) * kSize + static_cast<size_t>(y);
    }
    template <class PixelOf>
    void BuildImage(const BitmapWrapper* image, PixelOf pixelOf);

    int32_t column_;
    int32_t row_;
    uint64_t generation_;
    EngineGlobals& engine_;
    std::unique_ptr<BitmapWrapper> ground_;
    std::unique_ptr<BitmapWrapper> front_;
    std::vector<Colour> colours_;
    std::vector<uint16_t> clips_;
    std::vector<uint8_t> layers_;
    bool loaded_ = false;
    int64_t fileOffset_ = 0;
    int32_t loadStep_ = 0;
};
