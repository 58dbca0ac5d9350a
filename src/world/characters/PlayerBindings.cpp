// The Player_ script functions. Their count-mismatch lines really read
// "lmIst": scripts and logs have always seen that spelling.

#include "core/EngineGlobals.h"
#include "core/script/ScriptArgs.h"
#include "core/script/ScriptRegistry.h"
#include "world/characters/PlayerTrobin.h"

namespace {

constexpr const char* kSetPositionFail = "Player SetPosition:  Failed, invalid argument lmIst\n";
constexpr const char* kSetGameModeFail = "Player SetGameMode:  Failed, invalid argument lmIst\n";
// The three functions that never check their arguments can still be called
// from a start-up script before the player exists.
constexpr const char* kGetHealthFail = "Player GetHealth:  Failed, player does not exist\n";
constexpr const char* kEnableFail = "Player Enable:  Failed, player does not exist\n";
constexpr const char* kDisableFail = "Player Disable:  Failed, player does not exist\n";

PlayerTrobin* Player() noexcept { return EngineGlobals::Instance()->player; }

int Player_SetGameMode(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(1)) return ScriptFail(kSetGameModeFail);
    PlayerTrobin* player = RequireManager(Player(), kSetGameModeFail);
    if (player == nullptr) return 0;
    player->SetGameMode(args.Int(1));
    return 0;
}

int Player_GetHealth(lua_State* L) {
    PlayerTrobin* player = RequireManager(Player(), kGetHealthFail);
    if (player == nullptr) return 0;
    const PropertyRef health = player->PointerRouting("Health");
    const int32_t* value = health.As<int32_t>(PropertyType::Int);
    lua_pushnumber(L, value != nullptr ? *value : 0);
    return 1;
}

int Player_Enable(lua_State*) {
    PlayerTrobin* player = RequireManager(Player(), kEnableFail);
    if (player != nullptr) player->Activate();
    return 0;
}

int Player_Disable(lua_State*) {
    PlayerTrobin* player = RequireManager(Player(), kDisableFail);
    if (player != nullptr) player->Deactivate();
    return 0;
}

}  // namespace

int Player_SetPosition(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(3)) return ScriptFail(kSetPositionFail);
    PlayerTrobin* player = RequireManager(Player(), kSetPositionFail);
    if (player == nullptr) return 0;
    player->SetPositionRaw(args.Float(1), args.Float(2), args.Float(3));
    return 0;
}

void Player_RegisterBindings(lua_State* state) {
    if (state == nullptr) return;
    RegisterScriptFunction(state, "Player_SetPosition", Player_SetPosition);
    RegisterScriptFunction(state, "Player_SetGameMode", Player_SetGameMode);
    RegisterScriptFunction(state, "Player_GetHealth", Player_GetHealth);
    RegisterScriptFunction(state, "Player_Enable", Player_Enable);
    RegisterScriptFunction(state, "Player_Disable", Player_Disable);
}
