/*
 * Holds the images for one battle's enemies. Open borrows the engine's image manager and opens the
 * archive. Add loads names made of a prefix and an index into a list of named bitmaps, and Close
 * lets the manager go. Find then serves lookups by name until Clear empties both lists. Add does
 * nothing outside Open and Close, so callers must bracket every load with them.
 */
#include "combat/EnemyImageCache.h"

#include "core/EngineGlobals.h"
#include "resources/ExternalImageManager.h"

#include <algorithm>

EnemyImageCache::~EnemyImageCache() {
    CombatRecord& combat = engine_.combat;
    // The record's pointer is cleared only while it still names this cache, so a replacement cache
    // already installed there is left alone.
    if (combat.enemyImageCache == this) combat.enemyImageCache = nullptr;
}

void EnemyImageCache::Open() {
    reader_ = engine_.imageManager;
    if (reader_ != nullptr) reader_->OpenFile(archive_);
}

void EnemyImageCache::Close() {
    if (reader_ != nullptr) reader_->CloseFile();
    reader_ = nullptr;
}

bool EnemyImageCache::IsOpen() const noexcept { return reader_ != nullptr && reader_->IsFileOpen(); }

void EnemyImageCache::Add(std::string_view key, std::string_view prefix, int32_t index) {
    if (!IsOpen()) return;
    if (index == -1) {
        markers_.emplace_back(prefix);
        return;
    }
    if (std::find(markers_.begin(), markers_.end(), key) != markers_.end()) return;
    std::string name(prefix);
    name += std::to_string(index);
    // For example, a 250-character prefix with index 12345 makes a 255-character name, and the
    // last two digits are lost.
    if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
    std::unique_ptr<BitmapWrapper> image = reader_->GetBitmapFromActiveFile(name);
    if (image != nullptr) images_.emplace_back(std::move(name), std::move(image));
}

const BitmapWrapper* EnemyImageCache::Find(std::string_view name) const noexcept {
    for (const auto& [filed, image] : images_) {
        if (filed == name) return image.get();
    }
    return nullptr;
}

void EnemyImageCache::Clear() {
    markers_.clear();
    images_.clear();
}
