#pragma once
// The action record of the engine's action queues (the dialogue window, the
// combat message window, the field sprites). A block is a code, a wait flag
// and its packed arguments. Codes below 100 mean the same in every queue and
// are performed here; higher codes belong to the queue that owns the block.

#include "core/PackedBuffer.h"
#include "core/Queues.h"

#include <cstdint>
#include <string>
#include <variant>

struct DataBlock {
    uint32_t type = 0;
    // When set, the queue owner works through no more blocks until the next tick.
    bool wait = false;
    // The packed arguments; empty when the block carries none.
    PackedBytes data;
};

using DataBlockQueue = GenericQueue<DataBlock>;

// The common codes.
enum DataBlockCode : uint32_t {
    kBlockPause = 0,        // stop for this tick
    kBlockEnd = 1,          // the owner's end flag, and stop for this tick
    kBlockInteger = 10,     // one integer handed back to the owner
    kBlockPlayEffect = 21,  // one text each
    kBlockStopEffect = 22,
    kBlockPlayMusic = 23,
    kBlockStopMusic = 24,
};

// Where the sound codes go. The sound manager answers these; a queue owner
// passes it along (or null, and the sound codes do nothing).
class DataBlockSound {
public:
    virtual ~DataBlockSound() = default;
    virtual void PlayEffectByName(const std::string& name) = 0;
    virtual void StopEffectByName(const std::string& name) = 0;
    // Honours the engine's no-music switch itself.
    virtual void PlayMusicByName(const std::string& name) = 0;
    virtual void StopMusicByName(const std::string& name) = 0;
};

// The argument of a common code: an integer for code 10, a text for codes 21
// to 24, nothing for the rest.
using DataBlockValue = std::variant<std::monostate, int32_t, const char*>;

// Makes a block of the code (wait clear), packs the value that the code needs
// and pushes the block into the queue under the name "X". A code 10 without an
// integer, a sound code without a text (or with a null one), or a null queue
// is refused with one line on standard error and nothing is queued. Returns
// the queued block, which the queue now holds, or null.
DataBlock* CreateDataBlock(uint32_t type, DataBlockQueue* queue, DataBlockValue value = {});

// Performs a common code. Does nothing unless the block and both flags are
// given. `proceed` becomes the opposite of the wait flag; code 0 clears it;
// code 1 sets `end` and clears it. Any other code needs data, else
// "Failed due to invalid datablock\n" is printed. Code 10 reads its integer
// into `integer` (when given); codes 21 to 24 pass their text to `sound`
// (when given).
void PerformDataBlock(const DataBlock* block, bool* proceed, bool* end, int32_t* integer, DataBlockSound* sound);
