// The script functions that build field sprites. A sprite's script runs with
// the sprite as the catalogue's active object and keeps to one protocol:
//
//     FSprite_SetCanvasSize(96, 96)           -- the sprite itself
//     FSpriteDL_CreateAndPush()               -- sprite saved, a new state active
//     FSpriteDL_RegisterAnim("Body", ...)     -- a filed animation as a layer
//     DL_CreateHotFieldSpriteAnimation()      -- or one built here and now
//     FSpriteAnim_SetFrameData(2, 1) ...      --   (the state saved meanwhile)
//     FSpriteDL_RegisterAnimByPop("Arm")      -- its clone a layer, state active
//     FSpriteDL_PopAndHook("Idling")          -- the state filed, sprite active
//
// The FSprite_ family words its lines with one space after the colon, the
// others with two, as scripts and logs have always had them.

#include "combat/EnemyImageCache.h"
#include "combat/FieldSprite.h"
#include "combat/FieldSpriteBindings.h"
#include "combat/LibraryObjectTarget.h"
#include "core/EngineGlobals.h"

#include <memory>
#include <string>

namespace {

// ---- FSprite_ ----

constexpr ScriptTarget kSprite =
    LibraryObjectTarget<FieldSprite>("active object was not set", "active object is not a FieldSprite");

// The family's own lines, one space after the colon. The attack offset's
// lines have always named the function in the plural.
constexpr ScriptLines kCanvasLines{
    "FSprite_SetCanvasSize: Failed, invalid argument list\n",
    "FSprite_SetCanvasSize: Failed, active object was not set\n",
    "FSprite_SetCanvasSize: Failed, active object is not a FieldSprite\n",
};
// Same order as kCanvasLines: bad arguments, no active object, wrong type of active object.
constexpr ScriptLines kOffsetLines{
    "FSprite_SetDrawingOffsets: Failed, invalid argument list\n",
    "FSprite_SetDrawingOffsets: Failed, active object was not set\n",
    "FSprite_SetDrawingOffsets: Failed, active object is not a FieldSprite\n",
};
constexpr ScriptLines kPaletteLines{
    "FSprite_SetPalette: Failed, invalid argument list\n",
    "FSprite_SetPalette: Failed, active object was not set\n",
    "FSprite_SetPalette: Failed, active object is not a FieldSprite\n",
};
constexpr ScriptLines kAttackOffsetLines{
    "FSprite_SetAttackOffsets: Failed, invalid argument list\n",
    "FSprite_SetAttackOffsets: Failed, active object was not set\n",
    "FSprite_SetAttackOffsets: Failed, active object is not a FieldSprite\n",
};

// Used only by the handlers whose row names kSprite as its target.
FieldSprite& Sprite(const ScriptCall& call) { return call.Target<FieldSprite>(); }

int SetCanvasSize(ScriptCall& call) {
    // Each side is read with the canvas maximum as its cap. A failed read, or a side below 1,
    // refuses the call before the sprite is touched, so a width of 0 leaves the old canvas in
    // place.
    const int32_t width = call.args.CountAtMost(1, FieldSprite::kMaxCanvasSide);
    const int32_t height = call.args.CountAtMost(2, FieldSprite::kMaxCanvasSide);
    if (call.args.Failed() || width < 1 || height < 1) return kInvalidArguments;
    Sprite(call).SetCanvasSize(width, height);
    return 0;
}

int SetDrawingOffsets(ScriptCall& call) {
    // Offsets are taken as they come, with no range check; the sprite recomputes its draw position
    // from them.
    Sprite(call).SetDrawingOffsets(call.args.Int(1), call.args.Int(2));
    return 0;
}

int SetPalette(ScriptCall& call) {
    // Any integer is accepted; -1 draws without a palette switch.
    Sprite(call).SetPalette(call.args.Int(1));
    return 0;
}

int SetAttackOffset(ScriptCall& call) {
    Sprite(call).SetAttackOffset(call.args.Float(1));
    return 0;
}

// ---- FSpriteAnim_ ----

constexpr ScriptTarget kAnimation = LibraryObjectTarget<FieldSpriteanimation>(
    "active object was not set", "active object is not a FieldSpriteanimation");

FieldSpriteanimation& Animation(const ScriptCall& call) { return call.Target<FieldSpriteanimation>(); }

int SetAutoUpdate(ScriptCall& call) {
    // Any non-zero first argument turns auto-update on. This setter works even on a locked
    // animation, unlike the building setters.
    Animation(call).SetAutoUpdate(call.args.Int(1) != 0);
    return 0;
}

int SetFrameData(ScriptCall& call) {
    // A count above kMaxFrames or below 0 refuses the call. The second argument goes on unchecked,
    // and SetFrameData turns a negative value into 1.
    const int32_t count = call.args.CountAtMost(1, FieldSpriteanimation::kMaxFrames);
    if (call.args.Failed() || count < 0) return kInvalidArguments;
    Animation(call).SetFrameData(count, call.args.Int(2));
    return 0;
}

int SetFrameImage(ScriptCall& call) {
    ScriptArgs& a = call.args;
    // Arguments: 1 is the frame index, 2 to 5 are the section, catalogue, heading and name of the
    // image, 6 is the duration and 7 the extra. The texts are read first, so a bad one refuses the
    // call before the lookup.
    const std::string section(a.Text(2)), catalogue(a.Text(3)), heading(a.Text(4)), name(a.Text(5));
    if (a.Failed()) return kInvalidArguments;
    const BitmapWrapper* image = Library()->Get<BitmapWrapper>(section, catalogue, heading, name);
    // A missing image fails the call and leaves the frame unset, so FinishAndLock will later
    // refuse to lock.
    if (image == nullptr) return call.Fail("image not found");
    // SetFrameImage silently ignores an index outside the table or a locked animation.
    Animation(call).SetFrameImage(a.Int(1), image, a.Int(6), a.Int(7));
    return 0;
}

int SetCachedFrameImage(ScriptCall& call) {
    ScriptArgs& a = call.args;
    const std::string name(a.Text(2));
    if (a.Failed()) return kInvalidArguments;
    // The image comes by name from the enemy image cache instead of the catalogue. Without a
    // cache, every name counts as not found. Arguments: 1 is the index, 2 the name, 3 the duration
    // and 4 the extra.
    const EnemyImageCache* cache = EngineGlobals::Instance()->combat.enemyImageCache;
    const BitmapWrapper* image = cache != nullptr ? cache->Find(name) : nullptr;
    if (image == nullptr) return call.Fail("image not found");
    Animation(call).SetFrameImage(a.Int(1), image, a.Int(3), a.Int(4));
    return 0;
}

int FinishAndLock(ScriptCall& call) {
    // The result of the lock is dropped: a frame left unset prints the animation's own warning,
    // but the script still sees 0.
    Animation(call).FinishCalcsAndLock();
    return 0;
}

// ---- FSpriteDL_ ----

constexpr ScriptTarget kLibrary = ManagerTarget<&EngineData::dataLibrary>();
// Making a state says nothing, even without a catalogue.
constexpr ScriptTarget kLibraryQuiet = ManagerTarget<&EngineData::dataLibrary>(MissingTarget::Silent);

DataLibrary& LibraryOf(const ScriptCall& call) { return call.Target<DataLibrary>(); }

int CreateAndPush(ScriptCall& call) {
    DataLibrary& library = LibraryOf(call);
    // Saves the current active entity so that PopAndHook or RegisterAnimByPop can bring it back.
    // Then a new, empty drawing list, kept loose by the library, becomes the active object.
    library.PushActiveEntity();
    library.SetActiveObject(library.KeepLoose(std::make_unique<FieldSpriteDrawingList>()));
    return 0;
}

int RegisterAnim(ScriptCall& call) {
    ScriptArgs& a = call.args;
    const std::string layer(a.Text(1));
    const std::string section(a.Text(2)), catalogue(a.Text(3)), heading(a.Text(4)), name(a.Text(5));
    if (a.Failed()) return kInvalidArguments;
    DataLibrary& library = LibraryOf(call);
    const FieldSpriteanimation* animation = library.Get<FieldSpriteanimation>(section, catalogue, heading, name);
    // A missing animation gives a warning and registers nothing.
    if (animation == nullptr) return call.Warnf("Animation %s %s was NULL", heading.c_str(), name.c_str());
    // If the active object is not a drawing list, the found animation is simply not registered,
    // and the call still returns 0.
    if (FieldSpriteDrawingList* list = library.GetActiveObjectAs<FieldSpriteDrawingList>()) {
        list->RegisterAnim(layer, animation);
    }
    return 0;
}

int RegisterAnimByPop(ScriptCall& call) {
    const std::string layer(call.args.Text(1));
    if (call.args.Failed()) return kInvalidArguments;
    DataLibrary& library = LibraryOf(call);
    // The active object must be the animation built by the hot-animation call; the drawing list
    // was saved under it.
    FieldSpriteanimation* animation = library.GetActiveObjectAs<FieldSpriteanimation>();
    if (animation == nullptr) return call.Fail("no active object");
    // The pop comes before the list check, so a failure after it leaves the stack already popped.
    library.PopActiveEntity();
    FieldSpriteDrawingList* list = library.GetActiveObjectAs<FieldSpriteDrawingList>();
    if (list == nullptr) return call.Fail("no FSDL in the Stack");
    list->RegisterAnim(layer, animation);
    // The layer is a copy: an animation built for this state alone is done.
    library.TakeLoose(animation);
    return 0;
}

int PopAndHook(ScriptCall& call) {
    const std::string state(call.args.Text(1));
    if (call.args.Failed()) return kInvalidArguments;
    DataLibrary& library = LibraryOf(call);
    // The list is read before the pop, while it is still the active object. After the pop the
    // saved entity is active again, and it has to be a FieldSprite.
    FieldSpriteDrawingList* list = library.GetActiveObjectAs<FieldSpriteDrawingList>();
    library.PopActiveEntity();
    FieldSprite* sprite = library.GetActiveObjectAs<FieldSprite>();
    // A mismatch ends the call quietly with 0, and the pop has already happened.
    if (list == nullptr || sprite == nullptr) return 0;
    // Only a list the library still keeps loose can be handed over.
    std::unique_ptr<CatalogueEntry> entry = library.TakeLoose(list);
    if (entry == nullptr) return 0;
    // TakeRelease is called on the entry before the sprite adopts the raw list pointer into its
    // own unique_ptr. A second state with an existing name is appended but never selected, because
    // selection finds the first one.
    entry->TakeRelease();
    sprite->AddDrawingList(state, std::unique_ptr<FieldSpriteDrawingList>(list));
    return 0;
}

// Each row holds the script name, a second name, the lowest and highest argument counts (kAnyCount
// for any), the target, the handler and, for the FSprite_ family, its failure lines. Only
// FSprite_SetAttackOffset has a differing second name, the plural one its lines carry.
constexpr ScriptFunctionRow kRows[] = {
    {"FSprite_SetCanvasSize", "FSprite_SetCanvasSize", 2, 2, &kSprite, SetCanvasSize, &kCanvasLines},
    {"FSprite_SetDrawingOffsets", "FSprite_SetDrawingOffsets", 2, 2, &kSprite, SetDrawingOffsets, &kOffsetLines},
    {"FSprite_SetPalette", "FSprite_SetPalette", 1, 1, &kSprite, SetPalette, &kPaletteLines},
    {"FSprite_SetAttackOffset", "FSprite_SetAttackOffsets", 1, 1, &kSprite, SetAttackOffset, &kAttackOffsetLines},
    {"FSpriteAnim_SetAutoUpdate", "FSpriteAnim_SetAutoUpdate", 1, 1, &kAnimation, SetAutoUpdate},
    {"FSpriteAnim_SetFrameData", "FSpriteAnim_SetFrameData", 2, 2, &kAnimation, SetFrameData},
    {"FSpriteAnim_SetFrameImage", "FSpriteAnim_SetFrameImage", 7, 7, &kAnimation, SetFrameImage},
    {"FSpriteAnim_CDL_SetFrameImage", "FSpriteAnim_CDL_SetFrameImage", 4, 4, &kAnimation, SetCachedFrameImage},
    {"FSpriteAnim_SetOscillation", "FSpriteAnim_SetOscillation", kAnyCount, kAnyCount, &kAnimation,
     CallOnTarget<FieldSpriteanimation, &FieldSpriteanimation::SetOscillation>},
    {"FSpriteAnim_SetPlayOnce", "FSpriteAnim_SetPlayOnce", kAnyCount, kAnyCount, &kAnimation,
     CallOnTarget<FieldSpriteanimation, &FieldSpriteanimation::SetPlayOnce>},
    {"FSpriteAnim_FinishAndLock", "FSpriteAnim_FinishAndLock", kAnyCount, kAnyCount, &kAnimation, FinishAndLock},
    {"FSpriteDL_CreateAndPush", "FSpriteDL_CreateAndPush", kAnyCount, kAnyCount, &kLibraryQuiet, CreateAndPush},
    {"FSpriteDL_RegisterAnim", "FSpriteDL_RegisterAnim", 5, 5, &kLibrary, RegisterAnim},
    {"FSpriteDL_RegisterAnimByPop", "FSpriteDL_RegisterAnimByPop", 1, 1, &kLibrary, RegisterAnimByPop},
    {"FSpriteDL_PopAndHook", "FSpriteDL_PopAndHook", 1, 1, &kLibrary, PopAndHook},
};

}  // namespace

// The rows are a constant array with static lifetime, so the returned table stays valid for the
// whole program.
ScriptRows FieldSpriteScriptRows() { return kRows; }
