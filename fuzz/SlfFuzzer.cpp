// Feeds arbitrary bytes to the isometric map reader as an ".slf" file, with a
// texture lookup list that knows two textures, so that valid face numbers
// reach real textures. A map that is read is also asked for collisions and
// drawn into a small memory bitmap around a few centres, so drawing that
// loops over what a file declares rather than what it holds shows up as a
// time-out. The same bytes read from an open file must read the same. Any
// crash, sanitizer report, leak, time-out or difference is a finding.

#include "core/EngineGlobals.h"
#include "core/PathManager.h"
#include "resources/DataLibrary.h"
#include "resources/ExternalImageManager.h"
#include "sifwriter/SifWriter.h"
#include "world/maps/IsometricMap.h"
#include "world/maps/IsometricMapFile.h"
#include "world/maps/TextureLookupList.h"
#include "world/entities/EntityHooks.h"
#include "world/view/Camera.h"

#include <allegro5/allegro.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>

namespace {

std::unique_ptr<HeadingList> g_heading;
std::unique_ptr<TextureLookupList> g_lookup;
std::unique_ptr<BitmapWrapper> g_target;

// Draws the map as the world view would, around its first cell, its middle
// and a point far outside it, with the camera at the origin and moved.
void DrawAround(IsometricMap& map) {
    const double middleX = 16.0 * map.GetSizeX();
    const double middleY = 16.0 * map.GetSizeY();
    EngineGlobals& engine = *EngineGlobals::Instance();
    const Camera still(engine, 0, 0, 96, 64);
    const Camera moved(engine, 300, 180, 96, 64);
    map.DrawAround(g_target.get(), still, 0.0, 0.0);
    map.DrawAround(g_target.get(), moved, middleX, middleY);
    map.DrawAround(g_target.get(), still, -1.0e12, 1.0e12);
}

bool SameCells(const IsometricMapFile& a, const IsometricMapFile& b) {
    if (a.cells.size() != b.cells.size()) return false;
    for (size_t i = 0; i < a.cells.size(); ++i) {
        if (a.cells[i].filled != b.cells[i].filled || a.cells[i].faces != b.cells[i].faces) return false;
    }
    return true;
}

// The reader of an open file (the one the map manager uses) reads what the
// reader of bytes in memory reads, and stops where it does.
void CompareWithTheFileReader(const uint8_t* data, size_t size) {
    const int fd = memfd_create("slf", MFD_CLOEXEC);
    if (fd < 0) std::abort();
    if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
    if (lseek(fd, 0, SEEK_SET) != 0) std::abort();
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) std::abort();
    const IsometricMapFileResult fromFile = ReadIsometricMapFile(file);
    std::fclose(file);
    const IsometricMapFileResult fromMemory = ReadIsometricMapFile(std::span<const uint8_t>(data, size));
    if (fromFile.status != fromMemory.status || fromFile.detail != fromMemory.detail ||
        fromFile.file.names != fromMemory.file.names || fromFile.file.sizeX != fromMemory.file.sizeX ||
        fromFile.file.sizeY != fromMemory.file.sizeY || fromFile.file.sizeZ != fromMemory.file.sizeZ ||
        !SameCells(fromFile.file, fromMemory.file)) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!al_install_system(ALLEGRO_VERSION_INT, nullptr)) std::abort();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    char pattern[] = "/tmp/vantrel-fuzz-slf-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    const std::filesystem::path folder = pattern;
    EngineGlobals* g = EngineGlobals::Instance();
    g->pathManager = g->Own(std::make_unique<PathManager>(g->localPath));
    g->pathManager->AddPath("Decompress", (folder / "copy-").string());
    g->imageManager = g->Own(std::make_unique<ExternalImageManager>(g->pathManager, g->openGLMode));

    sif::ArchiveWriter writer;
    writer.AddImage("Grass", sif::Image(32, 32, {30, 200, 30, 255}), false);
    writer.AddImage("Stone", sif::Image(32, 32, {120, 120, 120, 255}), false);
    const std::string archive = (folder / "Textures.sif").string();
    const std::vector<uint8_t> bytes = writer.Build(sif::Form::Compressed);
    std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
    g_heading = std::make_unique<HeadingList>(4, true);
    g_heading->Add("StandardTextures",
                   new CatalogueEntry(ResourceRef::Of(new TextureFileRecord{archive}),
                                      [](void* p) { delete static_cast<TextureFileRecord*>(p); }));
    g_lookup = std::make_unique<TextureLookupList>(*EngineGlobals::Instance());
    g_lookup->BuildLookupList(g_heading.get());
    g_target = BitmapWrapper::Create(96, 64, nullptr);
    if (g_target->GetBitmap() == nullptr) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CompareWithTheFileReader(data, size);
    IsometricMap map(*EngineGlobals::Instance());
    if (map.ReadBytes(std::span<const uint8_t>(data, size), *g_lookup) == 0) {
        // Every collision answer of the grid and just around it.
        for (int32_t x = -1; x <= map.GetSizeX() && x < 8; ++x) {
            for (int32_t y = -1; y <= map.GetSizeY() && y < 8; ++y) {
                for (int32_t z = -1; z <= map.GetSizeZ() && z < 4; ++z) {
                    map.IsBlocked(x * 32, y * 32, -z * 32, 0);
                    map.IsBlocked(x * 32, y * 32, -z * 32, 1);
                }
            }
        }
        DrawAround(map);
    }
    return 0;
}
