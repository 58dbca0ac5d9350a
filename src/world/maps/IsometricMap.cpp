#include "world/maps/IsometricMap.h"

#include "world/maps/IsometricMapFile.h"
#include "world/maps/TextureLookupList.h"

#include <algorithm>
#include <cstdio>

namespace {

void ReportRefusal(const IsometricMapFileResult& result) {
    if (result.status == IsometricMapFileResult::Status::WrongVersion) {
        // The bytes read, however few and whatever they hold: written, not
        // formatted, so a zero byte among them does not cut the line short.
        std::string line = "ReadFile:  FAILURE, " + result.detail + " it the wrong file version\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        return;
    }
    std::fprintf(stderr, "ReadFile:  FAILURE, the map file is damaged: %s\n", result.detail.c_str());
}

}  // namespace

int IsometricMap::ReadFile(std::FILE* file, TextureLookupList& lookup) {
    if (file == nullptr) return 1;
    lookup.ReleaseLookupTextures();
    lookup.ClearLookupLists();
    return Build(ReadIsometricMapFile(file), lookup);
}

int IsometricMap::ReadBytes(std::span<const uint8_t> bytes, TextureLookupList& lookup) {
    lookup.ReleaseLookupTextures();
    lookup.ClearLookupLists();
    return Build(ReadIsometricMapFile(bytes), lookup);
}

int IsometricMap::Build(const IsometricMapFileResult& result, TextureLookupList& lookup) {
    if (result.status != IsometricMapFileResult::Status::Ok) {
        ReportRefusal(result);
        FreeGrid();
        return 1;
    }
    const IsometricMapFile& contents = result.file;
    for (size_t i = 0; i < contents.names.size(); ++i) {
        lookup.AddLookupEntry(contents.names[i], static_cast<int32_t>(i));
    }
    lookup.LoadLookupTextures();

    // The reader refused any grid larger than a map may be.
    Allocate(contents.sizeX, contents.sizeY, contents.sizeZ);
    for (size_t i = 0; i < contents.cells.size(); ++i) {
        const IsometricMapFile::Cell& cell = contents.cells[i];
        if (!cell.filled) continue;
        auto tile = std::make_unique<IsometricTile>();
        for (int face = IsometricTile::kTop; face <= IsometricTile::kRight; ++face) {
            // A number outside the table leaves the face empty.
            tile->SetFaceImage(face, lookup.GetLookupTexture(cell.faces[static_cast<size_t>(face)]));
        }
        tiles_[i] = std::move(tile);
        // z is innermost in file order.
        layersHeld_ = std::max(layersHeld_, static_cast<int32_t>(i % static_cast<size_t>(sizeZ_)) + 1);
    }
    engine_.paused = false;
    return 0;
}

bool IsometricMap::Allocate(int32_t x, int32_t y, int32_t z) {
    FreeGrid();
    const uint64_t sizes[] = {static_cast<uint64_t>(std::max(x, 0)), static_cast<uint64_t>(std::max(y, 0)),
                              static_cast<uint64_t>(std::max(z, 0))};
    // A factor at a time, so the product cannot overflow.
    uint64_t cells = 1;
    for (const uint64_t size : sizes) {
        if (size != 0 && cells > IsometricMapFile::kMaxCells / size) return false;
        cells *= size;
    }
    if (cells > IsometricMapFile::kMaxCells) return false;
    sizeX_ = static_cast<int32_t>(sizes[0]);
    sizeY_ = static_cast<int32_t>(sizes[1]);
    sizeZ_ = static_cast<int32_t>(sizes[2]);
    tiles_.resize(static_cast<size_t>(cells));
    allocated_ = true;
    return true;
}

void IsometricMap::FreeGrid() {
    tiles_.clear();
    tiles_.shrink_to_fit();
    sizeX_ = sizeY_ = sizeZ_ = 0;
    layersHeld_ = 0;
    allocated_ = false;
}

IsometricTile* IsometricMap::GetTile(int32_t x, int32_t y, int32_t z) const noexcept {
    return Inside(x, y, z) ? tiles_[CellIndex(x, y, z)].get() : nullptr;
}

IsometricTile* IsometricMap::SetTile(int32_t x, int32_t y, int32_t z, std::unique_ptr<IsometricTile> tile) {
    if (!Inside(x, y, z)) return nullptr;
    if (tile != nullptr) layersHeld_ = std::max(layersHeld_, z + 1);
    tiles_[CellIndex(x, y, z)] = std::move(tile);
    return tiles_[CellIndex(x, y, z)].get();
}

bool IsometricMap::ColumnHasTile(int32_t x, int32_t y) const noexcept {
    for (int32_t z = 0; z < layersHeld_; ++z) {
        if (tiles_[CellIndex(x, y, z)] != nullptr) return true;
    }
    return false;
}

bool IsometricMap::IsBlocked(int32_t x, int32_t y, int32_t z, int mode) const noexcept {
    // Arithmetic shifts: division by 32 towards minus infinity. The height
    // is negated in 64 bits, so the lowest int32 does not overflow.
    const int32_t cellX = x >> 5;
    const int32_t cellY = y >> 5;
    const int64_t cellZ = (-static_cast<int64_t>(z)) >> 5;
    if (cellX < 0 || cellY < 0 || cellZ < 0) return true;
    if (cellX >= sizeX_ || cellY >= sizeY_) return true;
    if (mode == 1 && cellZ >= sizeZ_) return false;
    if (cellZ < sizeZ_ && tiles_[CellIndex(cellX, cellY, static_cast<int32_t>(cellZ))] != nullptr) return true;
    // Ground is where a column has a tile; a column without one is a hole
    // that nothing may enter.
    return !ColumnHasTile(cellX, cellY);
}
