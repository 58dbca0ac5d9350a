#pragma once
// The texture lookup list through which isometric maps name their tile
// textures. Building it indexes every image of the standard texture archive
// by name; a map load then asks for the names its file lists, each under the
// position the name has in the file, and loads exactly those textures into a
// table indexed by that position.
//
// Order of a map load: ReleaseLookupTextures, ClearLookupLists, one
// AddLookupEntry per name (index 0, 1, 2, ...), LoadLookupTextures.

#include "core/NamedList.h"
#include "resources/DataLibrary.h"
#include "world/maps/IsometricTexture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ExternalImageManager;
struct EngineGlobals;

class TextureLookupList {
public:
    // One texture name the archive index holds.
    struct TextureEntry {
        std::string archive;        // the archive file the image is in
        uint32_t recordOffset = 0;  // of the image's record in that archive
        uint32_t reserved = 0;
        // The table slots the texture goes to in the current load; a name the
        // map lists twice gets both slots and is loaded once.
        std::vector<int32_t> lookupIndexes;
    };

    // The archives are read through the record's image manager, looked up
    // at each build and load (it may come into being after the list); the
    // textures take the record's drawing mode.
    explicit TextureLookupList(EngineGlobals& engine);
    ~TextureLookupList();
    TextureLookupList(const TextureLookupList&) = delete;
    TextureLookupList& operator=(const TextureLookupList&) = delete;

    // Indexes the archive that the heading's "StandardTextures" entry names
    // (a null heading, or one without that entry, prints its warning). A
    // second build replaces the first index.
    void BuildLookupList(const HeadingList* textureHeading);
    // Empties the per-load lists; the index stays.
    void ClearLookupLists();
    // Deletes the loaded textures and the table.
    void ReleaseLookupTextures();
    // Asks for the texture of that name in slot `index`; a name the index
    // does not hold is skipped silently.
    void AddLookupEntry(std::string_view name, int32_t index);
    // Makes the table (one slot per name found) and loads every asked-for
    // texture into its slots.
    void LoadLookupTextures();

    int32_t GetLookupCount() const noexcept { return lookupCount_; }
    // The table: GetLookupCount() slots, null where nothing was loaded.
    IsometricTexture* const* GetLookupTextures() const noexcept { return table_.data(); }
    IsometricTexture* GetLookupTexture(int32_t index) const noexcept {
        return index >= 0 && index < static_cast<int32_t>(table_.size()) ? table_[static_cast<size_t>(index)] : nullptr;
    }
    // How many textures are loaded (a name listed twice counts once).
    size_t GetLoadedTextureCount() const noexcept { return textures_.size(); }

    const TextureEntry* FindEntry(std::string_view name) const { return textureIndex_.Find(name); }

private:
    using ArchiveList = NamedList<TextureEntry>;

    EngineGlobals& engine_;

    // The archive lists: archive file name to the entries (borrowed from
    // the index) to load from it.
    NamedList<ArchiveList> archiveLists_{4, true};
    // Texture name to entry; owns the entries.
    NamedList<TextureEntry> textureIndex_{4, true};
    int32_t lookupCount_ = 0;
    std::vector<IsometricTexture*> table_;
    std::vector<std::unique_ptr<IsometricTexture>> textures_;
};
