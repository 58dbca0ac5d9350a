#pragma once
// The pictures of the enemies of the current battle. Before a battle the
// enemies' prototypes name the images they need; the cache opens the enemy
// archive, loads each by name into its own list, and the enemies' sprite
// scripts take their frames from it by name. Emptied at the end of every
// battle.

#include "resources/BitmapWrapper.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ExternalImageManager;
struct EngineGlobals;

class EnemyImageCache {
public:
    static constexpr const char* kArchive = "Data/Enemies.sif";
    // The longest image name (prefix and number together).
    static constexpr size_t kMaxNameLength = 255;

    // The record it lives in, whose image manager opens the archive; the
    // archive is the game's enemy archive unless a test names another.
    explicit EnemyImageCache(EngineGlobals& engine, std::string archive = kArchive)
        : engine_(engine), archive_(std::move(archive)) {}
    ~EnemyImageCache();
    EnemyImageCache(const EnemyImageCache&) = delete;
    EnemyImageCache& operator=(const EnemyImageCache&) = delete;

    // The engine's image manager opens the enemy archive (none without one).
    void Open();
    // The archive closes and the manager is no longer used.
    void Close();
    bool IsOpen() const noexcept;

    // Only while the archive is open. Index -1 files the prefix as a marker;
    // any other index loads the image named prefix followed by the index
    // (cut to the longest name), unless the key is one of the markers. A
    // second load of a name files a second image; lookups find the first.
    void Add(std::string_view key, std::string_view prefix, int32_t index);
    // The first image of that name, or null.
    const BitmapWrapper* Find(std::string_view name) const noexcept;
    // Both lists emptied, the images destroyed.
    void Clear();

    int32_t GetImageCount() const noexcept { return static_cast<int32_t>(images_.size()); }
    int32_t GetMarkerCount() const noexcept { return static_cast<int32_t>(markers_.size()); }

private:
    EngineGlobals& engine_;
    std::string archive_;
    std::vector<std::string> markers_;
    std::vector<std::pair<std::string, std::unique_ptr<BitmapWrapper>>> images_;
    ExternalImageManager* reader_ = nullptr;
};
