#include "combat/FieldSprite.h"

#include "core/NumberConversion.h"

#include <memory>

FieldSprite::FieldSprite() { instructions_.SetOwnsData(true); }

FieldSprite::~FieldSprite() = default;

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
    const float lifted = static_cast<float>(ClampToInt(y_)) - z_ + static_cast<float>(drawingOffsetY_);
    drawY_ = ClampToInt(lifted);
}

void FieldSprite::SetActiveDrawingList(std::string_view state) { activeState_ = std::string(state); }

namespace {

std::unique_ptr<DataBlock> NewInstruction(uint32_t code) {
    auto block = std::make_unique<DataBlock>();
    block->type = code;
    return block;
}

}  // namespace

void FieldSprite::PushInstruction(uint32_t code) {
    if (code < kFsMoveTo) {
        CreateDataBlock(code, &instructions_);
        return;
    }
    instructions_.Push("X", NewInstruction(code).release());
}

void FieldSprite::PushInstruction(uint32_t code, int32_t value) {
    if (code < kFsMoveTo) {
        CreateDataBlock(code, &instructions_, code == kBlockInteger ? DataBlockValue{value} : DataBlockValue{});
        return;
    }
    auto block = NewInstruction(code);
    int32_t position = 0;
    WriteInt32BE(value, position, block->data);
    instructions_.Push("X", block.release());
}

void FieldSprite::PushMove(float x, float y, float z) {
    auto block = NewInstruction(kFsMoveTo);
    int32_t position = 0;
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

void FieldSprite::Update() {}

void FieldSprite::Draw() {}
