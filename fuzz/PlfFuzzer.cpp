// Feeds arbitrary bytes to the chunked map's open-and-load path: as the
// ".plf" file itself (FUZZ_INFLATED=0), or as the working file it inflates to,
// compressed here first (FUZZ_INFLATED=1) so that the header checks, the
// streaming and the chunk reads see every kind of content. An opened level
// streams its window to two corners, runs every queued load step on its
// chunks and answers collision queries. Any crash, sanitizer report or leak
// is a finding.

#include "core/DeferredTaskQueue.h"
#include "core/EngineGlobals.h"
#include "world/maps/LevelChunkFile.h"

#include <allegro5/allegro.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

std::filesystem::path g_folder;
std::string g_level;
std::string g_working;
// Small enough to keep each run quick; the limit's own refusal is covered.
constexpr int64_t kWorkingLimit = int64_t{24} << 20;

std::vector<uint8_t> LevelBytes(const uint8_t* data, size_t size) {
#if FUZZ_INFLATED
    uLongf bound = compressBound(static_cast<uLong>(size));
    std::vector<uint8_t> packed(bound);
    if (compress2(packed.data(), &bound, data, static_cast<uLong>(size), 1) != Z_OK) std::abort();
    packed.resize(bound);
    return packed;
#else
    return std::vector<uint8_t>(data, data + size);
#endif
}

void Exercise(LevelChunkFile& level) {
    const int32_t across = level.GetChunksAcross();
    const int32_t down = level.GetChunksDown();
    for (const auto& [cx, cy] : {std::pair{0, 0}, std::pair{across - 1, down - 1}}) {
        level.SetActiveArea(cx, cy);
        level.UpdateChunks();
        for (int32_t i = 0; i < across; ++i) {
            for (int32_t j = 0; j < down; ++j) {
                const Chunk* chunk = level.GetChunkInSlot(i, j);
                if (chunk == nullptr) continue;
                for (int32_t step = 0; step < Chunk::kStepCount + 1; ++step) level.RunLoadStep(i, j, chunk->GetGeneration());
            }
        }
        for (const int32_t x : {-1, 0, 255, 256, cx * 256 + 17, across * 256}) {
            for (const int32_t y : {-1, 0, 300, cy * 256 + 9, down * 256}) level.QueryPoint(x, y);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!al_install_system(ALLEGRO_VERSION_INT, nullptr)) std::abort();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    char pattern[] = "/tmp/vantrel-fuzz-plf-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    g_folder = pattern;
    g_level = (g_folder / "level.plf").string();
    g_working = (g_folder / "ActiveChunks.pcf").string();
    EngineGlobals* g = EngineGlobals::Instance();
    g->taskQueue = g->Own(std::make_unique<DeferredTaskQueue>(*g));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes = LevelBytes(data, size);
    {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(g_level.c_str(), "wb"), &std::fclose);
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) std::abort();
    }
    LevelChunkFile level(*EngineGlobals::Instance(), g_working, kWorkingLimit);
    if (level.Open(g_level) == 0) Exercise(level);
    return 0;
}
