// Script functions of the resource catalogue: scripts build the tree, pick the
// active object, and extract images, portraits, palettes and fonts from the
// open image archive or register texture, sound and music files.
//
// Two argument orders meet here, both kept because the game's scripts use
// them: the extraction functions take the image or font name first and the
// path behind it; the three file registrations take the path first and the
// file name last.

#include "core/EngineGlobals.h"
#include "core/script/ScriptArgs.h"
#include "core/script/ScriptRegistry.h"
#include "resources/DataLibrary.h"
#include "resources/ExternalImageManager.h"

#include <allegro5/allegro_ttf.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr const char* kAddSectionFail = "DL_AddSection:  Failed, invalid argument list\n";
constexpr const char* kAddCatalogueFail = "DL_AddCatalogue:  Failed, invalid argument list\n";
constexpr const char* kAddHeadingFail = "DL_AddHeading:  Failed, invalid argument list\n";
constexpr const char* kSetActiveObjectFail = "DL_SetActiveObject:  Failed, invalid argument list\n";
constexpr const char* kPushActiveEntityFail = "DL_PushActiveEntity:  Failed, invalid argument list\n";
constexpr const char* kPopActiveEntityFail = "DL_PopActiveEntity:  Failed, invalid argument list\n";
constexpr const char* kExtractBitmapFail = "DL_ExtractBitmap:  Failed, invalid argument list\n";
constexpr const char* kExtractPortraitFail = "DL_ExtractPortrait:  Failed, invalid argument list\n";
constexpr const char* kRegisterFontFail = "DL_RegisterFont:  Failed, invalid argument list\n";
constexpr const char* kExtractPaletteFail = "DL_ExtractPalette:  Failed, invalid argument list\n";
constexpr const char* kExtractWithPaletteFail = "DL_ExtractBitmapWithPalette:  Failed, invalid argument list\n";
constexpr const char* kRegisterTextureFail = "DL_RegisterTextureFile:  Failed, invalid argument list\n";
constexpr const char* kRegisterSoundFail = "DL_RegisterSound:  Failed, invalid argument list\n";
constexpr const char* kRegisterMusicFail = "DL_RegisterMusic:  Failed, invalid argument list\n";
constexpr const char* kRegisterPrototypeFail = "DL_RegisterEnemyPrototype:  Failed, invalid argument list\n";
constexpr const char* kRegisterAnimationFail = "DL_RegisterFieldSpriteAnimation:  Failed, invalid argument list\n";

// Fonts come in at one size; the GUI lays its text out for it.
constexpr int kFontSize = 16;

DataLibrary* Library(const char* failLine) {
    return RequireManager(EngineGlobals::Instance()->dataLibrary, failLine);
}

ExternalImageManager* Images(const char* failLine) {
    return RequireManager(EngineGlobals::Instance()->imageManager, failLine);
}

// Four consecutive arguments naming a place in the catalogue.
struct CataloguePath {
    std::string section;
    std::string catalogue;
    std::string heading;
    std::string name;
};

CataloguePath ReadPath(ScriptArgs& args, int first) {
    return CataloguePath{std::string(args.Text(first)), std::string(args.Text(first + 1)),
                         std::string(args.Text(first + 2)), std::string(args.Text(first + 3))};
}

// True when the file can be opened for reading; it is closed again at once.
bool FileReadable(const std::string& fileName) {
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

// --- The tree ---------------------------------------------------------------

int DL_AddSection(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(1)) return ScriptFail(kAddSectionFail);
    const std::string section(args.Text(1));
    if (args.Failed()) return ScriptFail(kAddSectionFail);
    if (DataLibrary* library = Library(kAddSectionFail)) library->AddSection(section);
    return 0;
}

int DL_AddCatalogue(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(2)) return ScriptFail(kAddCatalogueFail);
    const std::string section(args.Text(1));
    const std::string catalogue(args.Text(2));
    if (args.Failed()) return ScriptFail(kAddCatalogueFail);
    if (DataLibrary* library = Library(kAddCatalogueFail)) library->AddCatalogue(section, catalogue);
    return 0;
}

int DL_AddHeading(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(3)) return ScriptFail(kAddHeadingFail);
    const std::string section(args.Text(1));
    const std::string catalogue(args.Text(2));
    const std::string heading(args.Text(3));
    if (args.Failed()) return ScriptFail(kAddHeadingFail);
    if (DataLibrary* library = Library(kAddHeadingFail)) library->AddHeading(section, catalogue, heading);
    return 0;
}

int DL_SetActiveObject(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(4)) return ScriptFail(kSetActiveObjectFail);
    const CataloguePath path = ReadPath(args, 1);
    if (args.Failed()) return ScriptFail(kSetActiveObjectFail);
    if (DataLibrary* library = Library(kSetActiveObjectFail)) {
        library->SetActiveObject(path.section, path.catalogue, path.heading, path.name);
    }
    return 0;
}

// The push and pop take no arguments and ignore any they are given.
int DL_PushActiveEntity(lua_State*) {
    if (DataLibrary* library = Library(kPushActiveEntityFail)) library->PushActiveEntity();
    return 0;
}

int DL_PopActiveEntity(lua_State*) {
    if (DataLibrary* library = Library(kPopActiveEntityFail)) library->PopActiveEntity();
    return 0;
}

// --- Extraction from the open archive ---------------------------------------

// DL_ExtractBitmap (image, name) files into the active heading;
// DL_ExtractBitmap (image, section, catalogue, heading, name) at the path.
int DL_ExtractBitmap(lua_State* L) {
    ScriptArgs args(L);
    const bool shortForm = args.Exactly(2);
    if (!shortForm && !args.Exactly(5)) return ScriptFail(kExtractBitmapFail);
    const std::string imageName(args.Text(1));
    const CataloguePath path = shortForm ? CataloguePath{{}, {}, {}, std::string(args.Text(2))} : ReadPath(args, 2);
    if (args.Failed()) return ScriptFail(kExtractBitmapFail);
    DataLibrary* library = Library(kExtractBitmapFail);
    ExternalImageManager* images = library != nullptr ? Images(kExtractBitmapFail) : nullptr;
    if (images == nullptr) return 0;

    std::unique_ptr<BitmapWrapper> bitmap = images->GetBitmapFromActiveFile(imageName);
    if (bitmap == nullptr) {
        std::fprintf(stderr, "DL_ExtractBitmap:  Failed, no Bitmap named %s found\n", imageName.c_str());
        return 0;
    }
    if (shortForm) {
        library->RegisterInActiveHeading(path.name, std::move(bitmap));
    } else {
        library->Register(path.section, path.catalogue, path.heading, path.name, std::move(bitmap));
    }
    return 0;
}

// DL_ExtractPortrait (image, path): a portrait is filed even when the archive
// has no such image; the dialogue window then shows none.
int DL_ExtractPortrait(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(5)) return ScriptFail(kExtractPortraitFail);
    const std::string imageName(args.Text(1));
    const CataloguePath path = ReadPath(args, 2);
    if (args.Failed()) return ScriptFail(kExtractPortraitFail);
    DataLibrary* library = Library(kExtractPortraitFail);
    ExternalImageManager* images = library != nullptr ? Images(kExtractPortraitFail) : nullptr;
    if (images == nullptr) return 0;

    auto holder = std::make_unique<PortraitHolder>();
    holder->image = images->GetBitmapFromActiveFile(imageName);
    library->Register(path.section, path.catalogue, path.heading, path.name, std::move(holder));
    return 0;
}

// Loads a TrueType font; null when it cannot be loaded, also when the font
// add-ons are not running (loading then would fail deep inside Allegro).
AllegroFontPtr LoadFont(const std::string& fileName) {
    if (!al_is_system_installed() || !al_is_font_addon_initialized() || !al_is_ttf_addon_initialized()) {
        return nullptr;
    }
    return AllegroFontPtr(al_load_ttf_font(fileName.c_str(), kFontSize, 0));
}

// DL_RegisterFont (font file, path); a file that does not load gets
// registration's null-pointer warning.
int DL_RegisterFont(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(5)) return ScriptFail(kRegisterFontFail);
    const std::string fileName(args.Text(1));
    const CataloguePath path = ReadPath(args, 2);
    if (args.Failed()) return ScriptFail(kRegisterFontFail);
    DataLibrary* library = Library(kRegisterFontFail);
    if (library == nullptr) return 0;
    library->Register(path.section, path.catalogue, path.heading, path.name, LoadFont(fileName));
    return 0;
}

// DL_ExtractPalette (image, path); a missing record gets the archive's
// warning and registration's null-pointer warning.
int DL_ExtractPalette(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(5)) return ScriptFail(kExtractPaletteFail);
    const std::string imageName(args.Text(1));
    const CataloguePath path = ReadPath(args, 2);
    if (args.Failed()) return ScriptFail(kExtractPaletteFail);
    DataLibrary* library = Library(kExtractPaletteFail);
    ExternalImageManager* images = library != nullptr ? Images(kExtractPaletteFail) : nullptr;
    if (images == nullptr) return 0;
    library->Register(path.section, path.catalogue, path.heading, path.name,
                      images->GetColorMatrixFromActiveFile(imageName));
    return 0;
}

// DL_ExtractBitmapWithPalette (image, name) converts against the active
// palette and files into the active heading; (image, path, palette path)
// converts against the palette filed at the second path and files at the
// first. Without its palette the image is not filed: an unconverted image
// where an indexed one is expected would draw in the wrong colours.
int DL_ExtractBitmapWithPalette(lua_State* L) {
    ScriptArgs args(L);
    const bool shortForm = args.Exactly(2);
    if (!shortForm && !args.Exactly(9)) return ScriptFail(kExtractWithPaletteFail);
    const std::string imageName(args.Text(1));
    const CataloguePath path = shortForm ? CataloguePath{{}, {}, {}, std::string(args.Text(2))} : ReadPath(args, 2);
    const CataloguePath palettePath = shortForm ? CataloguePath{} : ReadPath(args, 6);
    if (args.Failed()) return ScriptFail(kExtractWithPaletteFail);
    DataLibrary* library = Library(kExtractWithPaletteFail);
    ExternalImageManager* images = library != nullptr ? Images(kExtractWithPaletteFail) : nullptr;
    if (images == nullptr) return 0;

    std::unique_ptr<BitmapWrapper> bitmap = images->GetBitmapFromActiveFile(imageName);
    if (bitmap == nullptr) {
        std::fprintf(stderr, "DL_ExtractBitmapWithPalette:  Failed, no Bitmap named %s found\n", imageName.c_str());
        return 0;
    }
    const ColorMatrix* palette = nullptr;
    if (shortForm) {
        palette = library->GetActiveObjectAs<ColorMatrix>();
        if (palette == nullptr) {
            return ScriptFail("DL_ExtractBitmapWithPalette:  Failed, no active Object to cast into a Palette\n");
        }
    } else {
        palette = library->Get<ColorMatrix>(palettePath.section, palettePath.catalogue, palettePath.heading,
                                            palettePath.name);
        if (palette == nullptr) return 0;
    }
    bitmap->ConvertToIndexed(palette, &EngineGlobals::Instance()->paletteIndex);
    if (shortForm) {
        library->RegisterInActiveHeading(path.name, std::move(bitmap));
    } else {
        library->Register(path.section, path.catalogue, path.heading, path.name, std::move(bitmap));
    }
    return 0;
}

// --- File registrations (path first, file name last) ------------------------

// DL_RegisterTextureFile (path, file name): the map loader opens the file by
// the recorded name later.
int DL_RegisterTextureFile(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(5)) return ScriptFail(kRegisterTextureFail);
    const CataloguePath path = ReadPath(args, 1);
    const std::string fileName(args.Text(5));
    if (args.Failed()) return ScriptFail(kRegisterTextureFail);
    DataLibrary* library = Library(kRegisterTextureFail);
    if (library == nullptr) return 0;
    if (!FileReadable(fileName)) {
        std::fprintf(stderr, "DL_RegisterTextureFile:  Failed, file %s not found\n", fileName.c_str());
        return 0;
    }
    library->Register(path.section, path.catalogue, path.heading, path.name,
                      std::make_unique<TextureFileRecord>(TextureFileRecord{fileName}));
    return 0;
}

// What differs between a sound effect and music.
struct AudioKind {
    const char* functionName;
    const char* failLine;
    AudioStreamFlags flags;
    AudioEntry* (SoundRegistrar::*add)(std::string_view, SoundFileRecord*);
};

// DL_RegisterSound / DL_RegisterMusic (path, file name). The path is walked
// before the stream is opened: an open stream has no owner until it is
// filed, and one that cannot be filed would stay open for good. A stream that
// does not open files nothing, for music as for sound effects, so no entry
// ever holds a dead stream. The new audio entry becomes the active object.
int RegisterAudio(lua_State* L, const AudioKind& kind) {
    ScriptArgs args(L);
    if (!args.Exactly(5)) return ScriptFail(kind.failLine);
    const CataloguePath path = ReadPath(args, 1);
    const std::string fileName(args.Text(5));
    if (args.Failed()) return ScriptFail(kind.failLine);
    DataLibrary* library = Library(kind.failLine);
    SoundRegistrar* sound = library != nullptr ? RequireManager(library->GetSoundRegistrar(), kind.failLine) : nullptr;
    AudioLayer* audio = sound != nullptr ? RequireManager(sound->GetAudioLayer(), kind.failLine) : nullptr;
    if (audio == nullptr) return 0;

    if (!FileReadable(fileName)) {
        std::fprintf(stderr, "%s:  Failed, file %s not found\n", kind.functionName, fileName.c_str());
        return 0;
    }
    HeadingList* heading = library->FindRegistrationHeading(path.section, path.catalogue, path.heading);
    if (heading == nullptr) return 0;
    const AudioHandle stream = audio->CreateStream(fileName, kind.flags);
    if (stream == kNoAudioHandle) {
        std::fprintf(stderr, "%s:  Failed, Bass error %i\n", kind.functionName, static_cast<int>(audio->LastError()));
        return 0;
    }
    SoundFileRecord* record =
        library->RegisterIn(*heading, path.name, std::make_unique<SoundFileRecord>(SoundFileRecord{stream}));
    library->SetActiveObject((sound->*kind.add)(path.name, record));
    return 0;
}

int DL_RegisterSound(lua_State* L) {
    static const AudioKind kSound{"DL_RegisterSound", kRegisterSoundFail, AudioStreamFlags{},
                                  &SoundRegistrar::AddEffect};
    return RegisterAudio(L, kSound);
}

int DL_RegisterMusic(lua_State* L) {
    static const AudioKind kMusic{"DL_RegisterMusic", kRegisterMusicFail,
                                  AudioStreamFlags{.loop = false, .prescan = true}, &SoundRegistrar::AddMusic};
    return RegisterAudio(L, kMusic);
}

// --- Combat objects ---------------------------------------------------------
// Enemy prototypes and field-sprite animations are not part of this engine
// yet. Scripts that create them are told so, and the active object is
// cleared so that the functions that would fill the new object find none
// instead of acting on whatever was active before.

void RefuseCombatObject(const char* line) {
    std::fputs(line, stderr);
    if (DataLibrary* library = EngineGlobals::Instance()->dataLibrary) library->SetActiveObject(ResourceRef{});
}

int DL_RegisterEnemyPrototype(lua_State* L) {
    if (!ScriptArgs(L).Exactly(4)) return ScriptFail(kRegisterPrototypeFail);
    RefuseCombatObject("DL_RegisterEnemyPrototype:  Failed, enemy prototypes are not available yet\n");
    return 0;
}

int DL_CreateHotFieldSpriteAnimation(lua_State*) {
    RefuseCombatObject("DL_CreateHotFieldSpriteAnimation:  Failed, field-sprite animations are not available yet\n");
    return 0;
}

int DL_RegisterFieldSpriteAnimation(lua_State* L) {
    if (!ScriptArgs(L).Exactly(4)) return ScriptFail(kRegisterAnimationFail);
    RefuseCombatObject("DL_RegisterFieldSpriteAnimation:  Failed, field-sprite animations are not available yet\n");
    return 0;
}

}  // namespace

void DataLibrary::RegisterBindings(lua_State* state) {
    if (state == nullptr) return;
    RegisterScriptFunction(state, "DL_AddSection", DL_AddSection);
    RegisterScriptFunction(state, "DL_AddCatalogue", DL_AddCatalogue);
    RegisterScriptFunction(state, "DL_AddHeading", DL_AddHeading);
    RegisterScriptFunction(state, "DL_SetActiveObject", DL_SetActiveObject);
    RegisterScriptFunction(state, "DL_PushActiveEntity", DL_PushActiveEntity);
    RegisterScriptFunction(state, "DL_PopActiveEntity", DL_PopActiveEntity);
    DL_RegisterBindings(state);
}

void DL_RegisterBindings(lua_State* state) {
    if (state == nullptr) return;
    RegisterScriptFunction(state, "DL_ExtractBitmap", DL_ExtractBitmap);
    RegisterScriptFunction(state, "DL_ExtractPortrait", DL_ExtractPortrait);
    RegisterScriptFunction(state, "DL_RegisterFont", DL_RegisterFont);
    RegisterScriptFunction(state, "DL_ExtractPalette", DL_ExtractPalette);
    RegisterScriptFunction(state, "DL_ExtractBitmapWithPalette", DL_ExtractBitmapWithPalette);
    RegisterScriptFunction(state, "DL_RegisterTextureFile", DL_RegisterTextureFile);
    RegisterScriptFunction(state, "DL_RegisterSound", DL_RegisterSound);
    RegisterScriptFunction(state, "DL_RegisterMusic", DL_RegisterMusic);
    RegisterScriptFunction(state, "DL_RegisterEnemyPrototype", DL_RegisterEnemyPrototype);
    RegisterScriptFunction(state, "DL_CreateHotFieldSpriteAnimation", DL_CreateHotFieldSpriteAnimation);
    RegisterScriptFunction(state, "DL_RegisterFieldSpriteAnimation", DL_RegisterFieldSpriteAnimation);
}
