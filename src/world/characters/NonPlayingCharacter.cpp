/*
 * Implements the scripted world characters: placement and collision box, named state variables,
 * the AI package queue, the appearance image with its shadow, and the routing of script property
 * names to fields. Each tick, Update asks OnMouse whether to go on, then runs the head AI package
 * through RunPackage; with an empty queue it runs the default script with this character as the
 * active entity instead. Draw first brings the appearance up to date through UpdateAppearance,
 * which skips the rebuild while a stamp of its inputs is unchanged, then works out the screen and
 * click positions. Render puts down the shadow and then either the display image or a single
 * straight frame. running_ and runningCleared_ link ClearAIQueue and RunPackage, so a package
 * cleared by its own script is deleted only after its update returns.
 */
#include "world/characters/NonPlayingCharacter.h"

#include "core/EngineGlobals.h"
#include "core/NumberConversion.h"
#include "core/script/LuaManager.h"
#include "core/script/ScriptVariableList.h"
#include "resources/BitmapWrapper.h"
#include "resources/DrawingState.h"
#include "world/ai/AIDrawingList.h"
#include "world/ai/AIPackages.h"
#include "world/view/Camera.h"
#include "world/entities/EntityManager.h"
#include "world/maps/IsometricMap.h"
#include "world/maps/MapManager.h"
#include "world/WorldUi.h"
#include "world/characters/PlayerTrobin.h"

#include <allegro5/allegro.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Truncation toward zero into the int range (positions come from scripts).
int32_t Trunc(double value) noexcept { return StepCount(value); }

// True only when a map manager exists and reports an isometric map; a missing manager counts as a
// flat map, so depth and shadow use the flat formulas.
bool OnIsometricMap(const EngineGlobals& engine) noexcept {
    const MapManager* maps = engine.mapManager;
    return maps != nullptr && maps->IsIsometric();
}

// The longest state name a "St|" lookup compares.
constexpr std::size_t kStateNameLimit = 79;

// Gives the log lines a printable name: an unset internal name prints as (null) instead of
// dereferencing the empty optional.
const char* NameOrNull(const std::optional<std::string>& name) noexcept {
    return name ? name->c_str() : "(null)";
}

}  // namespace

// --- construction ------------------------------------------------------------------

NonPlayingCharacter::NonPlayingCharacter(EngineGlobals& engine)
    : engine_(engine),
      drawingList_(std::make_unique<AIDrawingList>(engine, &AnimTimer, &AnimDirection)),
      shadows_(&engine.shadows),
      scriptVariables_(std::make_unique<ScriptVariableList>()) {
    type = kTypeCode;
    // The game numbers its characters itself; they all carry -1.
    id = std::numeric_limits<uint32_t>::max();
    // Each construction registers the "NPC" router with this character's record.
    RegisterNPCRouter(engine);
}

NonPlayingCharacter::~NonPlayingCharacter() {
    // The player borrows its hooked character; a script that removes it
    // must not leave the player drawing through a dead one.
    if (hookOwner_ != nullptr) hookOwner_->AttachHookedNPC(nullptr, nullptr);
    // Deletes each package still queued (the one running now excepted, see ClearAIQueue).
    ClearAIQueue();
}

// Builds the clickable dialogue subclass and hands it back as a plain entity; ownership passes to
// the caller.
std::unique_ptr<RootEntity> MakeDialogueCharacter(EngineGlobals& engine, std::string_view name) {
    auto character = std::make_unique<NPCStaticDialogue>(engine);
    character->SetInternalName(name);
    return character;
}

// --- placement ---------------------------------------------------------------------

void NonPlayingCharacter::SetBoundaryOffsets(int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax, int32_t zMin,
                                             int32_t zMax) {
    CoordinateRecord& c = coordinates_;
    c.offsetXMin = xMin;
    c.offsetXMax = xMax;
    c.offsetYMin = yMin;
    c.offsetYMax = yMax;
    c.offsetZMin = zMin;
    c.offsetZMax = zMax;
    // Sizes follow from the offsets, e.g. xMin -8 and xMax 8 give sizeX 16; a max below its min
    // gives a negative size, which is stored as is.
    c.sizeX = c.offsetXMax - c.offsetXMin;
    c.sizeY = c.offsetYMax - c.offsetYMin;
    c.sizeZ = c.offsetZMax - c.offsetZMin;
}

void NonPlayingCharacter::SetPosition(int32_t x, int32_t y, int32_t z) {
    coordinates_.centreX = x;
    coordinates_.centreY = y;
    coordinates_.centreZ = z;
    UpdateBounds();
}

void NonPlayingCharacter::SetPositionByImage(int32_t x, int32_t y, int32_t z) {
    // The centre sits at the image offset inside the image, so the corner plus the offset is the
    // centre: corner (100, 50) with offsets (16, 40) puts the centre at (116, 90).
    coordinates_.centreX = static_cast<double>(imageOffsetX_) + x;
    coordinates_.centreY = static_cast<double>(imageOffsetY_) + y;
    coordinates_.centreZ = z;
    UpdateBounds();
}

void NonPlayingCharacter::SetCoordinateData(int32_t x, int32_t y, int32_t z, int32_t sizeX, int32_t sizeY,
                                            int32_t sizeZ) {
    coordinates_.sizeX = sizeX;
    coordinates_.sizeY = sizeY;
    coordinates_.sizeZ = sizeZ;
    SetPosition(x, y, z);
    UpdateBounds();
}

void NonPlayingCharacter::UpdateBounds() {
    coordinates_.RebuildBox();
    const double x = coordinates_.centreX;
    const double y = coordinates_.centreY;
    // Until a draw puts it on the screen, the click rectangle is a fixed box in map coordinates
    // around the centre: centre (100, 200) gives left 91, top 153, right 109, bottom 208.
    click_ = ScreenRect{Trunc(x - 9.0), Trunc(y - 47.0), Trunc(x + 9.0), Trunc(y + 8.0)};
}

void NonPlayingCharacter::SetDisplayData(int32_t offsetX, int32_t offsetY, int32_t width, int32_t height) {
    // The old image goes first, so a zero size, or no Allegro system installed, leaves the
    // character with no image at all.
    display_.reset();
    imageOffsetX_ = offsetX;
    imageOffsetY_ = offsetY;
    ImageW = width;
    ImageH = height;
    // No image of no size: such a character is simply not drawn.
    if (width > 0 && height > 0 && al_is_system_installed()) display_ = BitmapWrapper::Create(width, height, nullptr);
}

// --- state variables ---------------------------------------------------------------

void NonPlayingCharacter::AllocateStateVariables(int32_t count) {
    // Negative counts allocate nothing; a count of 0 still marks the variables as allocated.
    count = std::max(count, 0);
    for (int32_t i = 0; i < count; ++i) {
        // Slots below the old size are reset in place rather than replaced, keeping their
        // addresses; only missing ones are created. Going from 5 slots to 3, slots 0 to 2 are
        // reset and counted, while 3 and 4 are reset and left beyond the count.
        if (static_cast<size_t>(i) < stateSlots_.size()) {
            *stateSlots_[static_cast<size_t>(i)] = StateVariable{};
        } else {
            stateSlots_.push_back(std::make_unique<StateVariable>());
        }
    }
    // Slots beyond the new count stay alive (and unnamed) for anything that
    // still watches them.
    for (size_t i = static_cast<size_t>(count); i < stateSlots_.size(); ++i) *stateSlots_[i] = StateVariable{};
    // Only the first stateCount_ slots are seen by the set, exclusive and find operations.
    stateCount_ = count;
    // Once this is set, the base BeginAppearance lets the drawing list be drawn.
    stateAllocated_ = true;
}

void NonPlayingCharacter::SetStateVariable(int32_t index, std::string_view name, int32_t value) {
    // Out-of-range indices are ignored without a log line.
    if (index < 0 || index >= stateCount_) return;
    StateVariable& slot = *stateSlots_[static_cast<size_t>(index)];
    slot.name = std::string(name);
    slot.value = value != 0;
}

void NonPlayingCharacter::SetExclusiveState(std::string_view name) {
    for (int32_t i = 0; i < stateCount_; ++i) {
        StateVariable& slot = *stateSlots_[static_cast<size_t>(i)];
        // An unnamed slot never matches and so turns false; several slots with the same name all
        // turn true.
        slot.value = slot.name && *slot.name == name;
    }
}

bool* NonPlayingCharacter::FindStateVariable(std::string_view name) {
    for (int32_t i = 0; i < stateCount_; ++i) {
        StateVariable& slot = *stateSlots_[static_cast<size_t>(i)];
        // The first matching slot wins, so later duplicates are never found. The pointer stays
        // valid for the character's life, since slots are never freed before it.
        if (slot.name && *slot.name == name) return &slot.value;
    }
    return nullptr;
}

// --- the AI queue ------------------------------------------------------------------

void NonPlayingCharacter::PushAI(std::string_view entryName, int32_t ticks, std::unique_ptr<AIBasePackage> package,
                                 bool noExpiry) {
    // A null package is logged and dropped; nothing is queued.
    if (!package) {
        std::fprintf(stderr, "NPC::PushAI:  Warning, AIPackage was NULL\n");
        return;
    }
    // Ownership moves into the queue as a raw pointer; ClearAIQueue or RunPackage deletes it
    // later.
    aiQueue_.Push(entryName, ticks, package.release(), noExpiry);
}

void NonPlayingCharacter::ClearAIQueue() {
    // Pops until empty rather than iterating, so every entry is removed, null ones included.
    while (aiQueue_.GetCount() > 0) {
        AIBasePackage* package = aiQueue_.Pop();
        if (package == nullptr) continue;
        // The package that runs now (its script cleared the queue) is
        // destroyed once its update has returned.
        if (package == running_) {
            // Flags RunPackage to delete it once Update returns; deleting it here would free the
            // object whose method is still running.
            runningCleared_ = true;
            continue;
        }
        delete package;
    }
}

void NonPlayingCharacter::MapUnloaded() noexcept {
    // The packages stay queued; each non-null timed one is only told the map has gone.
    aiQueue_.ForEachTimed([](AIBasePackage* package) {
        if (package != nullptr) package->OnMapUnloaded();
    });
}

void NonPlayingCharacter::RunPackage(AIBasePackage* package, bool expired) {
    // running_ lets ClearAIQueue recognise this package if its own update clears the queue.
    running_ = package;
    runningCleared_ = false;
    package->Update();
    running_ = nullptr;
    // The queue was cleared during Update and no longer holds this package, so it is only deleted.
    if (runningCleared_) {
        runningCleared_ = false;
        delete package;
        return;
    }
    // A finished package is removed from the head (when it is still there) and deleted.
    if (package->IsFinished()) {
        // Still at the head unless its time ran out this tick.
        if (!expired) aiQueue_.Pop();
        delete package;
    } else if (expired) {
        delete package;
    }
}

// --- update ------------------------------------------------------------------------

bool NonPlayingCharacter::OnMouse(int32_t /*state*/) { return true; }

void NonPlayingCharacter::Update() {
    // A disabled character neither reacts to the mouse nor runs AI or scripts.
    if (!enabled_) return;
    EngineGlobals& g = engine_;
    // Without an entity manager, -1 is passed, which the dialogue subclass treats as the plain
    // tick.
    const int32_t mouse = g.entityManager != nullptr ? g.entityManager->GetMouseState() : -1;
    // A subclass that consumed the mouse state stops the update here, so no AI or script runs this
    // call.
    if (!OnMouse(mouse)) return;

    bool expired = false;
    // One tick passes for the head package; expired tells whether its time ran out with this tick.
    AIBasePackage* package = aiQueue_.Tick(1, expired);
    if (package != nullptr) {
        // A package runs instead of the default script, never both in one update.
        RunPackage(package, expired);
        return;
    }
    if (!scriptPath_) return;
    // The script addresses this character as the active one. A copy of the
    // path: the script may set another.
    if (g.entityManager != nullptr) g.entityManager->SetActiveEntity(this);
    const std::string script = *scriptPath_;
    if (g.luaManager != nullptr) g.luaManager->ExecuteScript(script, scriptCode_);
}

// --- drawing -----------------------------------------------------------------------

int32_t NonPlayingCharacter::GetDrawDepth() {
    // Suppressed characters report -1 as their depth.
    if (displaySuppressed_) return -1;
    const CoordinateRecord& c = coordinates_;
    // Isometric depth halves the sum of sizes and centre: sizeY 10, sizeZ 20 and centre (100, 51)
    // give 181 / 2 = 90.5, truncated to 90.
    if (OnIsometricMap(engine_)) return Trunc((c.sizeY + c.sizeZ + c.centreX + c.centreY) / 2.0);
    static constexpr int32_t kFacingAdjust[8] = {3, -2, -1, -2, 0, -2, -1, -2};
    // Flat depth is the centre's y plus a per-facing adjustment; a facing outside 0 to 7 adds
    // nothing. Centre y 120 with facing 0 gives 123, and with facing 4 gives 120.
    const int32_t adjust = AnimDirection >= 0 && AnimDirection < 8 ? kFacingAdjust[AnimDirection] : 0;
    return SaturateToInt(static_cast<int64_t>(Trunc(c.centreY)) + adjust);
}

void NonPlayingCharacter::DrawAppearanceUnchecked() {
    // Draws at the image's origin; nothing happens without an image or a list.
    if (display_ && drawingList_) drawingList_->Draw(display_.get(), 0, 0, 0);
}

// The base draws only once state variables are allocated.
bool NonPlayingCharacter::BeginAppearance() { return stateAllocated_; }

void NonPlayingCharacter::DrawAppearance() {
    if (BeginAppearance()) DrawAppearanceUnchecked();
}

namespace {

// True for Allegro's default blending: add, with one and inverse alpha.
bool DefaultBlender(const int (&blender)[3]) {
    return blender[0] == ALLEGRO_ADD && blender[1] == ALLEGRO_ONE && blender[2] == ALLEGRO_INVERSE_ALPHA;
}

// Whether a layer drawn straight onto the target at the image's place puts
// down exactly what drawing it into the blank image and the image onto the
// target would: a plain (not indexed) frame wholly inside the image, under
// the usual blender.
bool DrawsStraight(const AIDrawingList::Layer& layer, const BitmapWrapper& image, const int (&blender)[3]) {
    const BitmapWrapper& frame = *layer.frame;
    // Indexed frames and any other blender go the long way through the image, since drawing
    // straight would not match.
    if (frame.IsIndexed() || !DefaultBlender(blender)) return false;
    const int64_t left = frame.GetOffsetX();
    const int64_t top = frame.GetOffsetY();
    // The frame must lie wholly inside the image: offsets (2, 3) with a 10 by 10 frame fit a 12 by
    // 13 image but not a 12 by 12 one.
    return left >= 0 && top >= 0 && left + frame.GetWidth() <= image.GetWidth() &&
           top + frame.GetHeight() <= image.GetHeight();
}

}  // namespace

void NonPlayingCharacter::UpdateAppearance() {
    // Reset on every call, so the straight path lasts only for the draw that chose it.
    straightLayer_ = nullptr;
    AppearanceStamp now;
    now.drawn = BeginAppearance();
    // The cached path needs the shortcut switched on and a drawing list; when nothing is drawn, no
    // layers are composed and the empty list still counts as composed.
    const bool composed = engine_.drawing.shortcuts.appearanceCache && drawingList_ != nullptr &&
                          (!now.drawn || drawingList_->Compose(now.layers));
    // The fallback always clears and redraws, and drops the stamp so a later cached draw cannot
    // reuse this image.
    if (!composed) {
        appearanceValid_ = false;
        display_->ClearToTransparent();
        if (now.drawn) DrawAppearanceUnchecked();
        return;
    }
    // The current blender joins the stamp, since it changes what the layers put down.
    al_get_blender(&now.blender[0], &now.blender[1], &now.blender[2]);
    // Not drawn, the layers still leave the colour set as a draw would.
    if (now.layers.size() == 1 && DrawsStraight(now.layers.front(), *display_, now.blender)) {
        AIDrawingList::ApplyPalettes(now.layers);
        straightLayer_ = now.layers.front().frame;
        // The display image was not rebuilt from these layers, so the stamp no longer describes
        // it.
        appearanceValid_ = false;
        return;
    }
    // The serial and change count catch a new image, or drawing into it from elsewhere; either
    // makes the old stamp stale.
    now.displaySerial = display_->GetSerial();
    now.displayChanges = display_->GetChangeCount();
    // With the same inputs and an untouched image, only the palettes are applied and the image is
    // kept.
    if (appearanceValid_ && now == appearance_) {
        AIDrawingList::ApplyPalettes(now.layers);
        return;
    }
    display_->ClearToTransparent();
    if (now.drawn) DrawAppearanceUnchecked();
    // Re-read after this drawing, so the drawing just done does not count as an outside change
    // next time.
    now.displayChanges = display_->GetChangeCount();
    appearance_ = std::move(now);
    appearanceValid_ = true;
}

void NonPlayingCharacter::Draw(BitmapWrapper* target, Camera* camera) {
    // Nothing is drawn without a camera, or while disabled or suppressed.
    if (!enabled_ || camera == nullptr || displaySuppressed_) return;
    if (refresh_ && display_) UpdateAppearance();
    const CoordinateRecord& c = coordinates_;
    imageX_ = Trunc(c.centreX - imageOffsetX_);
    imageY_ = Trunc(c.centreY - imageOffsetY_);
    const int64_t left = camera->GetLeft();
    const int64_t top = camera->GetTop();
    if (camera->IsIsometric()) {
        // Isometric screen x: imageX 100, imageY 40 and camera left 0 give 100 - 40 + 225 = 285.
        screenX_ = SaturateToInt(static_cast<int64_t>(imageX_) - imageY_ + 225 - left);
        const int64_t half = (static_cast<int64_t>(imageX_) + imageY_) / 2;
        // Screen y uses the integer half of imageX + imageY (140 gives 70) plus the top of the
        // box.
        screenY_ = Trunc(c.boxZMax + (static_cast<double>(half) + 200.0) - static_cast<double>(top) - 17.0);
        // What the player sees is the image, so that is what a click hits.
        click_ = ScreenRect{screenX_, screenY_, SaturateToInt(static_cast<int64_t>(screenX_) + ImageW),
                            SaturateToInt(static_cast<int64_t>(screenY_) + ImageH)};
    } else {
        screenX_ = SaturateToInt(static_cast<int64_t>(imageX_) - left);
        screenY_ = SaturateToInt(static_cast<int64_t>(imageY_) - top);
        const double l = static_cast<double>(left);
        const double t = static_cast<double>(top);
        // On a flat map the click rectangle is the collision box shifted by the camera.
        click_ = ScreenRect{Trunc(c.boxXMin - l), Trunc(c.boxYMin - t), Trunc(c.boxXMax - l), Trunc(c.boxYMax - t)};
    }
    RenderIfActive(target, camera);
}

void NonPlayingCharacter::Render(BitmapWrapper* target, Camera* camera) {
    // A null target leaves the current drawing target in place.
    if (target != nullptr) target->SetAsTarget();
    if (shadows_ != nullptr) {
        const ShadowPlacement shadow = ChooseShadow(camera);
        // A shadow image that was never loaded is skipped.
        if (const BitmapWrapper* image = (*shadows_)[static_cast<size_t>(shadow.index)]) {
            image->Draw(shadow.x, shadow.y, 0);
        }
    }
    // A straight layer chosen by UpdateAppearance replaces the display image for this draw.
    if (straightLayer_ != nullptr) {
        straightLayer_->Draw(screenX_, screenY_, 0);
    } else if (display_) {
        display_->Draw(screenX_, screenY_, 0);
    }
}

int32_t NonPlayingCharacter::HeightAboveGround() const {
    const CoordinateRecord& c = coordinates_;
    const MapManager* maps = engine_.mapManager;
    // Without an isometric map, the height is simply the box's lowest z.
    if (maps == nullptr || !maps->IsIsometric()) return Trunc(c.boxZMin);
    const int32_t x = Trunc(c.centreX);
    const int32_t y = Trunc(c.centreY);
    // Scans from the box top towards z 0; lower z is further up, so the first blocked cell on the
    // way down is the ground.
    int32_t z = Trunc(c.boxZMax);
    // Above the map's top layer nothing is blocked: start the scan there,
    // so that a character placed far up costs no more than one at the top.
    if (const IsometricMap* map = maps->GetIsometricMap()) {
        const int64_t top = -32 * (static_cast<int64_t>(map->GetSizeZ()) + 1);
        // A map 3 layers deep gives a top of -128, so a box top of -500 starts the scan at -128.
        z = static_cast<int32_t>(std::max<int64_t>(z, top));
    }
    for (; z < 0; ++z) {
        // Returns the distance from the box top to the blocked cell, less one: blocked at box top
        // + 10 gives 9. Nothing blocked down to 0 gives 0.
        if (maps->IsBlocked(x, y, z)) return Trunc(z - c.boxZMax - 1.0);
    }
    return 0;
}

NonPlayingCharacter::ShadowPlacement NonPlayingCharacter::ChooseShadow(const Camera* camera) const {
    ShadowPlacement place;
    // With no camera or shadow images, the default placement (index 0 at 0, 0) comes back.
    if (camera == nullptr || shadows_ == nullptr) return place;
    const CoordinateRecord& c = coordinates_;
    const int32_t height = HeightAboveGround();
    const double left = camera->GetLeft();
    const double top = camera->GetTop();
    if (OnIsometricMap(engine_)) {
        place.x = Trunc(c.centreX - c.centreY + 300.0 - 14.0 - left);
        place.y = Trunc(c.boxZMax + height + ((c.centreX + c.centreY) / 2.0 + 200.0 - top) + 8.0 + 4.0 - 17.0);
    } else {
        place.x = Trunc(c.centreX - 14.0 - left);
        place.y = Trunc(c.centreY - 10.0 - top + 8.0);
    }
    // Height bands of 8: a height of 10 gives 1 and 30 gives 3. minimumShadow_ (1 by default) then
    // raises 0 to 1, and the clamp keeps any minimum within the four images.
    int32_t index = height < 8 ? 0 : (height < 16 ? 1 : (height < 24 ? 2 : 3));
    index = std::max(index, minimumShadow_);
    place.index = std::clamp(index, 0, 3);
    return place;
}

bool NonPlayingCharacter::HitTest(int32_t x, int32_t y) const noexcept {
    // Edges count as inside. The rectangle is the last draw's screen rectangle, or the map box
    // before any draw.
    return click_.left <= x && x <= click_.right && click_.top <= y && y <= click_.bottom;
}

// --- property routing --------------------------------------------------------------

PropertyRef NonPlayingCharacter::PointerRoutingHook(const std::string& /*name*/) { return {}; }

PropertyRef NonPlayingCharacter::PointerRouting(const std::string& name) {
    // Subclass names come first and can shadow the base names.
    const PropertyRef hooked = PointerRoutingHook(name);
    if (hooked.Found()) return hooked;

    constexpr std::string_view kStatePrefix = "St|";
    if (name.starts_with(kStatePrefix)) {
        // Everything after "St|" names the state, cut to kStateNameLimit characters: "St|Walking"
        // looks up "Walking".
        const std::string state(std::string_view(name).substr(kStatePrefix.size()).substr(0, kStateNameLimit));
        if (bool* value = FindStateVariable(state)) return PropertyRef::Bool(value);
        std::fprintf(stderr, "Pointer Routing:  Failed, no state variable %s found in %s\n", state.c_str(),
                     NameOrNull(internalName_));
        // An unknown state is logged and yields an empty reference; the field table below is not
        // consulted.
        return {};
    }
    CoordinateRecord& c = coordinates_;
    struct DoubleField {
        const char* name;
        double* field;
    };
    // Each routed double points straight into the character, so a write through the reference
    // moves or resizes it without rebuilding the box.
    const DoubleField doubles[] = {{"XCenter", &c.centreX},   {"YCenter", &c.centreY}, {"ZCenter", &c.centreZ},
                                   {"XSize", &c.sizeX},       {"YSize", &c.sizeY},     {"ZSize", &c.sizeZ},
                                   {"WalkSpeed", &WalkSpeed}, {"TrotSpeed", &TrotSpeed}, {"RunSpeed", &RunSpeed}};
    for (const DoubleField& entry : doubles) {
        if (name == entry.name) return PropertyRef::Double(entry.field);
    }
    // The type code is read as an int like the other integers.
    if (name == "Type") return PropertyRef::Make(PropertyType::Int, &type);
    if (name == "ImageW") return PropertyRef::Int(&ImageW);
    if (name == "ImageH") return PropertyRef::Int(&ImageH);
    if (name == "AnimTimer") return PropertyRef::Int(&AnimTimer);
    if (name == "AnimDirection") return PropertyRef::Int(&AnimDirection);
    if (name == "UniqueID") return PropertyRef::Id(&id);
    auto text = [](std::optional<std::string>& field) {
        return field ? PropertyRef::Text(&*field) : PropertyRef{};
    };
    if (name == "InternalName") return text(internalName_);
    if (name == "DialoguePath") return text(dialoguePath_);
    if (name == "ScriptPath") return text(scriptPath_);
    if (name == "AIDrawingList") return PropertyRef::Make(PropertyType::AIDrawingList, drawingList_.get());
    // The image pointer is null for a character given no display size.
    if (name == "Appearance") return PropertyRef::Make(PropertyType::Appearance, display_.get());
    if (name == "VariableList") return PropertyRef::Make(PropertyType::VariableList, scriptVariables_.get());
    if (name == "Dimensions") return PropertyRef::Make(PropertyType::Coordinates, &coordinates_);
    std::fprintf(stderr, "Pointer Routing:  Failed, no variable %s found in %s\n", name.c_str(),
                 NameOrNull(internalName_));
    return {};
}

// --- NPCStaticDialogue -------------------------------------------------------------

NPCStaticDialogue::NPCStaticDialogue(EngineGlobals& engine) : NonPlayingCharacter(engine) { type = kTypeCode; }

// Dialogue characters draw their list even before state variables are allocated.
bool NPCStaticDialogue::BeginAppearance() { return true; }

PropertyRef NPCStaticDialogue::PointerRoutingHook(const std::string& /*name*/) { return {}; }

bool NPCStaticDialogue::OnMouse(int32_t state) {
    EngineGlobals& g = engine_;
    WorldUi* ui = g.worldUi;
    // Without a UI, the mouse counts as being at (0, 0).
    const int32_t mouseX = ui != nullptr ? Trunc(ui->MouseX()) : 0;
    const int32_t mouseY = ui != nullptr ? Trunc(ui->MouseY()) : 0;
    // The tick asks for a refresh and lets the AI run.
    if (state == -1) {
        refresh_ = true;
        return true;
    }
    if (state == 0) {
        // A press only records whether it landed on the character; the update then stops for this
        // call.
        pressedInside_ = HitTest(mouseX, mouseY);
        return false;
    }
    // Any state other than a release, or a release while dialogue is suppressed, stops the update.
    if (state != 1 || dialogueSuppressed_) return false;
    // Both the press and the release must be inside the click rectangle.
    if (!pressedInside_ || !HitTest(mouseX, mouseY)) return false;
    if (!dialoguePath_) {
        std::fprintf(stderr, "NPC was clicked but didn't have a dialogue path set.\n");
        // A click with no dialogue path is logged, and the AI goes on as on a tick.
        return true;
    }
    if (ui == nullptr || !ui->HasConversationWindow()) {
        std::fprintf(stderr, "Couldn't find Dialogue Manager\n");
        return false;
    }
    // Recorded as the dialogue character before the conversation opens.
    if (g.entityManager != nullptr) g.entityManager->SetDialogueNPC(this);
    // A copy: the script may change the path (or remove this character,
    // which the entity manager then deletes only after its walk).
    const std::string script = *dialoguePath_;
    ui->OpenConversation(script);
    return false;
}

// --- lookups -----------------------------------------------------------------------

NonPlayingCharacter* AsCharacter(RootEntity* entity) noexcept {
    if (entity == nullptr) return nullptr;
    const uint32_t code = entity->GetType();
    // Codes from 3000 up to, but excluding, the player's code count as characters; anything else,
    // the player included, gives null. The static cast rests on that numbering.
    return code >= 3000 && code < PlayerTrobin::kTypeCode ? static_cast<NonPlayingCharacter*>(entity) : nullptr;
}

NonPlayingCharacter* ActiveCharacter(const EngineGlobals& engine) {
    const EntityManager* entities = engine.entityManager;
    // Uses the entity manager's active-NPC lookup, which reports its own failures.
    return entities != nullptr ? AsCharacter(entities->GetActiveNPC()) : nullptr;
}

namespace {

// Scripts route "NPC" with whatever is active; the router says itself when
// that is no character (the entity manager's own lookup line would name an
// operation the script never called).
PropertyRef RouteActiveCharacter(EngineGlobals& g, const std::string& /*item*/, const std::string& property) {
    const EntityManager* entities = g.entityManager;
    // Reads the active entity directly, so the failure line below is this router's own.
    NonPlayingCharacter* character = entities != nullptr ? AsCharacter(entities->GetActiveEntity()) : nullptr;
    if (character == nullptr) {
        std::fputs("Routing Function:  Failed, no Active NPC set\n", stderr);
        return {};
    }
    // Kept past the call (a package following the character, a line
    // watching a field), the field must not outlive the character.
    return character->PointerRouting(property).OwnedBy(*character);
}

}  // namespace

void RegisterNPCRouter(EngineGlobals& engine) {
    // Routes the list name "NPC" through RouteActiveCharacter on this record.
    PropertyManager::RegisterRouter(engine, "NPC", &RouteActiveCharacter);
}
