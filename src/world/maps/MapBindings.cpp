// The MapM_ script functions: map display, map loading, the player's default
// position, the texture lookup list and the ambient music.

#include "core/EngineGlobals.h"
#include "core/script/ScriptFunction.h"
#include "resources/DataLibrary.h"
#include "world/entities/EntityManager.h"
#include "world/maps/MapHooks.h"
#include "world/maps/MapManager.h"

#include <string>

namespace {

constexpr ScriptTarget kMaps = ManagerTarget<&EngineData::mapManager>();
// For the function without arguments: no manager, nothing to do.
constexpr ScriptTarget kMapsQuiet = ManagerTarget<&EngineData::mapManager>(MissingTarget::Silent);

// MapM_SetBackgroundDisplayState (state)
int SetBackgroundDisplayState(ScriptCall& call) {
    call.Target<MapManager>().SetBackgroundDisplayState(call.args.Number(1) != 0.0);
    return 0;
}

// MapM_SetMapDisplayState (state)
int SetMapDisplayState(ScriptCall& call) {
    call.Target<MapManager>().SetMapDisplayState(call.args.Number(1) != 0.0);
    return 0;
}

// MapM_TransitionMap (map name): loads at once, without fade or mode switch.
int TransitionMap(ScriptCall& call) {
    MapManager* maps = &call.Target<MapManager>();
    const std::string name(call.args.Text(1));
    if (call.args.Failed()) return kInvalidArguments;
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
int SetMapLoadTarget(ScriptCall& call) {
    const std::string_view name = call.args.Text(1);
    if (call.args.Failed()) return kInvalidArguments;
    call.Target<MapManager>().SetMapLoadTarget(name);
    return 0;
}

// MapM_SetDefaultPosition (x, y): moves the player now and makes a following
// coordinate-mode entry of the map place it there.
int SetDefaultPosition(ScriptCall& call) {
    EngineGlobals& g = *EngineGlobals::Instance();
    maphooks::PlayerSetPosition(g, call.args.Float(1), call.args.Float(2), 0.0f);
    maphooks::SetTransitionTarget(g, call.args.Int(1), call.args.Int(2), 0);
    return 0;
}

// MapM_SetTextureFileHeading (section, catalogue, heading)
int SetTextureFileHeading(ScriptCall& call) {
    const std::string_view section = call.args.Text(1);
    const std::string_view catalogue = call.args.Text(2);
    const std::string_view heading = call.args.Text(3);
    if (call.args.Failed()) return kInvalidArguments;
    const DataLibrary* library = EngineGlobals::Instance()->dataLibrary;
    const HeadingList* found = library != nullptr ? library->GetHeading(section, catalogue, heading) : nullptr;
    if (found == nullptr) return call.Fail("Heading not found");
    call.Target<MapManager>().SetTextureHeading(found);
    return 0;
}

// MapM_BuildLookupList ()
int BuildLookupList(ScriptCall& call) {
    call.Target<MapManager>().BuildLookupList();
    return 0;
}

// MapM_SetAmbientMusic (track name)
int SetAmbientMusic(ScriptCall& call) {
    const std::string_view name = call.args.Text(1);
    if (call.args.Failed()) return kInvalidArguments;
    call.Target<MapManager>().SetAmbientMusic(name);
    return 0;
}

constexpr ScriptFunctionRow kRows[] = {
    {"MapM_SetBackgroundDisplayState", "MapM SetBackgroundDisplayState", 1, 1, &kMaps, SetBackgroundDisplayState},
    {"MapM_SetMapDisplayState", "MapM SetMapDisplayState", 1, 1, &kMaps, SetMapDisplayState},
    {"MapM_TransitionMap", "MapM TransitionMap", 1, 1, &kMaps, TransitionMap},
    {"MapM_SetMapLoadTarget", "MapM SetMapLoadTarget", 1, 1, &kMaps, SetMapLoadTarget},
    {"MapM_SetDefaultPosition", "MapM SetDefaultPosition", 2, 2, nullptr, SetDefaultPosition},
    {"MapM_SetTextureFileHeading", "MapM_SetTextureFileHeading", 3, 3, &kMaps, SetTextureFileHeading},
    {"MapM_BuildLookupList", "MapM BuildLookupList", kAnyCount, kAnyCount, &kMapsQuiet, BuildLookupList},
    {"MapM_SetAmbientMusic", "MapM_SetAmbientMusic", 1, 1, &kMaps, SetAmbientMusic},
};

}  // namespace

ScriptRows MapScriptRows() { return kRows; }
