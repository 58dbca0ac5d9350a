/*
 * Draws one combat figure and drives it by a queue of instructions. Callers push moves, frames,
 * state choices, waits and busy-count changes as blocks. Each Update steps the active drawing
 * list, then pops and performs blocks until one yields, waits or the queue runs out. Named states
 * map to drawing lists, one of them active. Draw renders that list into an off-screen canvas and
 * blits it at a position derived from x, y, z and the offsets. A stamp of the last render lets
 * Draw skip redrawing when nothing has changed.
 */
#include "combat/FieldSprite.h"

#include "core/EngineGlobals.h"
#include "core/NumberConversion.h"
#include "resources/BitmapWrapper.h"
#include "resources/DataLibrary.h"
#include "resources/DrawingState.h"
#include "resources/SoundManager.h"

#include <allegro5/allegro.h>

#include <limits>
#include <memory>

// The queue owns its blocks: whatever is still queued goes with the sprite.
FieldSprite::FieldSprite(EngineGlobals& engine) : engine_(engine) { instructions_.SetOwnsData(true); }

FieldSprite::~FieldSprite() {
    ForgetStates();
    // The sprite and each of its drawing lists are handed to the library's Forget.
    if (DataLibrary* library = engine_.dataLibrary) library->Forget(this);
}

void FieldSprite::ForgetStates() const noexcept {
    DataLibrary* library = engine_.dataLibrary;
    if (library == nullptr) return;
    for (const auto& state : states_) library->Forget(state.second.get());
}

int32_t FieldSprite::GetIntY() const noexcept { return ClampToInt(y_); }

void FieldSprite::SetPosition(float x, float y, float z) {
    x_ = x;
    y_ = y;
    z_ = z;
    RecomputeDrawPosition();
}

void FieldSprite::SetDrawingOffsets(int32_t x, int32_t y) {
    drawingOffsetX_ = x;
    drawingOffsetY_ = y;
    RecomputeDrawPosition();
}

void FieldSprite::RecomputeDrawPosition() {
    // The height lifts the figure off its ground line; the inner sum stays
    // in floating point and is truncated once.
    drawX_ = ClampToInt(static_cast<double>(ClampToInt(x_)) + drawingOffsetX_);
    // For example, y 100.7, z 20 and offset -5 give 100 - 20 - 5 = 75, so a larger z draws the
    // figure higher on screen.
    const float lifted = static_cast<float>(ClampToInt(y_)) - z_ + static_cast<float>(drawingOffsetY_);
    drawY_ = ClampToInt(lifted);
}

void FieldSprite::SetCanvasSize(int32_t width, int32_t height) {
    // The old canvas is dropped first, so without Allegro, or when creation fails, there is no
    // canvas and Draw returns early.
    canvas_.reset();
    // Without Allegro (tools, early start-up) there is nothing to draw on.
    if (!al_is_system_installed()) return;
    canvas_ = BitmapWrapper::Create(width, height, &engine_.openGLMode);
}

// ---- states ----

void FieldSprite::AddDrawingList(std::string_view state, std::unique_ptr<FieldSpriteDrawingList> list) {
    if (list == nullptr) return;
    // A state name used twice is stored twice, but FindDrawingList returns the first match.
    states_.emplace_back(std::string(state), std::move(list));
}

FieldSpriteDrawingList* FieldSprite::FindDrawingList(std::string_view state) const noexcept {
    for (const auto& entry : states_) {
        if (entry.first == state) return entry.second.get();
    }
    return nullptr;
}

// An unknown state name leaves no active list, so frame changes, steps and drawing do nothing
// until a known state is chosen.
void FieldSprite::SetActiveDrawingList(std::string_view state) { active_ = FindDrawingList(state); }

void FieldSprite::SetFrame(int32_t frame) {
    if (active_ != nullptr) active_->SetFrame(frame);
}

void FieldSprite::ClearDrawingLists() {
    ForgetStates();
    // active_ points into states_, so it is reset before the lists it could point at are
    // destroyed.
    active_ = nullptr;
    states_.clear();
}

namespace {

std::unique_ptr<DataBlock> NewInstruction(uint32_t code) {
    auto block = std::make_unique<DataBlock>();
    block->type = code;
    return block;
}

}  // namespace

void FieldSprite::PushInstruction(uint32_t code) {
    // Codes below kFsMoveTo are generic data blocks, made by CreateDataBlock and later run by
    // PerformDataBlock. Codes from kFsMoveTo up belong to this sprite and are run by Perform.
    if (code < kFsMoveTo) {
        CreateDataBlock(code, &instructions_);
        return;
    }
    instructions_.Push("X", NewInstruction(code).release());
}

void FieldSprite::PushInstruction(uint32_t code, int32_t value) {
    if (code < kFsMoveTo) {
        // Only a generic integer block carries the value; other generic codes drop it.
        CreateDataBlock(code, &instructions_, code == kBlockInteger ? DataBlockValue{value} : DataBlockValue{});
        return;
    }
    auto block = NewInstruction(code);
    int32_t position = 0;
    // The value is written big-endian at offset 0, where Perform reads it back with ReadInt32BE.
    WriteInt32BE(value, position, block->data);
    instructions_.Push("X", block.release());
}

void FieldSprite::PushMove(float x, float y, float z) {
    auto block = NewInstruction(kFsMoveTo);
    int32_t position = 0;
    // The three floats go in x, y, z order, the same order Perform reads them.
    WriteRaw32(x, position, block->data);
    WriteRaw32(y, position, block->data);
    WriteRaw32(z, position, block->data);
    instructions_.Push("X", block.release());
}

void FieldSprite::PushState(std::string_view state) {
    auto block = NewInstruction(kFsSelectState);
    int32_t position = 0;
    WriteCString(state, position, block->data);
    instructions_.Push("X", block.release());
}

// ---- the tick ----

void FieldSprite::Update() {
    if (active_ != nullptr) active_->Step();
    keepRunning_ = true;
    // A pending wait uses up this tick: the counter drops by one and no instruction runs. So a
    // wait of 2 skips the next two ticks, and the queue resumes on the third.
    if (waitCounter_ > 0) {
        --waitCounter_;
        keepRunning_ = false;
    }
    while (keepRunning_) {
        // The popped block is owned here and freed once it has been performed.
        const std::unique_ptr<DataBlock> block(instructions_.Pop());
        if (block == nullptr) break;
        if (block->type >= kFsMoveTo) {
            keepRunning_ = true;
            Perform(*block);
        } else {
            PerformDataBlock(block.get(), &keepRunning_, &endFlag_, &waitCounter_,
                             engine_.soundManager);
        }
    }
    RecomputeDrawPosition();
}

void FieldSprite::Perform(const DataBlock& block) {
    int32_t position = 0;
    switch (block.type) {
        case kFsMoveTo: {
            const float x = ReadFloat32(position, block.data);
            const float y = ReadFloat32(position, block.data);
            const float z = ReadFloat32(position, block.data);
            SetPosition(x, y, z);
            break;
        }
        case kFsSetFrame: SetFrame(ReadInt32BE(position, block.data)); break;
        case kFsSetDrawFlags: drawFlags_ = ReadInt32BE(position, block.data); break;
        case kFsSelectState: SetActiveDrawingList(ReadCString(position, block.data)); break;
        case kFsWait:
            waitCounter_ = ReadInt32BE(position, block.data);
            keepRunning_ = false;
            break;
        case kFsYield: keepRunning_ = false; break;
        case kFsResetState:
            if (active_ != nullptr) active_->Reset();
            break;
        case kFsBusyUp:
            // The busy counter stops at the int32 limits. Counting up also ends the tick; counting
            // down does not.
            if (busyCounter_ != nullptr && *busyCounter_ < std::numeric_limits<int32_t>::max()) ++*busyCounter_;
            keepRunning_ = false;
            break;
        case kFsBusyDown:
            if (busyCounter_ != nullptr && *busyCounter_ > std::numeric_limits<int32_t>::min()) --*busyCounter_;
            break;
        default: break;  // a code the sprite does not know does nothing
    }
}

// ---- the frame ----

FieldSprite::CanvasStamp FieldSprite::StampNow() const {
    CanvasStamp stamp;
    stamp.list = active_;
    if (active_ != nullptr) active_->AppendCurrentImages(stamp.images);
    for (const BitmapWrapper* image : stamp.images) {
        stamp.imageStates.push_back(image != nullptr ? image->GetSerial() : 0);
        stamp.imageStates.push_back(image != nullptr ? image->GetChangeCount() : 0);
    }
    stamp.colourSet = GetPaletteIndex();
    // Draw calls this only after checking that a canvas exists, which this line relies on.
    stamp.canvasSerial = canvas_->GetSerial();
    stamp.canvasChanges = canvas_->GetChangeCount();
    al_get_blender(&stamp.blender[0], &stamp.blender[1], &stamp.blender[2]);
    return stamp;
}

void FieldSprite::Draw() {
    if (!visible_ || canvas_ == nullptr || canvas_->GetBitmap() == nullptr) return;
    ALLEGRO_BITMAP* previous = al_get_target_bitmap();
    if (palette_ != -1) SetPaletteIndex(palette_);
    CanvasStamp now = StampNow();
    // The old canvas is reused only when the appearance-cache shortcut is on, a render has been
    // made, and the list, image serials and change counts, palette, canvas and blender all match.
    if (engine_.drawing.shortcuts.appearanceCache && canvasCurrent_ && now == canvasStamp_) {
        // The canvas already shows this; it is still left as the target
        // when there is no other to go back to.
        if (previous == nullptr) SetDrawTarget(canvas_->GetBitmap());
    } else {
        canvas_->SetAsTarget();
        canvas_->ClearToTransparent();
        if (active_ != nullptr) active_->Draw();
        // Drawing onto the canvas advances its change count, so the count is read again here.
        // Otherwise the saved stamp would never equal the next StampNow.
        now.canvasChanges = canvas_->GetChangeCount();
        canvasStamp_ = std::move(now);
        canvasCurrent_ = true;
    }
    // With no previous target the figure stays rendered on its canvas and is not drawn to the
    // screen.
    if (previous == nullptr) return;
    SetDrawTarget(previous);
    canvas_->Draw(drawX_, drawY_, drawFlags_);
}
