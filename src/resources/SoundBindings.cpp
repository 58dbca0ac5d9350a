// Script functions that finish a sound registration: they act on the audio
// entry that the last DL_RegisterMusic or DL_RegisterSound made the
// catalogue's active object.

#include "core/EngineGlobals.h"
#include "core/script/ScriptArgs.h"
#include "core/script/ScriptRegistry.h"
#include "resources/DataLibrary.h"
#include "resources/SoundManager.h"

namespace {

constexpr const char* kLoopFail = "SM_SetLoopPositions:  Failed, invalid argument list\n";
constexpr const char* kLoopNoObject = "SM_SetLoopPositions:  Failed, no active object\n";
constexpr const char* kSuppressFail = "SM_SetAutoSuppress:  Failed, invalid argument list\n";
constexpr const char* kSuppressNoObject = "SM_SetAutoSuppress:  Failed, no active object\n";

// The active object as an audio entry. Anything else a script left active
// (an image, a palette) counts as no active object, so it is never written
// to as if it were an entry.
AudioEntry* ActiveEntry() {
    const DataLibrary* library = EngineGlobals::Instance()->dataLibrary;
    return library != nullptr ? library->GetActiveObjectAs<AudioEntry>() : nullptr;
}

// SM_SetLoopPositions(start seconds, end seconds)
int SM_SetLoopPositions(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(2)) return ScriptFail(kLoopFail);
    AudioEntry* entry = ActiveEntry();
    if (entry == nullptr) return ScriptFail(kLoopNoObject);
    SoundManager* sound = RequireManager(EngineGlobals::Instance()->soundManager, kLoopFail);
    if (sound == nullptr) return 0;
    sound->SetLoopPositions(entry, args.Float(1), args.Float(2));
    return 0;
}

// SM_SetAutoSuppress(seconds)
int SM_SetAutoSuppress(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(1)) return ScriptFail(kSuppressFail);
    AudioEntry* entry = ActiveEntry();
    if (entry == nullptr) return ScriptFail(kSuppressNoObject);
    entry->autoSuppressTime = args.Float(1);
    return 0;
}

}  // namespace

void SM_RegisterBindings(lua_State* state) {
    if (state == nullptr) return;
    RegisterScriptFunction(state, "SM_SetLoopPositions", SM_SetLoopPositions);
    RegisterScriptFunction(state, "SM_SetAutoSuppress", SM_SetAutoSuppress);
}
