// Script functions that finish a sound registration: they act on the audio
// entry that the last DL_RegisterMusic or DL_RegisterSound made the
// catalogue's active object.

#include "core/script/ScriptFunction.h"
#include "resources/DataLibrary.h"
#include "resources/SoundManager.h"

namespace {

// The active object as an audio entry. Anything else a script left active
// (an image, a palette) counts as no active object, so it is never written
// to as if it were an entry.
void* FindActiveEntry() {
    const DataLibrary* library = EngineGlobals::Instance()->dataLibrary;
    return library != nullptr ? library->GetActiveObjectAs<AudioEntry>() : nullptr;
}

constexpr ScriptTarget kActiveEntry = [] {
    ScriptTarget target;
    target.find = FindActiveEntry;
    target.whenMissing = MissingTarget::Reason;
    target.missingReason = "no active object";
    return target;
}();

// SM_SetLoopPositions(start seconds, end seconds)
int SM_SetLoopPositions(ScriptCall& call) {
    SoundManager* sound = EngineGlobals::Instance()->soundManager;
    if (sound == nullptr) return call.FailInvalid();
    sound->SetLoopPositions(&call.Target<AudioEntry>(), call.args.Float(1), call.args.Float(2));
    return 0;
}

// SM_SetAutoSuppress(seconds)
int SM_SetAutoSuppress(ScriptCall& call) {
    call.Target<AudioEntry>().autoSuppressTime = call.args.Float(1);
    return 0;
}

constexpr ScriptFunctionRow kRows[] = {
    {"SM_SetLoopPositions", "SM_SetLoopPositions", 2, 2, &kActiveEntry, SM_SetLoopPositions},
    {"SM_SetAutoSuppress", "SM_SetAutoSuppress", 1, 1, &kActiveEntry, SM_SetAutoSuppress},
};

}  // namespace

ScriptRows SoundScriptRows() { return kRows; }
