/*
 * Implements the drawing package, a vector of animation slots borrowed from the AI manager, and
 * the drawing list, a named list of entries that each draw one package in a palette. A draw first
 * resolves the list's state trees to one slot index. Each enabled entry's package then draws the
 * frame that slot's animation gives for the owner's current time and direction. Both classes reach
 * the AI manager and the record's drawing lists through the shared engine record, so a dying
 * package is cleared from every list and from the manager. Compose walks the same path without
 * drawing and records each layer a draw would put down.
 */
#include "world/ai/AIDrawingList.h"

#include "core/EngineGlobals.h"
#include "resources/BitmapWrapper.h"
#include "world/ai/AIManager.h"

#include <algorithm>
#include <cstdio>

// --- AIDrawingPackage ------------------------------------------------------------

AIDrawingPackage::AIDrawingPackage(EngineGlobals& engine) noexcept : engine_(engine) { type = kTypeCode; }

// Every filed drawing list nulls its entries that point here before the manager drops any active
// reference, so no entry keeps a dangling package.
AIDrawingPackage::~AIDrawingPackage() {
    for (AIDrawingList* list : engine_.drawingLists) list->ForgetPackage(this);
    if (AIManager* manager = engine_.aiManager) manager->Forget(this);
}

// Negative counts clamp to zero, and every slot restarts as null, so earlier assignments are lost.
void AIDrawingPackage::AllocateSpace(int32_t count) {
    slots_.assign(static_cast<std::size_t>(std::max(count, 0)), nullptr);
}

// The index is checked before the name lookup; with no manager, the slot is cleared to null.
void AIDrawingPackage::SetAnimation(int32_t index, std::string_view animationName) {
    if (index < 0 || index >= GetCount()) return;
    const AIManager* manager = engine_.aiManager;
    SetAnimation(index, manager != nullptr ? manager->GetAnimation(animationName) : nullptr);
}

void AIDrawingPackage::SetAnimation(int32_t index, Animation* animation) noexcept {
    if (index >= 0 && index < GetCount()) slots_[static_cast<std::size_t>(index)] = animation;
}

void AIDrawingPackage::ForgetAnimation(const Animation* animation) noexcept {
    for (Animation*& slot : slots_) {
        if (slot == animation) slot = nullptr;
    }
}

Animation* AIDrawingPackage::GetSlot(int32_t index) const noexcept {
    return index >= 0 && index < GetCount() ? slots_[static_cast<std::size_t>(index)] : nullptr;
}

BitmapWrapper* AIDrawingPackage::GetFrame(int32_t slot, int32_t direction, int32_t frame) const noexcept {
    const Animation* animation = GetSlot(slot);
    return animation != nullptr ? animation->GetFrame(direction, frame) : nullptr;
}

// Each failure prints one line and returns before the palette or target changes. A null image
// returns silently, but only after the three checks, so their lines still print.
void AIDrawingPackage::DrawToImage(BitmapWrapper* image, int32_t stateIndex, int32_t palette, int32_t time,
                                   int32_t direction, int32_t x, int32_t y, int32_t flags) const {
    if (stateIndex < 0 || stateIndex >= GetCount()) {
        std::fprintf(stderr, "AIDP_DrawToImage:  Failed, %i Animation is out of range\n", stateIndex);
        return;
    }
    const Animation* animation = slots_[static_cast<std::size_t>(stateIndex)];
    if (animation == nullptr) {
        std::fprintf(stderr, "AIDP_DrawToImage:  Failed, Animation %i is not valid\n", stateIndex);
        return;
    }
    const BitmapWrapper* frame = animation->GetFrameByTime(direction, time);
    if (frame == nullptr) {
        std::fprintf(stderr, "AIDP_DrawToImage:  Failed, GetFrameByTime(%i, %i) returned NULL\n", direction, time);
        return;
    }
    if (image == nullptr) return;
    SetPaletteIndex(palette);
    image->SetAsTarget();
    frame->Draw(x, y, flags);
}

// --- AIDrawingList -------------------------------------------------------------------

AIDrawingList::AIDrawingList(EngineGlobals& engine, const int32_t* time, const int32_t* direction)
    : engine_(engine), time_(time), direction_(direction) {
    type = kTypeCode;
    // Filed in the record, so that a drawing package being destroyed is
    // taken out of this list's entries too.
    engine_.drawingLists.push_back(this);
}

// The list leaves the record first so a dying package no longer walks it. The owned state trees
// are cleared before the manager drops any active pointer to this list or its state list.
AIDrawingList::~AIDrawingList() {
    std::erase(engine_.drawingLists, this);
    stateLists_.Clear();
    if (AIManager* manager = engine_.aiManager) {
        manager->Forget(this);
        manager->Forget(&stateLists_);
    }
}

AIDrawingPackage* AIDrawingList::ManagerPackage(std::string_view name) const {
    const AIManager* manager = engine_.aiManager;
    return manager != nullptr ? manager->GetDrawingPackage(name) : nullptr;
}

void AIDrawingList::AddPackage(std::string_view entryName, std::string_view packageName) {
    AIDrawingPackage* package = ManagerPackage(packageName);
    if (package != nullptr) AddPackage(entryName, package);
}

void AIDrawingList::AddPackage(std::string_view entryName, AIDrawingPackage* package) {
    if (package == nullptr) return;
    entries_.Add(entryName, std::make_unique<Entry>(Entry{package, 0, true}));
}

void AIDrawingList::SwitchPackage(std::string_view entryName, std::string_view packageName) {
    AIDrawingPackage* package = ManagerPackage(packageName);
    if (package != nullptr) SwitchPackage(entryName, package);
}

// A null package is ignored, so the entry keeps its old one.
void AIDrawingList::SwitchPackage(std::string_view entryName, AIDrawingPackage* package) {
    Entry* entry = FindMutable(entryName);
    if (entry != nullptr && package != nullptr) entry->package = package;
}

void AIDrawingList::SetPalette(std::string_view entryName, int32_t palette) {
    if (Entry* entry = FindMutable(entryName)) entry->palette = palette;
}

void AIDrawingList::Enable(std::string_view entryName) {
    if (Entry* entry = FindMutable(entryName)) entry->enabled = true;
}

void AIDrawingList::Disable(std::string_view entryName) {
    if (Entry* entry = FindMutable(entryName)) entry->enabled = false;
}

// Entries stay in the list with a null package; Draw and Compose skip them.
void AIDrawingList::ForgetPackage(const AIDrawingPackage* package) noexcept {
    for (int32_t i = 0; i < entries_.Count(); ++i) {
        Entry* entry = entries_.GetAt(i);
        if (entry != nullptr && entry->package == package) entry->package = nullptr;
    }
}

// The first root that resolves wins: if root A gives -1 and root B gives 2, the slot is 2. With no
// roots the result is -1, which every package rejects as out of range.
int32_t AIDrawingList::ResolveStateIndex() const {
    for (int32_t i = 0; i < stateLists_.Count(); ++i) {
        const AnimationState* root = stateLists_.GetAt(i);
        if (root == nullptr) continue;
        const int32_t index = root->Resolve();
        if (index != -1) return index;
    }
    return -1;
}

void AIDrawingList::Draw(BitmapWrapper* image, int32_t x, int32_t y, int32_t flags) {
    // Without an image or either owner field nothing is drawn and nothing is printed.
    if (image == nullptr || time_ == nullptr || direction_ == nullptr) return;
    image->SetAsTarget();
    const int32_t stateIndex = ResolveStateIndex();
    for (Entry* entry = entries_.First(); entry != nullptr; entry = entries_.GetNext()) {
        if (!entry->enabled) continue;
        if (debug_) std::fprintf(stderr, "List wrapper used %s\n", entries_.CurrentName());
        // A forced palette of -1 means no override; forced 5 replaces every entry's own palette.
        const int32_t palette = forcedPalette_ != -1 ? forcedPalette_ : entry->palette;
        if (entry->package != nullptr) {
            entry->package->DrawToImage(image, stateIndex, palette, *time_, *direction_, x, y, flags);
        }
    }
}

// This mirrors Draw: skipped entries are those Draw passes over silently. A null slot or frame
// returns false because DrawToImage would print a failure there. The debug flag also returns
// false, since Draw would print a line per entry.
bool AIDrawingList::Compose(std::vector<Layer>& layers) const {
    layers.clear();
    if (time_ == nullptr || direction_ == nullptr) return true;
    if (debug_) return false;
    const int32_t stateIndex = ResolveStateIndex();
    // The colour set starts from the current palette index. With entry palettes -1 and 3 and a
    // current index of 2, the layers record colour sets 2 and 3.
    int32_t colourSet = GetPaletteIndex();
    for (int32_t i = 0; i < entries_.Count(); ++i) {
        const Entry* entry = entries_.GetAt(i);
        if (entry == nullptr || !entry->enabled || entry->package == nullptr) continue;
        const Animation* animation = entry->package->GetSlot(stateIndex);
        if (animation == nullptr) return false;
        const BitmapWrapper* frame = animation->FindFrameByTime(*direction_, *time_);
        if (frame == nullptr) return false;
        const int32_t palette = forcedPalette_ != -1 ? forcedPalette_ : entry->palette;
        // A negative palette leaves the colour set as it was.
        if (palette >= 0) colourSet = palette;
        layers.push_back(Layer{frame, frame->GetSerial(), frame->GetChangeCount(), palette, colourSet});
    }
    return true;
}

// Replays the SetPaletteIndex calls a Draw makes, in the same order, so the last layer's palette
// decides the result.
void AIDrawingList::ApplyPalettes(const std::vector<Layer>& layers) {
    for (const Layer& layer : layers) SetPaletteIndex(layer.palette);
}

// Both names are ignored and an empty reference is returned for every request.
PropertyRef AIDrawingList::GetPropertyAddress(const std::string& item, const std::string& property) const {
    static_cast<void>(item);
    static_cast<void>(property);
    return {};
}
