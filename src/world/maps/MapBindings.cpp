// The MapM_ script functions: map display, map loading, the player's default
// position, the texture lookup list and the ambient music.

#include "core/EngineGlobals.h"
#include "core/script/ScriptArgs.h"
#include "core/script/ScriptRegistry.h"
#include "resources/DataLibrary.h"
#include "world/entities/EntityManager.h"
#include "world/maps/MapHooks.h"
#include "world/maps/MapManager.h"

#include <string>

namespace {

constexpr const char* kBackgroundFail = "MapM SetBackgroundDisplayState:  Failed, invalid argument list\n";
constexpr const char* kMapDisplayFail = "MapM SetMapDisplayState:  Failed, invalid argument list\n";
constexpr const char* kTransitionFail = "MapM TransitionMap:  Failed, invalid argument list\n";
constexpr const char* kLoadTargetFail = "MapM SetMapLoadTarget:  Failed, invalid argument list\n";
constexpr const char* kDefaultPositionFail = "MapM SetDefaultPosition:  Failed, invalid argument list\n";
constexpr const char* kHeadingFail = "MapM_SetTextureFileHeading:  Failed, invalid argument list\n";
constexpr const char* kHeadingNotFound = "MapM_SetTextureFileHeading:  Failed, Heading not found\n";
constexpr const char* kAmbientFail = "MapM_SetAmbientMusic:  Failed, invalid argument list\n";

MapManager* Maps(const char* failLine) { return RequireManager(EngineGlobals::Instance()->mapManager, failLine); }

// MapM_SetBackgroundDisplayState (state)
int MapM_SetBackgroundDisplayState(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(1)) return ScriptFail(kBackgroundFail);
    MapManager* maps = Maps(kBackgroundFail);
    if (maps != nullptr) maps->SetBackgroundDisplayState(args.Number(1) != 0.0);
    return 0;
}

// MapM_SetMapDisplayState (state)
int MapM_SetMapDisplayState(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(1)) return ScriptFail(kMapDisplayFail);
    MapManager* maps = Maps(kMapDisplayFail);
    if (maps != nullptr) maps->SetMapDisplayState(args.Number(1) != 0.0);
    return 0;
}

// MapM_TransitionMap (map name): loads at once, without fade or mode switch.
int MapM_TransitionMap(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(1)) return ScriptFail(kTransitionFail);
    MapManager* maps = Maps(kTransitionFail);
    if (maps == nullptr) return 0;
    const std::string name(args.Text(1));
    if (args.Failed()) return ScriptFail(kTransitionFail);
    maps->SetMapLoadTarget(name);
    // A script that runs inside an entity walk (a character's update) must
    // not delete the entities under the walk: the load waits for its end.
    EntityManager* entities = EngineGlobals::Instance()->entityManager;
    auto load = [maps, name] {
        maps->SetMapLoadTarget(name);
        maps->LoadMapFile();
    };
    if (entities != nullptr) {
        entities->RunAfterWalk(load);
    } else {
        load();
    }
    return 0;
}

// MapM_SetMapLoadTarget (map name)
int MapM_SetMapLoadTarget(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(1)) return ScriptFail(kLoadTargetFail);
    MapManager* maps = Maps(kLoadTargetFail);
    if (maps == nullptr) return 0;
    const std::string_view name = args.Text(1);
    if (args.Failed()) return ScriptFail(kLoadTargetFail);
    maps->SetMapLoadTarget(name);
    return 0;
}

// MapM_SetDefaultPosition (x, y): moves the player now and makes a following
// coordinate-mode entry of the map place it there.
int MapM_SetDefaultPosition(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(2)) return ScriptFail(kDefaultPositionFail);
    maphooks::PlayerSetPosition(args.Float(1), args.Float(2), 0.0f);
    maphooks::SetTransitionTarget(args.Int(1), args.Int(2), 0);
    return 0;
}

// MapM_SetTextureFileHeading (section, catalogue, heading)
int MapM_SetTextureFileHeading(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(3)) return ScriptFail(kHeadingFail);
    MapManager* maps = Maps(kHeadingFail);
    if (maps == nullptr) return 0;
    const std::string_view section = args.Text(1);
    const std::string_view catalogue = args.Text(2);
    const std::string_view heading = args.Text(3);
    if (args.Failed()) return ScriptFail(kHeadingFail);
    const DataLibrary* library = EngineGlobals::Instance()->dataLibrary;
    const HeadingList* found = library != nullptr ? library->GetHeading(section, catalogue, heading) : nullptr;
    if (found == nullptr) return ScriptFail(kHeadingNotFound);
    maps->SetTextureHeading(found);
    return 0;
}

// MapM_BuildLookupList ()
int MapM_BuildLookupList(lua_State*) {
    if (MapManager* maps = EngineGlobals::Instance()->mapManager) maps->BuildLookupList();
    return 0;
}

// MapM_SetAmbientMusic (track name)
int MapM_SetAmbientMusic(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(1)) return ScriptFail(kAmbientFail);
    MapManager* maps = Maps(kAmbientFail);
    if (maps == nullptr) return 0;
    const std::string_view name = args.Text(1);
    if (args.Failed()) return ScriptFail(kAmbientFail);
    maps->SetAmbientMusic(name);
    return 0;
}

}  // namespace

void MapM_RegisterBindings(lua_State* state) {
    if (state == nullptr) return;
    RegisterScriptFunction(state, "MapM_SetBackgroundDisplayState", MapM_SetBackgroundDisplayState);
    RegisterScriptFunction(state, "MapM_SetMapDisplayState", MapM_SetMapDisplayState);
    RegisterScriptFunction(state, "MapM_TransitionMap", MapM_TransitionMap);
    RegisterScriptFunction(state, "MapM_SetMapLoadTarget", MapM_SetMapLoadTarget);
    RegisterScriptFunction(state, "MapM_SetDefaultPosition", MapM_SetDefaultPosition);
    RegisterScriptFunction(state, "MapM_SetTextureFileHeading", MapM_SetTextureFileHeading);
    RegisterScriptFunction(state, "MapM_BuildLookupList", MapM_BuildLookupList);
    RegisterScriptFunction(state, "MapM_SetAmbientMusic", MapM_SetAmbientMusic);
}
