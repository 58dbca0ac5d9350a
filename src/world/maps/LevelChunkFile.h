#pragma once
// A chunked map: a large pre-drawn level cut into chunks of 256 by 256 world
// units (see Chunk.h). The level file ".plf" is one zlib stream; opening it
// inflates the whole level once into the working file "ActiveChunks.pcf" in
// the current directory, which stays open while the map lives and is read a
// chunk at a time. Only the chunks in a window of 5 by 5 around the player are
// kept: each tick the window follows the player, chunks that leave it are
// deleted and chunks that enter it are read.
//
// The working file: 10 header bytes, then int32 R (the size of a chunk
// record), X (chunks across) and Y (chunks down), little-endian, then the
// records from offset 22: chunk (cx, cy) at 22 + R * (cx * Y + cy). Chunk
// (cx, cy) covers world x from 256 cx to 256 cx + 255 and y likewise.

#include "core/FileHelpers.h"
#include "world/maps/Chunk.h"
#include "world/maps/GameMap.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class LevelChunkFile final : public GameMap {
public:
    static constexpr const char* kWorkingFileName = "ActiveChunks.pcf";
    static constexpr int64_t kHeaderBytes = 22;
    // The window of chunks kept around the player, in each direction.
    static constexpr int32_t kWindowRadius = 2;
    // The largest level inflated: 1 GiB, about 2,300 chunks. A larger or
    // endless stream is refused instead of filling the disk.
    static constexpr int64_t kMaxWorkingFileBytes = int64_t{1} << 30;

    struct Header {
        int32_t recordSize = 0;
        int32_t chunksAcross = 0;
        int32_t chunksDown = 0;
    };
    // Reads the header from the first bytes of a working file of `fileSize`
    // bytes. A header whose record size is below a chunk record, whose grid is
    // empty, or whose records do not fit in the file is refused, with the
    // reason in `problem`.
    static std::optional<Header> ParseHeader(std::span<const uint8_t> bytes, int64_t fileSize,
                                             std::string& problem);

    // The working file is "ActiveChunks.pcf" in the current directory unless
    // another path is given; a level inflating to more than `maxWorkingBytes`
    // is refused. The record numbers the chunks and is handed to each (see
    // Chunk.h).
    explicit LevelChunkFile(EngineGlobals& engine, std::string workingFile = kWorkingFileName,
                            int64_t maxWorkingBytes = kMaxWorkingFileBytes);
    // Closes the working file, removes it when its name still holds it, and
    // deletes every chunk.
    ~LevelChunkFile() override;
    LevelChunkFile(const LevelChunkFile&) = delete;
    LevelChunkFile& operator=(const LevelChunkFile&) = delete;

    // Opens the level: 0 on success, -1 when already open, a positive number
    // after the failure line. A level that is missing, not writable, not a
    // complete zlib stream or whose header is damaged, or a folder standing
    // at the working file's name, leaves the file not ready (no chunk is ever
    // read then). The level is inflated into a fresh file renamed over the
    // working file's name (see core/FileHelpers.h), which the map goes on
    // reading through the stream it wrote.
    int Open(const std::string& path);
    bool IsReady() const noexcept { return ready_; }
    const std::string& GetLevelName() const noexcept { return levelName_; }
    const std::string& GetWorkingFileName() const noexcept { return workingFile_; }
    std::FILE* GetWorkingFile() const noexcept { return working_; }

    int32_t GetRecordSize() const noexcept { return recordSize_; }
    int32_t GetChunksAcross() const noexcept { return chunksAcross_; }
    int32_t GetChunksDown() const noexcept { return chunksDown_; }
    // Where the record of slot (cx, cy) starts in the working file, in 64
    // bits: large grids pass 2^32.
    int64_t RecordOffset(int32_t cx, int32_t cy) const noexcept {
        return RecordOffsetOf(recordSize_, chunksDown_, cx, cy);
    }
    static int64_t RecordOffsetOf(int32_t recordSize, int32_t chunksDown, int32_t cx, int32_t cy) noexcept {
        return kHeaderBytes + int64_t{recordSize} * (int64_t{cx} * chunksDown + cy);
    }

    // The chunk holding world point (x, y); null outside the grid or where no
    // chunk is kept.
    Chunk* GetChunkAt(int32_t x, int32_t y) const noexcept;
    Chunk* GetChunkInSlot(int32_t cx, int32_t cy) const noexcept;
    bool IsSlotActive(int32_t cx, int32_t cy) const noexcept;
    int32_t CountChunks() const noexcept;

    // The collision query: blocked where the chunk's clip value is not 0.
    // Inside the grid a point without a chunk is free; outside the grid of an
    // open level everything is blocked, so nothing walks off the map's edge.
    bool QueryPoint(int32_t x, int32_t y) const;

    // Reads the record of slot (cx, cy) into the chunk; non-zero after the
    // failure line.
    int LoadChunk(Chunk* chunk, int32_t cx, int32_t cy);

    // The streaming: the window of 5 by 5 slots around chunk (cx, cy), kept
    // inside the grid, becomes the active slots; UpdateChunks then deletes
    // the chunks of inactive slots and reads a chunk into every active slot
    // that has none.
    void SetActiveArea(int32_t cx, int32_t cy);
    void UpdateChunks();

    // One queued step of the incremental load of the chunk in slot (cx, cy),
    // when that slot still holds the chunk of that generation; else the
    // failure line and nothing.
    void RunLoadStep(int32_t cx, int32_t cy, uint64_t generation);

    // Every loaded chunk's ground or front image onto the current target,
    // relative to the camera.
    void DrawGround(const Camera& camera) const;
    void DrawFront(const Camera& camera) const;

    // As a map kind.
    Kind GetKind() const noexcept override { return Kind::Chunked; }
    bool IsBlockedAt(int32_t x, int32_t y, int32_t) const override { return QueryPoint(x, y); }
    bool HasFrontLayer() const noexcept override { return true; }
    void DrawLayer(BitmapWrapper* target, const Camera& camera, int32_t layer) override;
    // Moves the window with the player and moves the player on the flat map.
    void Tick(EngineGlobals& g) override;

private:
    struct Slot {
        std::unique_ptr<Chunk> chunk;
        bool active = false;
    };
    int Fail(const std::string& what);
    Slot* SlotAt(int32_t cx, int32_t cy) noexcept;
    const Slot* SlotAt(int32_t cx, int32_t cy) const noexcept;
    template <class DrawOne>
    void DrawChunks(const Camera& camera, DrawOne drawOne) const;
    void CloseWorkingFile() noexcept;

    EngineGlobals& engine_;
    std::string workingFile_;
    int64_t maxWorkingBytes_;
    std::string levelName_;
    bool ready_ = false;
    // The working file this map put in place, removed with the map.
    std::optional<FileIdentity> workingIdentity_;
    int32_t recordSize_ = 0;
    int32_t chunksAcross_ = 0;
    int32_t chunksDown_ = 0;
    // X columns of Y slots: slot (cx, cy) is slots_[cx * Y + cy].
    std::vector<Slot> slots_;
    std::FILE* working_ = nullptr;
};

// One step of a chunk's incremental load, as the deferred task runs it: the
// slot's column and row and the chunk's generation. It reaches the chunk
// through the record's map manager's current chunked map.
// (LevelChunkFileTick.cpp, with the map's tick.)
void LoadChunkPartTask(EngineGlobals& engine, int32_t column, int32_t row, uint64_t generation);
// The line of a load step whose chunk is gone.
void ReportGoneChunkPart();
