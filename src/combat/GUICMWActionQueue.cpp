/*
 * Packs the message window's codes into data blocks. Window codes get their integer arguments
 * written big-endian, as many as CombatMessageArgumentCount gives, and common codes go to the
 * shared block builder.
 */
#include "combat/GUICMWActionQueue.h"

#include <memory>

int32_t CombatMessageArgumentCount(uint32_t code) noexcept {
    switch (code) {
        case kCmwAddChar:
        case kCmwSetCharDelay:
        case kCmwWait:
        case kCmwSetResult:
        case kCmwSetActor:
        case kCmwSetTarget:
        case kCmwActorPerform:
        case kCmwTargetReact: return 1;
        case kCmwLowerDisplayedHP: return 2;
        default: return 0;
    }
}

void GUICMWActionQueue::Push(uint32_t code, int32_t first, int32_t second) {
    if (code < kCmwAddChar) {
        // Only kBlockInteger carries the first argument; every other common code goes without a
        // value.
        CreateDataBlock(code, this, code == kBlockInteger ? DataBlockValue{first} : DataBlockValue{});
        return;
    }
    auto block = std::make_unique<DataBlock>();
    block->type = code;
    const int32_t count = CombatMessageArgumentCount(code);
    int32_t position = 0;
    if (count >= 1) WriteInt32BE(first, position, block->data);
    // Each write moves position forward, so LowerDisplayedHP's combat id takes bytes 0 to 3 and
    // its amount bytes 4 to 7.
    if (count >= 2) WriteInt32BE(second, position, block->data);
    Push("X", block.release());
}

void GUICMWActionQueue::PushCommon(uint32_t code, DataBlockValue value) { CreateDataBlock(code, this, value); }

void GUICMWActionQueue::PushText(std::string_view text) {
    // The character travels as a byte value, so texts beyond ASCII keep
    // their bytes.
    for (const char c : text) Push(kCmwAddChar, static_cast<unsigned char>(c));
}

void GUICMWActionQueue::PushClear() { Push(kCmwNewLine); }
