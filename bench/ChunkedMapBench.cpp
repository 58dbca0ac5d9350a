// The chunked maps' two costs that a player could feel, against their
// budgets, measured on a 10 by 10 level (46 MB unpacked) written with the
// level writer when the run starts:
//
// - BM_ChunkColumnCrossing: the tick in which the player crosses into a new
//   chunk column: five chunks deleted, five read from the working file and
//   both images built for each. Counter "vs_tick_budget": its time over the
//   16.7 ms of one tick (below 1: no tick is dropped while streaming).
// - BM_ChunkedLevelOpen: opening the level (inflating it into the working
//   file and reading the header) against zlib's own inflate of the same file
//   in the same iteration, into memory ("vs_inflate_memory") and, as zlib's
//   example program does, into a file ("vs_inflate_file").
//
// Run under a display (xvfb-run) to measure video bitmaps; without one the
// figures are for memory bitmaps.

#include "core/EngineGlobals.h"
#include "plfwriter/PlfWriter.h"
#include "world/maps/LevelChunkFile.h"

#include <allegro5/allegro.h>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr double kTickSeconds = 1.0 / 60.0;
constexpr int32_t kSide = 10;

// A meadow of 80 by 80 cells: grass and flowers, a winding river, two paths
// and scattered trees, so the level packs about as well as a drawn one.
std::string MeadowDescription() {
    constexpr int kCells = kSide * 8;
    std::string text = "size 10 10\ncell 32\nseed 3\nkind . grass\nkind , flowers\nkind ~ water\n"
                       "kind = path\nkind T tree\nmap\n";
    uint32_t dice = 12345;
    auto roll = [&dice](uint32_t range) {
        dice = dice * 1103515245u + 12345u;
        return (dice >> 16) % range;
    };
    for (int y = 0; y < kCells; ++y) {
        const double river = 40 + 12 * std::sin(y / 9.0);
        for (int x = 0; x < kCells; ++x) {
            char c = ((x / 10 + y / 10) % 3 == 0) ? ',' : '.';
            if (y == 30 || y == 31 || x == 20 || x == 21) c = '=';
            if (std::abs(x - river) < 2.0) c = '~';
            if (c != '~' && c != '=' && roll(9) == 0) c = 'T';
            text += c;
        }
        text += '\n';
    }
    return text;
}

struct Level {
    Level() {
        al_install_system(ALLEGRO_VERSION_INT, nullptr);
        if (al_get_current_display() == nullptr) display = al_create_display(800, 600);
        if (al_get_current_display() == nullptr) {
            std::fprintf(stderr, "No display: measuring memory bitmaps\n");
            al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
        }
        char pattern[] = "/tmp/vantrel-bench-plf-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        folder = pattern;
        path = (folder / "Meadow.plf").string();
        working = (folder / "ActiveChunks.pcf").string();
        plf::Level level;
        if (!plf::ParseDescription(MeadowDescription(), level).empty()) std::abort();
        if (!plf::WriteLevelFile(path, level).empty()) std::abort();
        inflatedSize = static_cast<uLongf>(LevelChunkFile::kHeaderBytes + int64_t{kSide} * kSide * plf::kMinRecordSize);
    }
    ~Level() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        if (display != nullptr) al_destroy_display(display);
    }

    ALLEGRO_DISPLAY* display = nullptr;
    fs::path folder;
    std::string path;
    std::string working;
    uLongf inflatedSize = 0;
};

Level& TheLevel() {
    static Level level;
    return level;
}

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// zlib alone: the file read and inflated into memory.
double InflateToMemorySeconds(const Level& level) {
    const auto start = Clock::now();
    std::vector<unsigned char> packed(static_cast<size_t>(fs::file_size(level.path)));
    const FilePtr in(std::fopen(level.path.c_str(), "rb"), &std::fclose);
    if (!in || std::fread(packed.data(), 1, packed.size(), in.get()) != packed.size()) std::abort();
    std::unique_ptr<unsigned char[]> out(new unsigned char[level.inflatedSize]);
    uLongf size = level.inflatedSize;
    if (uncompress(out.get(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK) std::abort();
    benchmark::DoNotOptimize(out.get());
    return Since(start);
}

// zlib's example program: inflate from one file into another, 256 KiB at a
// time.
double InflateToFileSeconds(const Level& level) {
    const auto start = Clock::now();
    const FilePtr in(std::fopen(level.path.c_str(), "rb"), &std::fclose);
    const std::string target = level.working + ".zpipe";
    FilePtr out(std::fopen(target.c_str(), "wb"), &std::fclose);
    z_stream stream{};
    if (!in || !out || inflateInit(&stream) != Z_OK) std::abort();
    std::vector<unsigned char> input(1 << 18), output(1 << 18);
    int result = Z_OK;
    do {
        stream.avail_in = static_cast<uInt>(std::fread(input.data(), 1, input.size(), in.get()));
        if (stream.avail_in == 0) break;
        stream.next_in = input.data();
        do {
            stream.avail_out = static_cast<uInt>(output.size());
            stream.next_out = output.data();
            result = inflate(&stream, Z_NO_FLUSH);
            const size_t have = output.size() - stream.avail_out;
            if (std::fwrite(output.data(), 1, have, out.get()) != have) std::abort();
        } while (stream.avail_out == 0);
    } while (result != Z_STREAM_END);
    inflateEnd(&stream);
    out.reset();
    const double seconds = Since(start);
    fs::remove(target);
    return seconds;
}

void BM_ChunkedLevelOpen(benchmark::State& state) {
    const Level& level = TheLevel();
    double openSeconds = 0, memorySeconds = 0, fileSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        memorySeconds += InflateToMemorySeconds(level);
        fileSeconds += InflateToFileSeconds(level);
        state.ResumeTiming();
        const auto start = Clock::now();
        auto file = std::make_unique<LevelChunkFile>(*EngineGlobals::Instance(), level.working);
        if (file->Open(level.path) != 0) state.SkipWithError("the level did not open");
        openSeconds += Since(start);
        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
    state.counters["vs_inflate_memory"] = openSeconds / memorySeconds;
    state.counters["vs_inflate_file"] = openSeconds / fileSeconds;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(level.inflatedSize));
}
BENCHMARK(BM_ChunkedLevelOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ChunkColumnCrossing(benchmark::State& state) {
    const Level& level = TheLevel();
    LevelChunkFile file(*EngineGlobals::Instance(), level.working);
    if (file.Open(level.path) != 0) {
        state.SkipWithError("the level did not open");
        return;
    }
    file.SetActiveArea(4, 4);
    file.UpdateChunks();
    // Back and forth between columns 4 and 5: every tick is a crossing.
    int32_t column = 5;
    double total = 0, worst = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        file.SetActiveArea(column, 4);
        file.UpdateChunks();
        const double seconds = Since(start);
        total += seconds;
        worst = std::max(worst, seconds);
        column = column == 5 ? 4 : 5;
    }
    state.counters["vs_tick_budget"] = total / static_cast<double>(state.iterations()) / kTickSeconds;
    state.counters["worst_vs_tick_budget"] = worst / kTickSeconds;
}
BENCHMARK(BM_ChunkColumnCrossing)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
