#pragma once
// The engine's catalogue of loaded resources. Scripts fill it at start-up and
// on map loads (images, portraits, palettes, fonts, texture files, sounds,
// music) under four-level paths, section / catalogue / heading / name, and
// every subsystem fetches its resources by such a path. Messages print a path
// as "Root/section/catalogue/heading/name"; "Root" is the library itself.
//
// Every filed pointer is kept together with its kind. Scripts decide what is
// filed where, so a path can hold a font where the GUI expects an image; the
// typed lookups refuse such a mix-up instead of handing out a pointer that
// would be read as the wrong type.
//
// The library also carries the scripts' "active object": the last object a
// DL_ function created or selected, on which later script functions of other
// families act (enemy prototypes, field-sprite animations, sound entries,
// palettes). It too keeps its kind, so a function that needs another kind
// sees no active object rather than a pointer of the wrong type.

#include "core/NamedList.h"
#include "core/script/ScriptRows.h"
#include "platform/AudioLayer.h"
#include "resources/BitmapWrapper.h"
#include "resources/TrueTypeFont.h"

#include <allegro5/allegro_font.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
struct ColorMatrix;
class AudioEntry;
class EnemyPrototype;
class FieldSprite;
class FieldSpriteanimation;
class FieldSpriteDrawingList;

// What a filed pointer or the active object points to.
enum class ResourceKind : uint8_t {
    None = 0,
    Bitmap,                  // BitmapWrapper
    Portrait,                // PortraitHolder
    Palette,                 // ColorMatrix
    Font,                    // ALLEGRO_FONT
    TextureFile,             // TextureFileRecord
    SoundFile,               // SoundFileRecord (sound effects and music alike)
    AudioEntry,              // the SoundManager's wrapper of a sound file
    EnemyPrototype,          // EnemyPrototype
    FieldSpriteAnimation,    // FieldSpriteanimation
    FieldSprite,             // FieldSprite
    FieldSpriteDrawingList,  // FieldSpriteDrawingList
};

// The kind of each resource type; a type without an entry here cannot be
// filed, so a mistake shows at compile time.
template <class T>
struct ResourceKindOf;

// A dialogue portrait: the image may be missing (the archive had none), the
// holder is filed all the same. The holder owns its image.
struct PortraitHolder {
    std::unique_ptr<BitmapWrapper> image;
};

// A texture file registered by path; the map loader opens it by this name.
struct TextureFileRecord {
    std::string fileName;
};

// An audio stream registered as a sound effect or music. The SoundManager's
// entry for it points here; the record lives as long as its catalogue entry.
struct SoundFileRecord {
    AudioHandle stream = kNoAudioHandle;
};

template <>
struct ResourceKindOf<BitmapWrapper> {
    static constexpr ResourceKind value = ResourceKind::Bitmap;
};
template <>
struct ResourceKindOf<PortraitHolder> {
    static constexpr ResourceKind value = ResourceKind::Portrait;
};
template <>
struct ResourceKindOf<ColorMatrix> {
    static constexpr ResourceKind value = ResourceKind::Palette;
};
template <>
struct ResourceKindOf<ALLEGRO_FONT> {
    static constexpr ResourceKind value = ResourceKind::Font;
};
template <>
struct ResourceKindOf<TextureFileRecord> {
    static constexpr ResourceKind value = ResourceKind::TextureFile;
};
template <>
struct ResourceKindOf<SoundFileRecord> {
    static constexpr ResourceKind value = ResourceKind::SoundFile;
};
template <>
struct ResourceKindOf<AudioEntry> {
    static constexpr ResourceKind value = ResourceKind::AudioEntry;
};
template <>
struct ResourceKindOf<EnemyPrototype> {
    static constexpr ResourceKind value = ResourceKind::EnemyPrototype;
};
template <>
struct ResourceKindOf<FieldSpriteanimation> {
    static constexpr ResourceKind value = ResourceKind::FieldSpriteAnimation;
};
template <>
struct ResourceKindOf<FieldSprite> {
    static constexpr ResourceKind value = ResourceKind::FieldSprite;
};
template <>
struct ResourceKindOf<FieldSpriteDrawingList> {
    static constexpr ResourceKind value = ResourceKind::FieldSpriteDrawingList;
};

// A pointer with its kind. Reading it as another kind gives null.
struct ResourceRef {
    void* pointer = nullptr;
    ResourceKind kind = ResourceKind::None;

    template <class T>
    static ResourceRef Of(T* object) noexcept {
        return object == nullptr ? ResourceRef{} : ResourceRef{object, ResourceKindOf<T>::value};
    }
    template <class T>
    T* As() const noexcept {
        return pointer != nullptr && kind == ResourceKindOf<T>::value ? static_cast<T*>(pointer) : nullptr;
    }
    bool IsSet() const noexcept { return pointer != nullptr; }
};

// One filed resource. An entry made from an owning pointer releases the
// resource with itself; an entry made from a plain pointer only borrows it.
class CatalogueEntry {
public:
    using Release = void (*)(void*);

    CatalogueEntry(ResourceRef ref, Release release) noexcept : ref_(ref), release_(release) {}
    ~CatalogueEntry() {
        if (release_ != nullptr) release_(ref_.pointer);
    }
    CatalogueEntry(const CatalogueEntry&) = delete;
    CatalogueEntry& operator=(const CatalogueEntry&) = delete;

    const ResourceRef& Ref() const noexcept { return ref_; }
    void* Pointer() const noexcept { return ref_.pointer; }
    ResourceKind Kind() const noexcept { return ref_.kind; }
    bool OwnsResource() const noexcept { return release_ != nullptr; }
    template <class T>
    T* As() const noexcept {
        return ref_.As<T>();
    }

    // Hands the resource over: the entry no longer releases it.
    Release TakeRelease() noexcept {
        Release release = release_;
        release_ = nullptr;
        return release;
    }

private:
    ResourceRef ref_;
    Release release_;
};

// An object made for the catalogue by the layer that defines its class (the
// enemy prototypes and field-sprite animations of combat), with the way to
// destroy it.
struct MadeResource {
    ResourceRef ref;
    CatalogueEntry::Release release = nullptr;
};
using ResourceMaker = MadeResource (*)();

// The levels of the tree. Every level owns the level below it; a heading owns
// its entries (and through them the resources it was given to own).
using HeadingList = NamedList<CatalogueEntry>;
using CatalogueList = NamedList<HeadingList>;
using SectionList = NamedList<CatalogueList>;

// The sound side of the engine as the sound and music registrations see it:
// the audio layer that opens the streams and the manager that wraps each
// registered stream as an audio entry. The SoundManager provides it; until one
// is handed to the library those registrations report failure.
class SoundRegistrar {
public:
    virtual ~SoundRegistrar() = default;
    virtual AudioLayer* GetAudioLayer() = 0;
    // A new entry for the record under the name, or null for a null record.
    virtual AudioEntry* AddMusic(std::string_view name, SoundFileRecord* record) = 0;
    virtual AudioEntry* AddEffect(std::string_view name, SoundFileRecord* record) = 0;
};

class DataLibrary {
public:
    DataLibrary();
    ~DataLibrary();
    DataLibrary(const DataLibrary&) = delete;
    DataLibrary& operator=(const DataLibrary&) = delete;

    // Building the tree. A name that exists already gets a second node that
    // no lookup reaches (the first of a name always wins). A missing level
    // makes the add do nothing, silently.
    void AddSection(std::string_view section);
    void AddCatalogue(std::string_view section, std::string_view catalogue);
    // The new heading also becomes the active heading.
    void AddHeading(std::string_view section, std::string_view catalogue, std::string_view heading);

    // The heading at the path, creating whatever level is missing on the way,
    // silently; the active heading stays as it is. For code that files its
    // own resources where scripts may not have built the tree.
    HeadingList& EnsureHeading(std::string_view section, std::string_view catalogue, std::string_view heading);

    // Lookups by exact name; each miss prints its line and gives null.
    SectionList* GetSection(std::string_view section) const;
    HeadingList* GetHeading(std::string_view section, std::string_view catalogue, std::string_view heading) const;
    // The entry filed at the path, whatever its kind.
    const CatalogueEntry* GetEntry(std::string_view section, std::string_view catalogue, std::string_view heading,
                                   std::string_view name) const;
    // The resource at the path as the type the caller expects. A resource of
    // another kind is refused with a warning, as if the path were empty.
    template <class T>
    T* Get(std::string_view section, std::string_view catalogue, std::string_view heading,
           std::string_view name) const {
        const CatalogueEntry* entry = GetEntry(section, catalogue, heading, name);
        if (entry == nullptr) return nullptr;
        T* resource = entry->As<T>();
        if (resource == nullptr) ReportWrongKind(section, catalogue, heading, name);
        return resource;
    }

    // The resource at the path as that type, or null, without any line: for
    // optional resources looked up every frame.
    template <class T>
    T* Peek(std::string_view section, std::string_view catalogue, std::string_view heading,
            std::string_view name) const {
        const SectionList* foundSection = root_.Find(section);
        const CatalogueList* foundCatalogue = foundSection != nullptr ? foundSection->Find(catalogue) : nullptr;
        const HeadingList* foundHeading = foundCatalogue != nullptr ? foundCatalogue->Find(heading) : nullptr;
        const CatalogueEntry* entry = foundHeading != nullptr ? foundHeading->Find(name) : nullptr;
        return entry != nullptr ? entry->As<T>() : nullptr;
    }

    // The first resource of the name anywhere in the tree (sections,
    // catalogues and headings in the order they were added); no message.
    ResourceRef FindAnywhere(std::string_view name) const;
    template <class T>
    T* FindAnywhere(std::string_view name) const {
        return FindAnywhere(name).As<T>();
    }

    // Files a resource that the caller keeps owning. A null pointer prints a
    // warning; a missing level prints the lookup's line. True when filed.
    template <class T>
    bool Register(std::string_view section, std::string_view catalogue, std::string_view heading,
                  std::string_view name, T* resource) {
        return RegisterRef(section, catalogue, heading, name, ResourceRef::Of(resource), nullptr) != nullptr;
    }
    // Files a resource that the catalogue is to own from now on. What cannot
    // be filed is destroyed here. Returns the filed resource or null.
    template <class T, class D>
    T* Register(std::string_view section, std::string_view catalogue, std::string_view heading,
                std::string_view name, std::unique_ptr<T, D> resource) {
        if (RegisterRef(section, catalogue, heading, name, ResourceRef::Of(resource.get()), ReleaseFor<T, D>()) ==
            nullptr) {
            return nullptr;
        }
        return resource.release();
    }
    // The level-by-level walk that registration makes before it files, with
    // its lines: for a caller that must not create a resource it could not
    // file. Filing into the result with RegisterIn never prints.
    HeadingList* FindRegistrationHeading(std::string_view section, std::string_view catalogue,
                                         std::string_view heading) const;
    template <class T, class D>
    T* RegisterIn(HeadingList& heading, std::string_view name, std::unique_ptr<T, D> resource) {
        if (resource == nullptr) return nullptr;
        heading.Add(name, new CatalogueEntry(ResourceRef::Of(resource.get()), ReleaseFor<T, D>()));
        return resource.release();
    }

    // Files into the heading added last, whatever path a script names. Does
    // nothing, silently, without a resource or an active heading.
    template <class T>
    bool RegisterInActiveHeading(std::string_view name, T* resource) {
        return RegisterRefInActiveHeading(name, ResourceRef::Of(resource), nullptr) != nullptr;
    }
    template <class T, class D>
    T* RegisterInActiveHeading(std::string_view name, std::unique_ptr<T, D> resource) {
        if (RegisterRefInActiveHeading(name, ResourceRef::Of(resource.get()), ReleaseFor<T, D>()) == nullptr) {
            return nullptr;
        }
        return resource.release();
    }

    // Takes the first entry of the name out of its heading and hands it to
    // the caller: dropping the result destroys a resource the catalogue
    // owned. A miss prints the lookup's line and gives null. The active
    // object and the stack forget the resource.
    std::unique_ptr<CatalogueEntry> Unregister(std::string_view section, std::string_view catalogue,
                                               std::string_view heading, std::string_view name);

    HeadingList* GetActiveHeading() const noexcept { return activeHeading_; }

    // The active object.
    const ResourceRef& GetActiveObject() const noexcept { return activeObject_; }
    // The active object as the type the caller needs; null when none is set
    // or it is of another kind.
    template <class T>
    T* GetActiveObjectAs() const noexcept {
        return activeObject_.As<T>();
    }
    void SetActiveObject(ResourceRef object) noexcept { activeObject_ = object; }
    template <class T>
    void SetActiveObject(T* object) noexcept {
        activeObject_ = ResourceRef::Of(object);
    }
    // Active object = the resource at the path (none on a miss, with the
    // lookup's lines).
    void SetActiveObject(std::string_view section, std::string_view catalogue, std::string_view heading,
                         std::string_view name);
    // Saves a set active object on the stack and clears it; without one the
    // stack stays as it is.
    void PushActiveEntity();
    // Active object = the saved object on top (none when the stack is empty).
    ResourceRef PopActiveEntity();
    size_t GetActiveStackDepth() const noexcept { return activeStack_.size(); }
    // Drops every reference to an object that is about to be destroyed: the
    // active object and any saved copies on the stack.
    void Forget(const void* object) noexcept;

    // Makers of the kinds whose classes live above the catalogue; the
    // creating script functions refuse a kind without one.
    void SetResourceMaker(ResourceKind kind, ResourceMaker maker) noexcept;
    ResourceMaker GetResourceMaker(ResourceKind kind) const noexcept;
    // Files a made object into a heading (from FindRegistrationHeading);
    // the entry owns it. Returns its reference.
    ResourceRef FileMade(HeadingList& heading, std::string_view name, MadeResource made);

    // Objects made for scripts but filed nowhere: an animation built "hot",
    // a drawing list being put together, a registration whose path was
    // missing. The library keeps them (they may be the active object) until
    // their user takes them over or the library goes.
    ResourceRef KeepLoose(MadeResource made);
    template <class T>
    T* KeepLoose(std::unique_ptr<T> object) {
        T* raw = object.get();
        KeepLoose(MadeResource{ResourceRef::Of(object.release()), ReleaseFor<T, std::default_delete<T>>()});
        return raw;
    }
    // Hands a loose object to the caller, who owns it from now on (dropping
    // the result destroys it); null when the library keeps no such loose
    // object. The active object and the stack forget it.
    std::unique_ptr<CatalogueEntry> TakeLoose(const void* object);
    size_t GetLooseCount() const noexcept { return loose_.size(); }

    void SetSoundRegistrar(SoundRegistrar* registrar) noexcept { soundRegistrar_ = registrar; }
    SoundRegistrar* GetSoundRegistrar() const noexcept { return soundRegistrar_; }

private:
    template <class T, class D>
    static CatalogueEntry::Release ReleaseFor() noexcept {
        return [](void* pointer) { D{}(static_cast<T*>(pointer)); };
    }

    // The path walk shared by the lookups: a missing section prints the
    // section line, a missing catalogue the catalogue line, a missing
    // heading the given heading line.
    CatalogueList* WalkToCatalogue(std::string_view section, std::string_view catalogue) const;
    HeadingList* WalkToHeading(std::string_view section, std::string_view catalogue, std::string_view heading,
                               const char* headingMissFormat) const;
    CatalogueEntry* FindEntry(std::string_view section, std::string_view catalogue, std::string_view heading,
                              std::string_view name) const;

    // Files the reference under a new entry and returns the entry; null when
    // nothing was filed (the caller still holds what it gave).
    CatalogueEntry* RegisterRef(std::string_view section, std::string_view catalogue, std::string_view heading,
                                std::string_view name, ResourceRef ref, CatalogueEntry::Release release);
    CatalogueEntry* RegisterRefInActiveHeading(std::string_view name, ResourceRef ref,
                                               CatalogueEntry::Release release);

    static void ReportWrongKind(std::string_view section, std::string_view catalogue, std::string_view heading,
                                std::string_view name);

    // The root: section names to sections.
    NamedList<SectionList> root_;
    // Saved active objects, kinds kept with them; the top is the back.
    std::vector<ResourceRef> activeStack_;
    ResourceRef activeObject_;
    HeadingList* activeHeading_ = nullptr;
    SoundRegistrar* soundRegistrar_ = nullptr;
    std::vector<std::unique_ptr<CatalogueEntry>> loose_;
    std::vector<std::pair<ResourceKind, ResourceMaker>> makers_;
};

// The six tree functions (DL_AddSection ... DL_PopActiveEntity), registered
// before the eleven extraction and registration functions (DL_Extract...,
// DL_Register..., DL_CreateHotFieldSpriteAnimation); DataLibraryBindings.cpp.
ScriptRows DataLibraryTreeScriptRows();
ScriptRows DataLibraryResourceScriptRows();
