// Script functions of the resource catalogue: scripts build the tree, pick the
// active object, and extract images, portraits, palettes and fonts from the
// open image archive or register texture, sound and music files.
//
// Two argument orders meet here, both kept because the game's scripts use
// them: the extraction functions take the image or font name first and the
// path behind it; the three file registrations take the path first and the
// file name last.

#include "core/FileHelpers.h"
#include "core/script/ScriptFunction.h"
#include "resources/DataLibrary.h"
#include "resources/ExternalImageManager.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Fonts come in at one size; the GUI lays its text out for it.
constexpr int kFontSize = 16;

constexpr ScriptTarget kLibrary = ManagerTarget<&EngineData::dataLibrary>();

// The image manager the extraction functions read from; null (after the
// row's invalid-argument line) while it does not exist.
ExternalImageManager* Images(const ScriptCall& call) {
    ExternalImageManager* images = EngineGlobals::Instance()->imageManager;
    if (images == nullptr) call.FailInvalid();
    return images;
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

// The short forms name only the entry, filed into the active heading.
CataloguePath ReadNameOnly(ScriptArgs& args, int index) {
    return CataloguePath{{}, {}, {}, std::string(args.Text(index))};
}

// "<prefix>:  Failed, file <name> not found\n"
int FailFileNotFound(const ScriptCall& call, const std::string& fileName) {
    return call.Failf("file %s not found", fileName.c_str());
}

// --- The tree ---------------------------------------------------------------

int DL_AddSection(ScriptCall& call) {
    const std::string section(call.args.Text(1));
    if (call.args.Failed()) return kInvalidArguments;
    call.Target<DataLibrary>().AddSection(section);
    return 0;
}

int DL_AddCatalogue(ScriptCall& call) {
    const std::string section(call.args.Text(1));
    const std::string catalogue(call.args.Text(2));
    if (call.args.Failed()) return kInvalidArguments;
    call.Target<DataLibrary>().AddCatalogue(section, catalogue);
    return 0;
}

int DL_AddHeading(ScriptCall& call) {
    const std::string section(call.args.Text(1));
    const std::string catalogue(call.args.Text(2));
    const std::string heading(call.args.Text(3));
    if (call.args.Failed()) return kInvalidArguments;
    call.Target<DataLibrary>().AddHeading(section, catalogue, heading);
    return 0;
}

int DL_SetActiveObject(ScriptCall& call) {
    const CataloguePath path = ReadPath(call.args, 1);
    if (call.args.Failed()) return kInvalidArguments;
    call.Target<DataLibrary>().SetActiveObject(path.section, path.catalogue, path.heading, path.name);
    return 0;
}

// The push and pop take no arguments and ignore any they are given.
int DL_PushActiveEntity(ScriptCall& call) {
    call.Target<DataLibrary>().PushActiveEntity();
    return 0;
}

int DL_PopActiveEntity(ScriptCall& call) {
    call.Target<DataLibrary>().PopActiveEntity();
    return 0;
}

// --- Extraction from the open archive ---------------------------------------

// Files an extracted object at the path, or into the active heading for the
// short forms.
template <class T>
void File(DataLibrary& library, bool shortForm, const CataloguePath& path, std::unique_ptr<T> object) {
    if (shortForm) {
        library.RegisterInActiveHeading(path.name, std::move(object));
    } else {
        library.Register(path.section, path.catalogue, path.heading, path.name, std::move(object));
    }
}

// DL_ExtractBitmap (image, name) files into the active heading;
// DL_ExtractBitmap (image, section, catalogue, heading, name) at the path.
int DL_ExtractBitmap(ScriptCall& call) {
    ScriptArgs& args = call.args;
    const bool shortForm = args.Exactly(2);
    if (!shortForm && !args.Exactly(5)) return kInvalidArguments;
    const std::string imageName(args.Text(1));
    const CataloguePath path = shortForm ? ReadNameOnly(args, 2) : ReadPath(args, 2);
    if (args.Failed()) return kInvalidArguments;
    ExternalImageManager* images = Images(call);
    if (images == nullptr) return 0;

    std::unique_ptr<BitmapWrapper> bitmap = images->GetBitmapFromActiveFile(imageName);
    if (bitmap == nullptr) return call.Failf("no Bitmap named %s found", imageName.c_str());
    File(call.Target<DataLibrary>(), shortForm, path, std::move(bitmap));
    return 0;
}

// DL_ExtractPortrait (image, path): a portrait is filed even when the archive
// has no such image; the dialogue window then shows none.
int DL_ExtractPortrait(ScriptCall& call) {
    const std::string imageName(call.args.Text(1));
    const CataloguePath path = ReadPath(call.args, 2);
    if (call.args.Failed()) return kInvalidArguments;
    ExternalImageManager* images = Images(call);
    if (images == nullptr) return 0;

    auto holder = std::make_unique<PortraitHolder>();
    holder->image = images->GetBitmapFromActiveFile(imageName);
    call.Target<DataLibrary>().Register(path.section, path.catalogue, path.heading, path.name, std::move(holder));
    return 0;
}

// DL_RegisterFont (font file, path); a file that does not load gets
// registration's null-pointer warning.
int DL_RegisterFont(ScriptCall& call) {
    const std::string fileName(call.args.Text(1));
    const CataloguePath path = ReadPath(call.args, 2);
    if (call.args.Failed()) return kInvalidArguments;
    call.Target<DataLibrary>().Register(path.section, path.catalogue, path.heading, path.name,
                                        LoadTrueTypeFont(fileName, kFontSize));
    return 0;
}

// DL_ExtractPalette (image, path); a missing record gets the archive's
// warning and registration's null-pointer warning.
int DL_ExtractPalette(ScriptCall& call) {
    const std::string imageName(call.args.Text(1));
    const CataloguePath path = ReadPath(call.args, 2);
    if (call.args.Failed()) return kInvalidArguments;
    ExternalImageManager* images = Images(call);
    if (images == nullptr) return 0;
    call.Target<DataLibrary>().Register(path.section, path.catalogue, path.heading, path.name,
                                        images->GetColorMatrixFromActiveFile(imageName));
    return 0;
}

// DL_ExtractBitmapWithPalette (image, name) converts against the active
// palette and files into the active heading; (image, path, palette path)
// converts against the palette filed at the second path and files at the
// first. Without its palette the image is not filed: an unconverted image
// where an indexed one is expected would draw in the wrong colours.
int DL_ExtractBitmapWithPalette(ScriptCall& call) {
    ScriptArgs& args = call.args;
    const bool shortForm = args.Exactly(2);
    if (!shortForm && !args.Exactly(9)) return kInvalidArguments;
    const std::string imageName(args.Text(1));
    const CataloguePath path = shortForm ? ReadNameOnly(args, 2) : ReadPath(args, 2);
    const CataloguePath palettePath = shortForm ? CataloguePath{} : ReadPath(args, 6);
    if (args.Failed()) return kInvalidArguments;
    ExternalImageManager* images = Images(call);
    if (images == nullptr) return 0;

    std::unique_ptr<BitmapWrapper> bitmap = images->GetBitmapFromActiveFile(imageName);
    if (bitmap == nullptr) return call.Failf("no Bitmap named %s found", imageName.c_str());
    DataLibrary& library = call.Target<DataLibrary>();
    const ColorMatrix* palette = nullptr;
    if (shortForm) {
        palette = library.GetActiveObjectAs<ColorMatrix>();
        if (palette == nullptr) return call.Fail("no active Object to cast into a Palette");
    } else {
        palette = library.Get<ColorMatrix>(palettePath.section, palettePath.catalogue, palettePath.heading,
                                           palettePath.name);
        if (palette == nullptr) return 0;
    }
    bitmap->ConvertToIndexed(palette, &EngineGlobals::Instance()->paletteIndex);
    File(library, shortForm, path, std::move(bitmap));
    return 0;
}

// --- File registrations (path first, file name last) ------------------------

// DL_RegisterTextureFile (path, file name): the map loader opens the file by
// the recorded name later.
int DL_RegisterTextureFile(ScriptCall& call) {
    const CataloguePath path = ReadPath(call.args, 1);
    const std::string fileName(call.args.Text(5));
    if (call.args.Failed()) return kInvalidArguments;
    if (!OpensForReading(fileName)) return FailFileNotFound(call, fileName);
    call.Target<DataLibrary>().Register(path.section, path.catalogue, path.heading, path.name,
                                        std::make_unique<TextureFileRecord>(TextureFileRecord{fileName}));
    return 0;
}

// What differs between a sound effect and music.
struct AudioKind {
    AudioStreamFlags flags;
    AudioEntry* (SoundRegistrar::*add)(std::string_view, SoundFileRecord*);
};

constexpr AudioKind kSound{AudioStreamFlags{}, &SoundRegistrar::AddEffect};
constexpr AudioKind kMusic{AudioStreamFlags{.loop = false, .prescan = true}, &SoundRegistrar::AddMusic};

// DL_RegisterSound / DL_RegisterMusic (path, file name). The path is walked
// before the stream is opened: an open stream has no owner until it is
// filed, and one that cannot be filed would stay open for good. A stream that
// does not open files nothing, for music as for sound effects, so no entry
// ever holds a dead stream. The new audio entry becomes the active object.
template <const AudioKind& Kind>
int RegisterAudio(ScriptCall& call) {
    const CataloguePath path = ReadPath(call.args, 1);
    const std::string fileName(call.args.Text(5));
    if (call.args.Failed()) return kInvalidArguments;
    DataLibrary& library = call.Target<DataLibrary>();
    SoundRegistrar* sound = library.GetSoundRegistrar();
    AudioLayer* audio = sound != nullptr ? sound->GetAudioLayer() : nullptr;
    if (audio == nullptr) return call.FailInvalid();

    if (!OpensForReading(fileName)) return FailFileNotFound(call, fileName);
    HeadingList* heading = library.FindRegistrationHeading(path.section, path.catalogue, path.heading);
    if (heading == nullptr) return 0;
    const AudioHandle stream = audio->CreateStream(fileName, Kind.flags);
    if (stream == kNoAudioHandle) return call.Failf("Bass error %d", static_cast<int>(audio->LastError()));
    SoundFileRecord* record =
        library.RegisterIn(*heading, path.name, std::make_unique<SoundFileRecord>(SoundFileRecord{stream}));
    library.SetActiveObject((sound->*Kind.add)(path.name, record));
    return 0;
}

// --- Objects made for combat ----------------------------------------------------
// Enemy prototypes and field-sprite animations are combat's classes: combat
// hands the library their makers. Until it has, scripts that create them are
// told so, and the active object is cleared so that the functions that would
// fill the new object find none instead of acting on whatever was active.

template <const char* Reason>
int RefuseObject(ScriptCall& call, DataLibrary& library) {
    call.Fail(Reason);
    library.SetActiveObject(ResourceRef{});
    return 0;
}

constexpr char kNoPrototypes[] = "enemy prototypes are not available yet";
constexpr char kNoAnimations[] = "field-sprite animations are not available yet";

// A new object of the kind filed at the path; it becomes the active object.
// A path that cannot be walked files nothing (the walk says why), and the
// library keeps the object loose: the script goes on filling it.
template <ResourceKind Kind, const char* Reason>
int RegisterMadeObject(ScriptCall& call) {
    DataLibrary& library = call.Target<DataLibrary>();
    const CataloguePath path = ReadPath(call.args, 1);
    if (call.args.Failed()) return kInvalidArguments;
    const ResourceMaker maker = library.GetResourceMaker(Kind);
    if (maker == nullptr) return RefuseObject<Reason>(call, library);
    HeadingList* heading = library.FindRegistrationHeading(path.section, path.catalogue, path.heading);
    const MadeResource made = maker();
    library.SetActiveObject(heading != nullptr ? library.FileMade(*heading, path.name, made)
                                               : library.KeepLoose(made));
    return 0;
}

// A new animation filed nowhere: it becomes the active object, and its user
// (the drawing list it is cloned into) lets it go.
int DL_CreateHotFieldSpriteAnimation(ScriptCall& call) {
    DataLibrary& library = call.Target<DataLibrary>();
    const ResourceMaker maker = library.GetResourceMaker(ResourceKind::FieldSpriteAnimation);
    if (maker == nullptr) return RefuseObject<kNoAnimations>(call, library);
    library.SetActiveObject(library.KeepLoose(maker()));
    return 0;
}

constexpr ScriptFunctionRow kTreeRows[] = {
    {"DL_AddSection", "DL_AddSection", 1, 1, &kLibrary, DL_AddSection},
    {"DL_AddCatalogue", "DL_AddCatalogue", 2, 2, &kLibrary, DL_AddCatalogue},
    {"DL_AddHeading", "DL_AddHeading", 3, 3, &kLibrary, DL_AddHeading},
    {"DL_SetActiveObject", "DL_SetActiveObject", 4, 4, &kLibrary, DL_SetActiveObject},
    {"DL_PushActiveEntity", "DL_PushActiveEntity", kAnyCount, kAnyCount, &kLibrary, DL_PushActiveEntity},
    {"DL_PopActiveEntity", "DL_PopActiveEntity", kAnyCount, kAnyCount, &kLibrary, DL_PopActiveEntity},
};

// The two extraction functions with a short form take either count; the body
// refuses the counts in between.
constexpr ScriptFunctionRow kResourceRows[] = {
    {"DL_ExtractBitmap", "DL_ExtractBitmap", 2, 5, &kLibrary, DL_ExtractBitmap},
    {"DL_ExtractPortrait", "DL_ExtractPortrait", 5, 5, &kLibrary, DL_ExtractPortrait},
    {"DL_RegisterFont", "DL_RegisterFont", 5, 5, &kLibrary, DL_RegisterFont},
    {"DL_ExtractPalette", "DL_ExtractPalette", 5, 5, &kLibrary, DL_ExtractPalette},
    {"DL_ExtractBitmapWithPalette", "DL_ExtractBitmapWithPalette", 2, 9, &kLibrary, DL_ExtractBitmapWithPalette},
    {"DL_RegisterTextureFile", "DL_RegisterTextureFile", 5, 5, &kLibrary, DL_RegisterTextureFile},
    {"DL_RegisterSound", "DL_RegisterSound", 5, 5, &kLibrary, RegisterAudio<kSound>},
    {"DL_RegisterMusic", "DL_RegisterMusic", 5, 5, &kLibrary, RegisterAudio<kMusic>},
    {"DL_RegisterEnemyPrototype", "DL_RegisterEnemyPrototype", 4, 4, &kLibrary,
     RegisterMadeObject<ResourceKind::EnemyPrototype, kNoPrototypes>},
    {"DL_CreateHotFieldSpriteAnimation", "DL_CreateHotFieldSpriteAnimation", kAnyCount, kAnyCount, &kLibrary,
     DL_CreateHotFieldSpriteAnimation},
    {"DL_RegisterFieldSpriteAnimation", "DL_RegisterFieldSpriteAnimation", 4, 4, &kLibrary,
     RegisterMadeObject<ResourceKind::FieldSpriteAnimation, kNoAnimations>},
};

}  // namespace

ScriptRows DataLibraryTreeScriptRows() { return kTreeRows; }

ScriptRows DataLibraryResourceScriptRows() { return kResourceRows; }
