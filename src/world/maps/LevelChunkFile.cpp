#include "world/maps/LevelChunkFile.h"

#include "core/EngineGlobals.h"
#include "core/FileHelpers.h"
#include "resources/DrawingState.h"
#include "resources/ZLibDecompressor.h"
#include "world/view/Camera.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

int32_t ReadInt32(std::span<const uint8_t> bytes, size_t at) noexcept {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    return static_cast<int32_t>(value);
}

// ZLibDecompressor's result for a read or write error (the sink refused).
constexpr int kInflateIoError = -1;


}  // namespace

std::optional<LevelChunkFile::Header> LevelChunkFile::ParseHeader(std::span<const uint8_t> bytes, int64_t fileSize,
                                                                  std::string& problem) {
    if (bytes.size() < kHeaderBytes || fileSize < kHeaderBytes) {
        problem = "the level is shorter than its 22-byte header";
        return std::nullopt;
    }
    const Header header{ReadInt32(bytes, 10), ReadInt32(bytes, 14), ReadInt32(bytes, 18)};
    if (header.recordSize < Chunk::kRecordBytes) {
        problem = "the chunk record size " + std::to_string(header.recordSize) + " is below " +
                  std::to_string(Chunk::kRecordBytes);
        return std::nullopt;
    }
    if (header.chunksAcross < 1 || header.chunksDown < 1) {
        problem = "the grid of " + std::to_string(header.chunksAcross) + " by " +
                  std::to_string(header.chunksDown) + " chunks is empty";
        return std::nullopt;
    }
    // Both counts are below 2^31, so their product fits; the records are
    // compared by division, which cannot overflow.
    const int64_t chunks = int64_t{header.chunksAcross} * header.chunksDown;
    if ((fileSize - kHeaderBytes) / header.recordSize < chunks) {
        problem = "its " + std::to_string(chunks) + " chunk records of " + std::to_string(header.recordSize) +
                  " bytes do not fit in " + std::to_string(fileSize) + " bytes";
        return std::nullopt;
    }
    return header;
}

LevelChunkFile::LevelChunkFile(EngineGlobals& engine, std::string workingFile, int64_t maxWorkingBytes)
    : engine_(engine), workingFile_(std::move(workingFile)), maxWorkingBytes_(maxWorkingBytes) {}

LevelChunkFile::~LevelChunkFile() {
    slots_.clear();
    CloseWorkingFile();
    // Only the file this map wrote: whatever was put at the name since is
    // not ours to remove.
    if (workingIdentity_) RemoveIfSameFile(workingFile_, *workingIdentity_);
}

void LevelChunkFile::CloseWorkingFile() noexcept {
    if (working_ != nullptr) std::fclose(working_);
    working_ = nullptr;
}

int LevelChunkFile::Open(const std::string& path) {
    if (ready_) return -1;
    // Opened for writing as well, as the level must be: a folder then does
    // not open, the null device does and inflates to nothing.
    const FilePtr level = OpenForReading(path, FileAccess::ReadWrite).stream;
    if (level == nullptr) {
        std::fprintf(stderr, "Warning:  Couldn't open level %s, file not found\n", path.c_str());
        return 1;
    }
    levelName_ = path;
    CloseWorkingFile();
    // The level is inflated into a fresh file that replaces the working
    // file's name only once the level has proved sound: a link, a pipe or a
    // folder at that name is never written through or waited on.
    ReplacementFile working(workingFile_);
    std::FILE* out = working.Stream();
    if (out == nullptr) return Fail("the working file " + workingFile_ + " cannot be created");

    int64_t written = 0;
    bool tooLarge = false;
    const int inflated = ZLibDecompressor::Inflate(level.get(), [&](const unsigned char* bytes, size_t count) {
        if (static_cast<int64_t>(count) > maxWorkingBytes_ - written) {
            tooLarge = true;
            return false;
        }
        if (std::fwrite(bytes, 1, count, out) != count) return false;
        written += static_cast<int64_t>(count);
        return true;
    });
    const bool flushed = std::fflush(out) == 0;
    if (tooLarge) return Fail("it inflates to more than " + std::to_string(maxWorkingBytes_) + " bytes");
    if (inflated == kInflateIoError || !flushed) return Fail("it could not be read or inflated into " + workingFile_);
    if (inflated != 0) return Fail("it is not a complete zlib stream");

    uint8_t bytes[kHeaderBytes] = {};
    const size_t got = std::fseek(out, 0, SEEK_SET) == 0 ? std::fread(bytes, 1, sizeof bytes, out) : 0;
    std::string problem;
    const std::optional<Header> header = ParseHeader(std::span<const uint8_t>(bytes, got), written, problem);
    if (!header) return Fail(problem);
    if (!working.Commit()) {
        return Fail(working.ErrorNumber() == EISDIR ? "the working file " + workingFile_ + " is a folder"
                                                     : "the working file " + workingFile_ + " cannot be replaced");
    }
    // The map reads on through the stream it wrote, so a file put at the
    // name later is never read.
    workingIdentity_ = working.Identity();
    working_ = working.TakeStream().release();

    recordSize_ = header->recordSize;
    chunksAcross_ = header->chunksAcross;
    chunksDown_ = header->chunksDown;
    slots_.clear();
    slots_.resize(static_cast<size_t>(chunksAcross_) * static_cast<size_t>(chunksDown_));
    ready_ = true;
    return 0;
}

// A damaged level is refused whole: nothing of it is kept, and its working
// file never took the working file's name (the fresh file is removed).
int LevelChunkFile::Fail(const std::string& what) {
    std::fprintf(stderr, "LevelChunkFile::Open:  Failed, level %s refused: %s\n", levelName_.c_str(), what.c_str());
    CloseWorkingFile();
    recordSize_ = chunksAcross_ = chunksDown_ = 0;
    slots_.clear();
    return 2;
}

LevelChunkFile::Slot* LevelChunkFile::SlotAt(int32_t cx, int32_t cy) noexcept {
    return const_cast<Slot*>(std::as_const(*this).SlotAt(cx, cy));
}

const LevelChunkFile::Slot* LevelChunkFile::SlotAt(int32_t cx, int32_t cy) const noexcept {
    if (cx < 0 || cy < 0 || cx >= chunksAcross_ || cy >= chunksDown_ || slots_.empty()) return nullptr;
    return &slots_[static_cast<size_t>(cx) * static_cast<size_t>(chunksDown_) + static_cast<size_t>(cy)];
}

Chunk* LevelChunkFile::GetChunkInSlot(int32_t cx, int32_t cy) const noexcept {
    const Slot* slot = SlotAt(cx, cy);
    return slot != nullptr ? slot->chunk.get() : nullptr;
}

bool LevelChunkFile::IsSlotActive(int32_t cx, int32_t cy) const noexcept {
    const Slot* slot = SlotAt(cx, cy);
    return slot != nullptr && slot->active;
}

int32_t LevelChunkFile::CountChunks() const noexcept {
    return static_cast<int32_t>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.chunk != nullptr; }));
}

Chunk* LevelChunkFile::GetChunkAt(int32_t x, int32_t y) const noexcept {
    // Arithmetic shifts: a negative point lies outside the grid.
    return GetChunkInSlot(x >> 8, y >> 8);
}

bool LevelChunkFile::QueryPoint(int32_t x, int32_t y) const {
    if (ready_ && SlotAt(x >> 8, y >> 8) == nullptr) return true;
    const Chunk* chunk = GetChunkAt(x, y);
    return chunk != nullptr && chunk->IsClipped(x & (Chunk::kSize - 1), y & (Chunk::kSize - 1));
}

int LevelChunkFile::LoadChunk(Chunk* chunk, int32_t cx, int32_t cy) {
    if (chunk == nullptr) {
        std::fprintf(stderr, "LoadChunk:  Failed, passed invalid Chunk to read into\n");
        return 1;
    }
    if (!ready_ || working_ == nullptr) {
        std::fprintf(stderr, "LoadChunk:  Failed, file is not ready yet\n");
        return 2;
    }
    if (SlotAt(cx, cy) == nullptr) {
        std::fprintf(stderr, "LoadChunk:  Failed, position out of range\n");
        return 3;
    }
    chunk->Load(working_, RecordOffset(cx, cy));
    return 0;
}

void LevelChunkFile::SetActiveArea(int32_t cx, int32_t cy) {
    // The window keeps its size at the edges: its centre stays two chunks
    // inside the grid (a grid of five or fewer is active whole).
    const int32_t centreX = std::min(std::max(cx, kWindowRadius), chunksAcross_ - kWindowRadius - 1);
    const int32_t centreY = std::min(std::max(cy, kWindowRadius), chunksDown_ - kWindowRadius - 1);
    const int32_t firstX = std::max(centreX - kWindowRadius, 0);
    const int32_t lastX = std::min(centreX + kWindowRadius, chunksAcross_ - 1);
    const int32_t firstY = std::max(centreY - kWindowRadius, 0);
    const int32_t lastY = std::min(centreY + kWindowRadius, chunksDown_ - 1);
    for (int32_t i = 0; i < chunksAcross_; ++i) {
        for (int32_t j = 0; j < chunksDown_; ++j) {
            SlotAt(i, j)->active = i >= firstX && i <= lastX && j >= firstY && j <= lastY;
        }
    }
}

void LevelChunkFile::UpdateChunks() {
    for (int32_t i = 0; i < chunksAcross_; ++i) {
        for (int32_t j = 0; j < chunksDown_; ++j) {
            Slot& slot = *SlotAt(i, j);
            if (!slot.active && slot.chunk != nullptr) {
                slot.chunk.reset();
            } else if (slot.active && slot.chunk == nullptr) {
                // The steps are queued, and the chunk is read whole at once
                // as well, so that it is complete and drawn this tick.
                // The record's counter tells every chunk ever made from every
                // other, across levels too.
                slot.chunk = std::make_unique<Chunk>(i, j, ++engine_.chunkGeneration, engine_);
                slot.chunk->BeginLoad(RecordOffset(i, j));
                LoadChunk(slot.chunk.get(), i, j);
            }
        }
    }
}

void LevelChunkFile::RunLoadStep(int32_t cx, int32_t cy, uint64_t generation) {
    Chunk* chunk = GetChunkInSlot(cx, cy);
    if (chunk == nullptr || chunk->GetGeneration() != generation) {
        ReportGoneChunkPart();
        return;
    }
    chunk->LoadStep(working_);
}

// Chunks wholly outside the camera's view are skipped: they would draw
// nothing.
template <class DrawOne>
void LevelChunkFile::DrawChunks(const Camera& camera, DrawOne drawOne) const {
    for (int32_t i = 0; i < chunksAcross_; ++i) {
        const int64_t x = int64_t{i} * Chunk::kSize - camera.GetLeft();
        if (x + Chunk::kSize <= 0 || x >= camera.GetWidth()) continue;
        for (int32_t j = 0; j < chunksDown_; ++j) {
            const int64_t y = int64_t{j} * Chunk::kSize - camera.GetTop();
            if (y + Chunk::kSize <= 0 || y >= camera.GetHeight()) continue;
            const Chunk* chunk = GetChunkInSlot(i, j);
            if (chunk != nullptr) drawOne(*chunk, static_cast<int32_t>(x), static_cast<int32_t>(y));
        }
    }
}

void LevelChunkFile::DrawGround(const Camera& camera) const {
    DrawChunks(camera, [](const Chunk& chunk, int32_t x, int32_t y) { chunk.DrawGroundImage(x, y); });
}

void LevelChunkFile::DrawFront(const Camera& camera) const {
    DrawChunks(camera, [](const Chunk& chunk, int32_t x, int32_t y) { chunk.DrawFrontImage(x, y); });
}

void LevelChunkFile::DrawLayer(BitmapWrapper* target, const Camera& camera, int32_t layer) {
    if (target != nullptr) target->SetAsTarget();
    const HeldDrawing held;
    if (layer == 0) {
        DrawGround(camera);
    } else if (layer == 1) {
        DrawFront(camera);
    }
}

void ReportGoneChunkPart() { std::fprintf(stderr, "Load Chunk Part:  Failed, invalid Chunk Address\n"); }
