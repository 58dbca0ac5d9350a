/*
 * Builds a name index of the standard texture archive's images, then serves a map load by
 * collecting, per archive, the names the map asks for and loading each one once into a table slot
 * for every position it was asked under. The index owns the entries and the archive lists borrow
 * them, so the lists are always emptied first. lookupCount_ counts every request and sizes the
 * table. Archives are read through the engine's image manager, or through a private one that lives
 * only as long as its access object.
 */
#include "world/maps/TextureLookupList.h"

#include "core/EngineGlobals.h"
#include "resources/ExternalImageManager.h"

#include <cstdio>

namespace {

// The archives are read through the engine's image manager, which keeps one
// archive open at a time; without one (tests, tools) a private one serves.
class ImageManagerAccess {
public:
    // With no engine manager, a private one is made and owned by own_; it is freed when this
    // access object goes out of scope.
    explicit ImageManagerAccess(const EngineGlobals& engine) : manager_(engine.imageManager) {
        if (manager_ == nullptr) {
            own_ = std::make_unique<ExternalImageManager>(engine.pathManager, engine.openGLMode);
            manager_ = own_.get();
        }
    }
    ExternalImageManager& operator*() const noexcept { return *manager_; }
    ExternalImageManager* operator->() const noexcept { return manager_; }

private:
    std::unique_ptr<ExternalImageManager> own_;
    ExternalImageManager* manager_ = nullptr;
};

}  // namespace

TextureLookupList::TextureLookupList(EngineGlobals& engine) : engine_(engine) {}

TextureLookupList::~TextureLookupList() {
    // The archive lists borrow the index's entries: they go first.
    archiveLists_.Clear();
    textureIndex_.Clear();
}

void TextureLookupList::BuildLookupList(const HeadingList* textureHeading) {
    if (textureHeading == nullptr) {
        std::fprintf(stderr, "MapManager:  Warning, cannot build lookup list, rTextureFileHeading was invalid.\n");
        return;
    }
    const CatalogueEntry* entry = textureHeading->Find("StandardTextures");
    const TextureFileRecord* record = entry != nullptr ? entry->As<TextureFileRecord>() : nullptr;
    if (record == nullptr) {
        std::fprintf(stderr, "MapManager:  Warning, no StandardTextures was found\n");
        return;
    }
    // The lists go before the index because they hold pointers into the index's entries.
    archiveLists_.Clear();
    textureIndex_.Clear();
    // The entries remember the archive that was indexed, so the textures are
    // later loaded from the very file whose record offsets they hold.
    archiveLists_.Add(record->fileName, new ArchiveList(4, false));
    ImageManagerAccess images(engine_);
    images->OpenFile(record->fileName);
    for (const ImageArchiveEntry& image : images->GetEntries()) {
        textureIndex_.Add(image.name, new TextureEntry{record->fileName, image.offset, 0, {}});
    }
    images->CloseFile();
}

void TextureLookupList::ClearLookupLists() {
    for (ArchiveList* list = archiveLists_.First(); list != nullptr; list = archiveLists_.GetNext()) {
        for (TextureEntry* entry = list->First(); entry != nullptr; entry = list->GetNext()) {
            // An empty lookupIndexes marks the entry as not yet asked for, so the next load's
            // first AddLookupEntry adds it to its archive list again.
            entry->lookupIndexes.clear();
        }
        list->Clear();
    }
    lookupCount_ = 0;
}

void TextureLookupList::ReleaseLookupTextures() {
    table_.clear();
    textures_.clear();
    lookupCount_ = 0;
}

void TextureLookupList::AddLookupEntry(std::string_view name, int32_t index) {
    TextureEntry* entry = textureIndex_.Find(name);
    if (entry == nullptr) return;
    ArchiveList* list = archiveLists_.Find(entry->archive);
    if (list == nullptr) return;
    // Example: "grass" at 0, "rock" at 1 and "grass" at 2 put grass in the list once with slots
    // {0, 2} and rock with {1}; lookupCount_ becomes 3.
    if (entry->lookupIndexes.empty()) list->Add(name, entry);
    entry->lookupIndexes.push_back(index);
    ++lookupCount_;
}

void TextureLookupList::LoadLookupTextures() {
    // A count of zero or less gives an empty table.
    table_.assign(static_cast<size_t>(lookupCount_ > 0 ? lookupCount_ : 0), nullptr);
    textures_.clear();
    // The faces of all the map's textures on shared pages; the faces keep
    // the pages alive.
    ImageAtlas faces;
    for (ArchiveList* list = archiveLists_.First(); list != nullptr; list = archiveLists_.GetNext()) {
        // An archive nothing was asked from is never opened.
        if (list->Count() == 0) continue;
        ImageManagerAccess images(engine_);
        // The archive list's name is the archive file the entries' offsets belong to.
        images->OpenFile(archiveLists_.CurrentName());
        for (TextureEntry* entry = list->First(); entry != nullptr; entry = list->GetNext()) {
            IsometricTexture* texture = nullptr;
            for (const int32_t index : entry->lookupIndexes) {
                // An index outside the table leaves that slot null and loads nothing for it.
                if (index < 0 || index >= lookupCount_) continue;
                // The texture is made on the first valid slot, so a name listed twice is loaded
                // once and both slots share one pointer.
                if (texture == nullptr) {
                    auto loaded = std::make_unique<IsometricTexture>(engine_.drawing.shortcuts.atlas ? &faces : nullptr,
                                                                     engine_.openGLMode);
                    // The bitmap is freed when this block ends, right after SetImage.
                    const std::unique_ptr<BitmapWrapper> image = images->GetBitmapFromActiveFile(entry->recordOffset);
                    loaded->SetImage(image.get());
                    texture = loaded.get();
                    // textures_ owns the texture; the table only points at it.
                    textures_.push_back(std::move(loaded));
                }
                table_[static_cast<size_t>(index)] = texture;
            }
        }
        images->CloseFile();
    }
}
