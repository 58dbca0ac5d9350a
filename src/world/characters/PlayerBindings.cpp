// The Player_ script functions. Their count-mismatch lines really read
// "lmIst": scripts and logs have always seen that spelling.

#include "core/EngineGlobals.h"
#include "core/PropertyManager.h"
#include "core/script/ScriptFunction.h"
#include "world/characters/PlayerTrobin.h"

#include <string>
#include <string_view>

namespace {

// The functions with arguments treat a missing player like a wrong list.
constexpr ScriptTarget kPlayer = ManagerTarget<&EngineData::player>();
// The three functions that never check their arguments can still be called
// from a start-up script before the player exists, and say so.
constexpr ScriptTarget kPlayerOrSay = ManagerTarget<&EngineData::player>(MissingTarget::Reason, "player does not exist");

constexpr const char* kBadList = "invalid argument lmIst";

// The player's fields under the list name "Player" (the item is ignored). A
// router is handed no record: it reads the engine's.
PropertyRef RoutePlayer(EngineGlobals& g, const std::string& /*item*/, const std::string& property) {
    PlayerTrobin* player = g.player;
    return player != nullptr ? player->PointerRouting(property).OwnedBy(*player) : PropertyRef{};
}

int SetPosition(ScriptCall& call) {
    call.Target<PlayerTrobin>().SetPositionRaw(call.args.Float(1), call.args.Float(2), call.args.Float(3));
    return 0;
}

int SetGameMode(ScriptCall& call) {
    call.Target<PlayerTrobin>().SetGameMode(call.args.Int(1));
    return 0;
}

int GetHealth(ScriptCall& call) {
    const PropertyRef health = call.Target<PlayerTrobin>().PointerRouting("Health");
    const int32_t* value = health.As<int32_t>(PropertyType::Int);
    lua_pushnumber(call.L, value != nullptr ? *value : 0);
    return 1;
}

int Enable(ScriptCall& call) {
    call.Target<PlayerTrobin>().Activate();
    return 0;
}

int Disable(ScriptCall& call) {
    call.Target<PlayerTrobin>().Deactivate();
    return 0;
}

constexpr ScriptFunctionRow kRows[] = {
    {"Player_SetPosition", "Player SetPosition", 3, 3, &kPlayer, SetPosition, nullptr, kBadList},
    {"Player_SetGameMode", "Player SetGameMode", 1, 1, &kPlayer, SetGameMode, nullptr, kBadList},
    {"Player_GetHealth", "Player GetHealth", kAnyCount, kAnyCount, &kPlayerOrSay, GetHealth},
    {"Player_Enable", "Player Enable", kAnyCount, kAnyCount, &kPlayerOrSay, Enable},
    {"Player_Disable", "Player Disable", kAnyCount, kAnyCount, &kPlayerOrSay, Disable},
};

}  // namespace

static_assert(std::string_view(kRows[0].luaName) == "Player_SetPosition");

ScriptRows PlayerScriptRows() { return kRows; }

ScriptRows PlayerSetPositionScriptRow() { return ScriptRows(kRows).first(1); }

void RegisterPlayerRouter(EngineGlobals& engine) { engine.propertyRouters.insert_or_assign("Player", &RoutePlayer); }
