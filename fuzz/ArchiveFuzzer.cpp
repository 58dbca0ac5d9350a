// Feeds arbitrary bytes to the image archive reader as an archive file, opens
// it (plain or compressed, by build) and decodes every entry as an image and
// as a palette. Any crash, sanitizer report or leak is a finding.

#include "core/EngineGlobals.h"
#include "core/PathManager.h"
#include "resources/ExternalImageManager.h"

#include <allegro5/allegro.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

std::filesystem::path g_folder;
std::string g_archive;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!al_install_system(ALLEGRO_VERSION_INT, nullptr)) std::abort();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    char pattern[] = "/tmp/vantrel-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    g_folder = pattern;
    g_archive = (g_folder / "archive.sif").string();
    EngineGlobals* g = EngineGlobals::Instance();
    g->pathManager = g->Own(std::make_unique<PathManager>(g->localPath));
    g->pathManager->AddPath("Decompress", (g_folder / "copy-").string());
    g->imageManager = g->Own(std::make_unique<ExternalImageManager>(g->pathManager, g->openGLMode));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(g_archive.c_str(), "wb"), &std::fclose);
        if (!file || (size > 0 && std::fwrite(data, 1, size, file.get()) != size)) std::abort();
    }
    ExternalImageManager& reader = *EngineGlobals::Instance()->imageManager;
#if FUZZ_COMPRESSED
    // Inflate every time: a copy from an earlier input would be reused.
    std::filesystem::remove(g_folder / "copy-archive.sif");
    reader.OpenFile(g_archive);
#else
    reader.OpenFileUncompressed(g_archive);
#endif
    if (reader.IsFileOpen()) {
        const auto entries = reader.GetEntries();
        for (const ImageArchiveEntry& entry : entries) {
            reader.GetBitmapFromActiveFile(std::string_view(entry.name));
            reader.GetColorMatrixFromActiveFile(entry.name);
        }
        if (!entries.empty()) reader.GetBitmapFromActiveFile(entries.front().offset);
    }
    reader.CloseFile();
    return 0;
}
