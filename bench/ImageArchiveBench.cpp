// The image archive reader against zlib alone: opening a 16 MB compressed
// archive (inflating it into its copy and reading the index) and decoding all
// of its images into bitmaps. Each benchmark also measures zlib's own inflate
// of the same file into memory in the same iteration and reports its time as
// the counter "vs_inflate" (reader time / bare inflate time).

#include "core/EngineGlobals.h"
#include "core/PathManager.h"
#include "resources/ExternalImageManager.h"
#include "sifwriter/SifWriter.h"

#include <allegro5/allegro.h>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kSide = 256;
constexpr int kImages = 64;  // 64 images of 256 x 256 x 4 bytes: 16 MiB

// Game-like pixels: smooth gradients with noise and transparent corners, so
// the archive compresses about as well as real art does.
sif::Image MakeImage(uint32_t seed) {
    sif::Image image(kSide, kSide);
    uint32_t state = seed * 2654435761u + 1;
    for (uint32_t y = 0; y < kSide; ++y) {
        for (uint32_t x = 0; x < kSide; ++x) {
            state = state * 1103515245u + 12345u;
            const uint8_t noise = static_cast<uint8_t>((state >> 16) & 0x0F);
            const bool corner = (x < 16 || x >= kSide - 16) && (y < 16 || y >= kSide - 16);
            image.Set(x, y, sif::Colour{static_cast<uint8_t>(x + noise), static_cast<uint8_t>(y + seed),
                                        static_cast<uint8_t>((x ^ y) + noise), static_cast<uint8_t>(corner ? 0 : 255)});
        }
    }
    return image;
}

struct Fixture {
    fs::path folder;
    std::string archive;
    fs::path copy;
    uLongf inflatedSize = 0;

    Fixture() {
        if (!al_install_system(ALLEGRO_VERSION_INT, nullptr)) std::abort();
        al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
        folder = fs::temp_directory_path() / ("vantrel-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder / "Decompress");
        sif::ArchiveWriter writer;
        for (int i = 0; i < kImages; ++i) writer.AddImage("Image" + std::to_string(i), MakeImage(static_cast<uint32_t>(i)), false);
        const std::vector<uint8_t> body = writer.Body(sif::kCompressedHeaderSize);
        inflatedSize = static_cast<uLongf>(body.size());
        archive = (folder / "Big.sif").string();
        copy = folder / "Decompress" / "Big.sif";
        if (!sif::WriteFile(archive, sif::Deflate(body))) std::abort();
    }
    ~Fixture() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

// Other benchmarks reset the engine record or leave their own "Decompress"
// folder in it: the path manager is put back when missing, and the folder
// always points at this fixture's, whose copy each measurement removes.
Fixture& Setup() {
    static Fixture fixture;
    EngineGlobals* g = EngineGlobals::Instance();
    if (g->pathManager == nullptr) g->pathManager = g->Own(std::make_unique<PathManager>(g->localPath));
    const std::string decompress = (fixture.folder / "Decompress").string() + "/";
    if (g->pathManager->GetPath("Decompress") == nullptr) {
        g->pathManager->AddPath("Decompress", decompress);
    } else {
        g->pathManager->SetPath("Decompress", decompress);
    }
    return fixture;
}

// A reader as the engine makes it, over the engine record's path manager.
ExternalImageManager EngineReader() {
    const EngineGlobals& g = *EngineGlobals::Instance();
    return ExternalImageManager(g.pathManager, g.openGLMode);
}

using Clock = std::chrono::steady_clock;

// zlib alone: read the compressed file and inflate it into memory.
double BareInflateSeconds(const Fixture& f) {
    const auto start = Clock::now();
    std::vector<unsigned char> packed(static_cast<size_t>(fs::file_size(f.archive)));
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(f.archive.c_str(), "rb"), &std::fclose);
    if (!in || std::fread(packed.data(), 1, packed.size(), in.get()) != packed.size()) std::abort();
    std::unique_ptr<unsigned char[]> out(new unsigned char[f.inflatedSize]);
    uLongf size = f.inflatedSize;
    if (uncompress(out.get(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK) std::abort();
    benchmark::DoNotOptimize(out.get());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_ArchiveOpenInflating(benchmark::State& state) {
    Fixture& f = Setup();
    ExternalImageManager reader = EngineReader();
    double readerSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(f.copy);
        bareSeconds += BareInflateSeconds(f);
        state.ResumeTiming();
        const auto start = Clock::now();
        reader.OpenFile(f.archive);
        readerSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (!reader.IsFileOpen()) state.SkipWithError("archive did not open");
        state.PauseTiming();
        reader.CloseFile();
        state.ResumeTiming();
    }
    state.counters["vs_inflate"] = readerSeconds / bareSeconds;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * f.inflatedSize);
}
BENCHMARK(BM_ArchiveOpenInflating)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ArchiveOpenFromCopy(benchmark::State& state) {
    Fixture& f = Setup();
    ExternalImageManager reader = EngineReader();
    reader.OpenFile(f.archive);  // makes the copy
    double readerSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reader.CloseFile();
        bareSeconds += BareInflateSeconds(f);
        state.ResumeTiming();
        const auto start = Clock::now();
        reader.OpenFile(f.archive);
        readerSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["vs_inflate"] = readerSeconds / bareSeconds;
}
BENCHMARK(BM_ArchiveOpenFromCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeAllImages(benchmark::State& state) {
    Fixture& f = Setup();
    ExternalImageManager reader = EngineReader();
    reader.OpenFile(f.archive);
    double readerSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (const ImageArchiveEntry& entry : reader.GetEntries()) {
            std::unique_ptr<BitmapWrapper> image = reader.GetBitmapFromActiveFile(std::string_view(entry.name));
            if (!image) state.SkipWithError("image did not decode");
            benchmark::DoNotOptimize(image.get());
        }
        readerSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        bareSeconds += BareInflateSeconds(f);
        state.ResumeTiming();
    }
    state.counters["vs_inflate"] = readerSeconds / bareSeconds;
}
BENCHMARK(BM_DecodeAllImages)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
