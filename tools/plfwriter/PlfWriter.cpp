/*
 * Turns a Level into the chunked map format: a 10-byte tag and three little-endian int32s (record
 * size, chunks across, chunks down), then one record per chunk with cx outer and cy inner, all
 * deflated by zlib. Each record stores its squares with x outer and y inner. It holds first four
 * colour bytes per square in a, b, g, r order, then two clip bytes low byte first, then one layer
 * byte, zero-padded up to recordSize. WriteLevelFile streams the records through one Deflater
 * straight to disk, while BuildWorkingFile and Compress build the same bytes in memory.
 * FromPictures makes a Level whose square function reads three same-sized images.
 */
#include "plfwriter/PlfWriter.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

namespace plf {

namespace {

// Writes the value low byte first.
void AppendInt32(std::vector<uint8_t>& out, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

// A deflate stream that is always ended.
class Deflater {
public:
    // ok_ records whether deflateInit succeeded; the destructor ends the stream only in that case.
    explicit Deflater(int compressionLevel) { ok_ = deflateInit(&stream_, compressionLevel) == Z_OK; }
    ~Deflater() {
        if (ok_) deflateEnd(&stream_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    bool Ok() const noexcept { return ok_; }

    // Feeds the bytes (all of them, and the end of the stream when `finish`)
    // and hands every piece of output to the sink.
    template <class Sink>
    bool Feed(std::span<const uint8_t> bytes, bool finish, Sink sink) {
        // zlib's input pointer is non-const, but deflate only reads through it.
        stream_.next_in = const_cast<Bytef*>(bytes.data());
        stream_.avail_in = static_cast<uInt>(bytes.size());
        uint8_t out[1 << 16];
        int result = Z_OK;
        do {
            stream_.next_out = out;
            stream_.avail_out = sizeof out;
            result = deflate(&stream_, finish ? Z_FINISH : Z_NO_FLUSH);
            if (result == Z_STREAM_ERROR) return false;
            if (!sink(out, sizeof out - stream_.avail_out)) return false;
        } while (stream_.avail_out == 0 || (finish && result != Z_STREAM_END));
        return true;
    }

private:
    z_stream stream_{};
    bool ok_ = false;
};

bool IsBlack(sif::Colour c) { return c.r == 0 && c.g == 0 && c.b == 0; }

}  // namespace

std::vector<uint8_t> EncodeHeader(int32_t recordSize, int32_t chunksAcross, int32_t chunksDown) {
    std::vector<uint8_t> out(kHeaderText, kHeaderText + 10);
    AppendInt32(out, recordSize);
    AppendInt32(out, chunksAcross);
    AppendInt32(out, chunksDown);
    return out;
}

void AppendRecord(const Level& level, int32_t cx, int32_t cy, std::vector<uint8_t>& out) {
    const size_t start = out.size();
    // Squares stay default-constructed when the level has no square function.
    std::vector<Square> squares(static_cast<size_t>(kSquaresPerChunk));
    if (level.square) {
        for (int32_t x = 0; x < kChunkSide; ++x) {
            for (int32_t y = 0; y < kChunkSide; ++y) {
                squares[static_cast<size_t>(x * kChunkSide + y)] =
                    level.square(cx * kChunkSide + x, cy * kChunkSide + y);
            }
        }
    }
    for (const Square& s : squares) out.insert(out.end(), {s.a, s.b, s.g, s.r});
    for (const Square& s : squares) out.insert(out.end(), {static_cast<uint8_t>(s.clip), static_cast<uint8_t>(s.clip >> 8)});
    for (const Square& s : squares) out.push_back(s.layer);
    const size_t written = out.size() - start;
    // Pads short records with zeros up to level.recordSize.
    if (level.recordSize > 0 && written < static_cast<size_t>(level.recordSize)) {
        out.resize(start + static_cast<size_t>(level.recordSize), 0);
    }
}

// The uncompressed file, built entirely in memory.
std::vector<uint8_t> BuildWorkingFile(const Level& level) {
    std::vector<uint8_t> out = EncodeHeader(level.recordSize, level.chunksAcross, level.chunksDown);
    for (int32_t cx = 0; cx < level.chunksAcross; ++cx) {
        for (int32_t cy = 0; cy < level.chunksDown; ++cy) AppendRecord(level, cx, cy, out);
    }
    return out;
}

std::vector<uint8_t> Compress(std::span<const uint8_t> bytes, int compressionLevel) {
    std::vector<uint8_t> out;
    Deflater deflater(compressionLevel);
    // Returns an empty vector when zlib cannot start.
    if (!deflater.Ok()) return out;
    deflater.Feed(bytes, true, [&out](const uint8_t* piece, size_t count) {
        out.insert(out.end(), piece, piece + count);
        return true;
    });
    return out;
}

std::string WriteLevelFile(const std::string& path, const Level& level, int compressionLevel) {
    // The unique_ptr closes the file on every return path.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (file == nullptr) return "cannot write " + path;
    Deflater deflater(compressionLevel);
    if (!deflater.Ok()) return "zlib cannot start";
    auto sink = [&file](const uint8_t* piece, size_t count) {
        return std::fwrite(piece, 1, count, file.get()) == count;
    };
    bool ok = deflater.Feed(EncodeHeader(level.recordSize, level.chunksAcross, level.chunksDown), false, sink);
    std::vector<uint8_t> record;
    for (int32_t cx = 0; ok && cx < level.chunksAcross; ++cx) {
        for (int32_t cy = 0; ok && cy < level.chunksDown; ++cy) {
            record.clear();
            AppendRecord(level, cx, cy, record);
            ok = deflater.Feed(record, false, sink);
        }
    }
    // An empty final feed with finish set flushes the rest and ends the stream.
    ok = ok && deflater.Feed({}, true, sink);
    if (!ok) return "cannot write " + path;
    return "";
}

std::string FromPictures(const sif::Image& colours, const sif::Image& collision, const sif::Image& layers,
                         Level& level) {
    if (colours.width == 0 || colours.height == 0) return "the colour picture is empty";
    for (const sif::Image* other : {&collision, &layers}) {
        if (other->width != colours.width || other->height != colours.height) {
            return "the three pictures differ in size";
        }
    }
    // Copies the three images into one shared array, so every copy of the square function reads
    // the same data.
    const auto shared = std::make_shared<const std::array<sif::Image, 3>>(std::array<sif::Image, 3>{colours, collision, layers});
    level.chunksAcross = static_cast<int32_t>((colours.width + kChunkSide - 1) / kChunkSide);
    level.chunksDown = static_cast<int32_t>((colours.height + kChunkSide - 1) / kChunkSide);
    level.recordSize = kMinRecordSize;
    level.square = [shared](int32_t x, int32_t y) {
        const auto& [colour, clip, layer] = *shared;
        Square s;
        // Points beyond the pictures in the last row or column of chunks get a default Square.
        if (x < 0 || y < 0 || static_cast<uint32_t>(x) >= colour.width || static_cast<uint32_t>(y) >= colour.height) {
            return s;
        }
        const auto ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
        const sif::Colour c = colour.At(ux, uy);
        s.r = c.r;
        s.g = c.g;
        s.b = c.b;
        s.a = c.a;
        // Any non-black pixel in the collision picture blocks, whatever its alpha, and any
        // non-black pixel in the layers picture moves the square to the front layer.
        s.clip = IsBlack(clip.At(ux, uy)) ? 0 : 1;
        s.layer = IsBlack(layer.At(ux, uy)) ? 0 : kFrontLayer;
        return s;
    };
    return "";
}

}  // namespace plf
