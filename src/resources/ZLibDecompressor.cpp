/*
 * Inflates one zlib stream read from an open file in fixed-size chunks and hands each piece of
 * output to a sink callback; the file-to-file overload builds that sink around fwrite.
 * InflateStream owns the z_stream, so every return path ends a stream that was started, including
 * the early error returns. The sink overload counts total output against the caller's limit and
 * stops with kTooLarge before handing over a piece that would pass it. IsStreamHeader checks the
 * two-byte zlib header without creating a stream.
 */
#include "resources/ZLibDecompressor.h"

#include <zlib.h>

#include <cassert>
#include <vector>

namespace {

// Size of both the input and the output buffer, 0x80000 bytes (512 KiB); the uInt casts in Inflate
// need it to fit that type.
constexpr size_t kChunk = 0x80000;

// A zlib inflate stream that is always ended once it was started.
class InflateStream {
public:
    InflateStream() = default;
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;
    ~InflateStream() {
        // started_ is set only when inflateInit returned Z_OK, so a failed start is never ended.
        if (started_) inflateEnd(&stream_);
    }
    int Start() {
        // The macro passes this build's own stream size: the library refuses
        // a size that does not match its own.
        const int result = inflateInit(&stream_);
        started_ = result == Z_OK;
        return result;
    }
    z_stream& Get() noexcept { return stream_; }

private:
    z_stream stream_{};
    bool started_ = false;
};

}  // namespace

int ZLibDecompressor::Inflate(std::FILE* source, std::FILE* destination) {
    if (destination == nullptr) return Z_ERRNO;
    // A short write, or the stream's error flag, makes the sink return false, which the loop turns
    // into Z_ERRNO. No limit is passed, so kNoLimit applies.
    return Inflate(source, [destination](const unsigned char* bytes, size_t count) {
        return std::fwrite(bytes, 1, count, destination) == count && !std::ferror(destination);
    });
}

int ZLibDecompressor::Inflate(std::FILE* source, const Sink& sink, uint64_t maxOutput) {
    if (source == nullptr) return Z_ERRNO;
    InflateStream inflater;
    int result = inflater.Start();
    if (result != Z_OK) return result;
    z_stream& stream = inflater.Get();
    std::vector<unsigned char> in(kChunk);
    std::vector<unsigned char> out(kChunk);
    uint64_t total = 0;
    do {
        // A short read is normal at end of file, and only ferror marks a failure. A read of zero
        // bytes before Z_STREAM_END leaves the outer loop, and the final return turns that
        // truncation into Z_DATA_ERROR.
        stream.avail_in = static_cast<uInt>(std::fread(in.data(), 1, kChunk, source));
        if (std::ferror(source)) return Z_ERRNO;
        if (stream.avail_in == 0) break;
        stream.next_in = in.data();
        // Inflate is called again on the same input while it fills the whole output buffer,
        // because a full buffer means more output may still be pending.
        do {
            stream.avail_out = static_cast<uInt>(kChunk);
            stream.next_out = out.data();
            result = inflate(&stream, Z_NO_FLUSH);
            // Only a broken stream state gives this; no input can cause it.
            assert(result != Z_STREAM_ERROR);
            if (result == Z_STREAM_ERROR) return result;
            // No preset dictionary is ever supplied, so a stream that asks for one is reported as
            // corrupt.
            if (result == Z_NEED_DICT) result = Z_DATA_ERROR;
            if (result == Z_DATA_ERROR || result == Z_MEM_ERROR) return result;
            const size_t produced = kChunk - stream.avail_out;
            // The check is a subtraction so it cannot overflow: total never exceeds maxOutput. For
            // example, with a limit of 100, total 90 and 20 produced, 20 > 10 gives kTooLarge, and
            // that piece never reaches the sink.
            if (produced > maxOutput - total) return kTooLarge;
            total += produced;
            if (produced > 0 && !sink(out.data(), produced)) return Z_ERRNO;
        } while (stream.avail_out == 0);
    } while (result != Z_STREAM_END);
    return result == Z_STREAM_END ? Z_OK : Z_DATA_ERROR;
}

bool ZLibDecompressor::IsStreamHeader(unsigned char first, unsigned char second) noexcept {
    // The low nibble is the method (deflate is 8) and the high nibble is the window info. The
    // value first*256+second must divide by 31: 0x78 0x9C gives method 8, info 7, and 30876 = 31 ×
    // 996.
    return (first & 0x0F) == Z_DEFLATED && (first >> 4) <= 7 && ((first << 8) | second) % 31 == 0;
}
