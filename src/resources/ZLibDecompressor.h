#pragma once
// The program's one inflater: image archives and chunked map files are single
// zlib streams inflated from one open file into another.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>

class ZLibDecompressor {
public:
    // Receives each piece of inflated output; false means it could not be
    // stored (a write error).
    using Sink = std::function<bool(const unsigned char* bytes, size_t count)>;

    // The result when a stream would inflate to more than the caller's
    // maximum (a zlib bomb, or not the file the caller expects).
    static constexpr int kTooLarge = -7;
    static constexpr uint64_t kNoLimit = std::numeric_limits<uint64_t>::max();

    // Inflates the zlib stream read from `source` into `destination`; both
    // stay open (the caller owns them). Results: 0 the stream ended; -1 a read
    // or write error; -3 corrupt, truncated or dictionary-requiring data;
    // -4 out of memory; otherwise zlib's start-up error.
    static int Inflate(std::FILE* source, std::FILE* destination);
    // The same loop handing the output to a sink, a bounded piece at a time.
    // Output beyond `maxOutput` bytes is never handed over: the inflation
    // stops with kTooLarge as soon as the stream goes past it.
    static int Inflate(std::FILE* source, const Sink& sink, uint64_t maxOutput = kNoLimit);
    // True when the two bytes are a zlib stream's header (RFC 1950: deflate
    // with a window of at most 32 KiB, and a check that is a multiple of 31).
    static bool IsStreamHeader(unsigned char first, unsigned char second) noexcept;
};
