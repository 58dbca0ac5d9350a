#pragma once
// The program's one inflater: image archives and chunked map files are single
// zlib streams inflated from one open file into another.

#include <cstddef>
#include <cstdio>
#include <functional>

class ZLibDecompressor {
public:
    // Receives each piece of inflated output; false means it could not be
    // stored (a write error).
    using Sink = std::function<bool(const unsigned char* bytes, size_t count)>;

    // Inflates the zlib stream read from `source` into `destination`; both
    // stay open (the caller owns them). Results: 0 the stream ended; -1 a read
    // or write error; -3 corrupt, truncated or dictionary-requiring data;
    // -4 out of memory; otherwise zlib's start-up error.
    static int Inflate(std::FILE* source, std::FILE* destination);
    // The same loop handing the output to a sink.
    static int Inflate(std::FILE* source, const Sink& sink);
};
