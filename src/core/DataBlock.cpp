/*
 * Builds the common action blocks and performs them. CreateDataBlock packs the argument a code
 * needs into the block's bytes before queueing it, and PerformDataBlock reads the bytes back from
 * position 0 in the same layout. Results go out through the caller's flags and integer, or as a
 * name forwarded to the sound target. Codes other than 10 and 21 to 24 get no packed bytes.
 */
#include "core/DataBlock.h"

#include <cstdio>
#include <memory>

namespace {

// Inclusive range: 21 to 24 are sound codes, 20 and 25 are not.
bool IsSoundCode(uint32_t type) { return type >= kBlockPlayEffect && type <= kBlockStopMusic; }

// Packs the code's argument; false when the value the code needs is missing.
bool PackValue(DataBlock& block, const DataBlockValue& value) {
    // Writing starts at position 0 of the fresh block's empty data. The integer goes in
    // big-endian, matching ReadInt32BE in PerformDataBlock.
    int32_t position = 0;
    if (block.type == kBlockInteger) {
        const auto* integer = std::get_if<int32_t>(&value);
        if (integer == nullptr) return false;
        WriteInt32BE(*integer, position, block.data);
    } else if (IsSoundCode(block.type)) {
        const auto* text = std::get_if<const char*>(&value);
        // Both a missing text alternative and a null pointer are refused, so WriteCString never
        // receives null.
        if (text == nullptr || *text == nullptr) return false;
        WriteCString(*text, position, block.data);
    }
    return true;
}

void PerformSound(uint32_t type, const std::string& name, DataBlockSound* sound) {
    if (sound == nullptr) return;
    switch (type) {
        case kBlockPlayEffect: sound->PlayEffectByName(name); break;
        case kBlockStopEffect: sound->StopEffectByName(name); break;
        case kBlockPlayMusic: sound->PlayMusicByName(name); break;
        case kBlockStopMusic: sound->StopMusicByName(name); break;
        default: break;
    }
}

}  // namespace

DataBlock* CreateDataBlock(uint32_t type, DataBlockQueue* queue, DataBlockValue value) {
    if (queue == nullptr) {
        std::fprintf(stderr, "CreateDataBlock:  Failed, no queue for code %u\n", type);
        return nullptr;
    }
    auto block = std::make_unique<DataBlock>();
    block->type = type;
    if (!PackValue(*block, value)) {
        std::fprintf(stderr, "CreateDataBlock:  Failed, code %u without its argument\n", type);
        return nullptr;
    }
    // Ownership leaves the unique_ptr only here, after packing succeeded. A refused block is freed
    // by the unique_ptr when the function returns early.
    DataBlock* queued = block.release();
    queue->Push("X", queued);
    return queued;
}

void PerformDataBlock(const DataBlock* block, bool* proceed, bool* end, int32_t* integer, DataBlockSound* sound) {
    if (block == nullptr || proceed == nullptr || end == nullptr) return;
    *proceed = !block->wait;
    if (block->type == kBlockPause) {
        *proceed = false;
        return;
    }
    if (block->type == kBlockEnd) {
        *end = true;
        *proceed = false;
        return;
    }
    // Reached by every code except 0 and 1, including codes with no packed argument, which print
    // the failure line.
    if (block->data.empty()) {
        std::fprintf(stderr, "Failed due to invalid datablock\n");
        return;
    }
    int32_t position = 0;
    if (block->type == kBlockInteger) {
        const int32_t value = ReadInt32BE(position, block->data);
        if (integer != nullptr) *integer = value;
    } else if (IsSoundCode(block->type)) {
        PerformSound(block->type, ReadCString(position, block->data), sound);
    }
}
