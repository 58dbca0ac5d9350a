#include "world/maps/Chunk.h"

#include "core/DeferredTaskQueue.h"
#include "core/EngineGlobals.h"
#include "world/maps/LevelChunkFile.h"

#include <sys/types.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kStepColumns = 64;  // columns per colour or layer step
constexpr int64_t kColourStepBytes = int64_t{kStepColumns} * Chunk::kSize * 4;
constexpr int64_t kLayerStepBytes = int64_t{kStepColumns} * Chunk::kSize;
constexpr Chunk::Colour kTransparent{0, 0, 0, 0};
// Blocked squares show on the front image in this colour.
constexpr Chunk::Colour kBlockedBlue{0, 0, 255, 255};
// What a queued load step records as its cost; the queue measures instead.
constexpr float kStepCost = 0.001f;

// Up to `count` bytes of the file from the offset: fewer when the file ends
// first, none when the offset cannot be reached.
std::vector<uint8_t> ReadBytesAt(std::FILE* file, int64_t offset, int64_t count) {
    std::vector<uint8_t> bytes;
    if (file == nullptr || offset < 0 || fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) return bytes;
    bytes.resize(static_cast<size_t>(count));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    return bytes;
}

// The part of the bytes from `start` on, at most `length` long.
std::span<const uint8_t> Part(std::span<const uint8_t> bytes, int64_t start, int64_t length) {
    if (start >= static_cast<int64_t>(bytes.size())) return {};
    const size_t begin = static_cast<size_t>(start);
    return bytes.subspan(begin, std::min(bytes.size() - begin, static_cast<size_t>(length)));
}

std::unique_ptr<BitmapWrapper> MakeImage(const bool& openGLMode) {
    if (!al_is_system_installed()) return nullptr;
    return BitmapWrapper::Create(Chunk::kSize, Chunk::kSize, &openGLMode);
}

// A queued load step: the slot (column in the high half, row in the low
// one), the chunk's generation and the record whose map manager holds it.
static_assert(sizeof(intptr_t) >= 8, "a task argument holds a column and a row");

intptr_t SlotArgument(int32_t column, int32_t row) noexcept {
    return static_cast<intptr_t>((static_cast<uint64_t>(static_cast<uint32_t>(column)) << 32) |
                                 static_cast<uint32_t>(row));
}

void RunQueuedLoadStep(intptr_t slot, intptr_t generation, intptr_t engine) {
    const auto bits = static_cast<uint64_t>(slot);
    LoadChunkPartTask(*reinterpret_cast<EngineGlobals*>(engine), static_cast<int32_t>(static_cast<uint32_t>(bits >> 32)),
                      static_cast<int32_t>(static_cast<uint32_t>(bits)), static_cast<uint64_t>(generation));
}

// How many whole values of `size` bytes fit, limited to the squares from the
// first column to the chunk's end.
size_t WholeValues(std::span<const uint8_t> bytes, size_t size, int32_t firstColumn) {
    if (firstColumn < 0 || firstColumn >= Chunk::kSize) return 0;
    const size_t room = static_cast<size_t>(Chunk::kSize - firstColumn) * Chunk::kSize;
    return std::min(bytes.size() / size, room);
}

}  // namespace

Chunk::Chunk(int32_t column, int32_t row, uint64_t generation, EngineGlobals& engine)
    : column_(column),
      row_(row),
      generation_(generation),
      engine_(engine),
      ground_(MakeImage(engine.openGLMode)),
      front_(MakeImage(engine.openGLMode)),
      colours_(static_cast<size_t>(kSquares), kTransparent),
      clips_(static_cast<size_t>(kSquares), 0),
      layers_(static_cast<size_t>(kSquares), 0) {}

Chunk::~Chunk() {
    // Queued steps of this chunk would find it gone anyway; taking them off
    // the queue keeps the queue from filling up with them.
    if (DeferredTaskQueue* queue = engine_.taskQueue) queue->RemoveTasksOf(this);
}

void Chunk::Load(std::FILE* file, int64_t offset) {
    const std::vector<uint8_t> record = ReadBytesAt(file, offset, kRecordBytes);
    ReadColours(Part(record, 0, kColourBytes), 0);
    ReadClipValues(Part(record, kColourBytes, kClipBytes), 0);
    ReadLayerBytes(Part(record, kColourBytes + kClipBytes, kLayerBytes), 0);
    BuildGroundImage();
    BuildFrontImage();
}

void Chunk::BeginLoad(int64_t offset) {
    fileOffset_ = offset;
    loadStep_ = 0;
    DeferredTaskQueue* queue = engine_.taskQueue;
    if (queue == nullptr) return;
    for (int32_t step = 0; step < kStepCount; ++step) {
        queue->Add(kStepCost, RunQueuedLoadStep, SlotArgument(column_, row_), static_cast<intptr_t>(generation_),
                   reinterpret_cast<intptr_t>(&engine_), this);
    }
}

void Chunk::LoadStep(std::FILE* file) {
    if (loaded_ || loadStep_ >= kStepCount || file == nullptr) return;
    const int32_t step = loadStep_;
    if (step < 4) {
        ReadColours(ReadBytesAt(file, fileOffset_, kColourStepBytes), step * kStepColumns);
        fileOffset_ += kColourStepBytes;
    } else if (step == 4) {
        ReadClipValues(ReadBytesAt(file, fileOffset_, kClipBytes), 0);
        fileOffset_ += kClipBytes;
    } else if (step < 9) {
        ReadLayerBytes(ReadBytesAt(file, fileOffset_, kLayerStepBytes), (step - 5) * kStepColumns);
        fileOffset_ += kLayerStepBytes;
    } else if (step == 9) {
        BuildGroundImage();
    } else {
        BuildFrontImage();
    }
    ++loadStep_;
}

void Chunk::ReadColours(std::span<const uint8_t> bytes, int32_t firstColumn) noexcept {
    const size_t count = WholeValues(bytes, 4, firstColumn);
    Colour* out = colours_.data() + Index(firstColumn, 0);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* in = bytes.data() + 4 * i;
        // Stored as alpha, blue, green, red.
        out[i] = Colour{in[3], in[2], in[1], in[0]};
    }
}

void Chunk::ReadClipValues(std::span<const uint8_t> bytes, int32_t firstColumn) noexcept {
    const size_t count = WholeValues(bytes, 2, firstColumn);
    uint16_t* out = clips_.data() + Index(firstColumn, 0);
    for (size_t i = 0; i < count; ++i) {
        out[i] = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
}

void Chunk::ReadLayerBytes(std::span<const uint8_t> bytes, int32_t firstColumn) noexcept {
    const size_t count = WholeValues(bytes, 1, firstColumn);
    std::copy_n(bytes.data(), count, layers_.data() + Index(firstColumn, 0));
}

// Every pixel is written, in a byte order the lock converts from when the
// bitmap keeps another: a write-only lock leaves the pixels it is not given
// undefined.
template <class PixelOf>
void Chunk::BuildImage(const BitmapWrapper* image, PixelOf pixelOf) {
    if (image == nullptr) return;
    ALLEGRO_LOCKED_REGION* region = image->Lock(ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
    if (region == nullptr) return;
    auto* base = static_cast<uint8_t*>(region->data);
    for (int32_t y = 0; y < kSize; ++y) {
        uint8_t* row = base + static_cast<ptrdiff_t>(y) * region->pitch;
        for (int32_t x = 0; x < kSize; ++x) {
            const Colour pixel = pixelOf(Index(x, y));
            std::memcpy(row + 4 * x, pixel.data(), 4);
        }
    }
    image->Unlock();
}

void Chunk::BuildGroundImage() {
    // Front squares are transparent here, so nothing undefined shows under
    // the front image.
    BuildImage(ground_.get(), [this](size_t i) { return (layers_[i] & kFrontBit) == 0 ? colours_[i] : kTransparent; });
}

void Chunk::BuildFrontImage() {
    BuildImage(front_.get(), [this](size_t i) {
        if (clips_[i] != 0) return kBlockedBlue;
        return (layers_[i] & kFrontBit) != 0 ? colours_[i] : kTransparent;
    });
    loaded_ = true;
}

bool Chunk::IsClipped(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= kSize || y >= kSize) {
        std::fprintf(stderr, "Clip was out of the Chunk's range\n");
        return false;
    }
    return clips_[Index(x, y)] != 0;
}

ALLEGRO_COLOR Chunk::GetColour(int32_t x, int32_t y) const noexcept {
    const Colour& c = colours_[Index(x, y)];
    return al_map_rgba(c[0], c[1], c[2], c[3]);
}

void Chunk::DrawGroundImage(int32_t x, int32_t y) const {
    if (loaded_ && ground_ != nullptr) ground_->DrawDefault(x, y);
}

void Chunk::DrawFrontImage(int32_t x, int32_t y) const {
    if (loaded_ && front_ != nullptr) front_->DrawDefault(x, y);
}
