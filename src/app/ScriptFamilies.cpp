#include "app/ScriptFamilies.h"

#include "combat/CombatDoor.h"
#include "core/CoreDoor.h"
#include "gui/GUIDoor.h"
#include "resources/ResourcesDoor.h"
#include "world/WorldDoor.h"

#include <array>
#include <cstdio>

namespace {

// The GUI's families end with the combat status panels' GUICCD_, which the
// GUI cannot reach itself: combat lies above it.
void RegisterGUIAndPanelFamilies(lua_State* state) {
    GUIDoor::RegisterGUIFamily(state);
    CombatDoor::RegisterCharDisplayFamily(state);
}

// Registered by the script host itself, in this order. The GUI families sit
// between the camera functions and the path functions; the path functions are
// registered again by the path manager, with the same functions.
const std::array<ScriptFamily, 6> kHostFamilies = {{
    {"RegisterLuaManagerBindings", CoreDoor::RegisterLuaManagerFamily},
    {"CM_ and Cam_SetBoundaries", WorldDoor::RegisterCameraFamily},
    {"RegisterGUIBindings", RegisterGUIAndPanelFamilies},
    {"Path_", CoreDoor::RegisterPathFamily},
    {"NPC_, Env_, Global_ script variables", CoreDoor::RegisterScriptVariableFamily},
    {"ChatManager_WatchProperty", GUIDoor::RegisterChatFamily},
}};

// Registered right after the script host exists, in this order.
const std::array<ScriptFamily, 18> kScriptBindings = {{
    {"RegisterGNBindings", CoreDoor::RegisterGeometryFamily},
    {"Animation::RegisterBindings", WorldDoor::RegisterAnimationFamily},
    {"AITP_RegisterBindings", WorldDoor::RegisterAITPFamily},
    {"NPC_RegisterBindings", WorldDoor::RegisterNPCFamily},
    {"NPCSD_RegisterBindings", WorldDoor::RegisterNPCSDFamily},
    {"NPCWE_RegisterBindings", WorldDoor::RegisterNPCWEFamily},
    {"OBJ_RegisterBindings", WorldDoor::RegisterObjectFamily},
    {"OBJI_RegisterBindings", WorldDoor::RegisterItemFamily},
    {"OBJSA_RegisterBindings", WorldDoor::RegisterStaticAnimationFamily},
    {"ObjectStaticPosition::RegisterBindings", WorldDoor::RegisterStaticPositionFamily},
    {"OBJST_RegisterBindings", WorldDoor::RegisterStaticTransitionFamily},
    {"OBJSAS_RegisterBindings", WorldDoor::RegisterAutoScriptFamily},
    {"GUIDialogueManager::RegisterBindings", GUIDoor::RegisterDialogueFamily},
    {"DataLibrary::RegisterBindings", ResourcesDoor::RegisterDataLibraryFamily},
    {"EntityManager::LuaRegistrar", WorldDoor::RegisterEntityFamily},
    {"SM_RegisterBindings", ResourcesDoor::RegisterSoundFamily},
    {"Player_RegisterBindings", WorldDoor::RegisterPlayerFamily},
    {"TH_RegisterBindings", WorldDoor::RegisterTransitionFamily},
}};

// Registered by the combat registrar right after those, in this order.
const std::array<ScriptFamily, 4> kCombatFamilies = {{
    {"FSprite_, FSpriteAnim_, FSpriteDL_", CombatDoor::RegisterFieldSpriteFamily},
    {"CombatManager_", CombatDoor::RegisterCombatManagerFamily},
    {"EP_", CombatDoor::RegisterEnemyPrototypeFamily},
    {"DEBUG_ActivateCombat", CombatDoor::RegisterDebugCombatFamily},
}};

template <size_t N>
void RegisterAll(const std::array<ScriptFamily, N>& families, lua_State* state) {
    for (const ScriptFamily& family : families) family.registrar(state);
}

}  // namespace

void RegisterHostFamilies(lua_State* state) {
    if (state == nullptr) return;
    RegisterAll(kHostFamilies, state);
}

void RegisterScriptBindings(lua_State* state) {
    if (state == nullptr) {
        std::fprintf(stderr, "Warning, pLuaState was invalid during function registration\n");
        return;
    }
    RegisterAll(kScriptBindings, state);
}

void Combat_RegisterBindings(lua_State* state) {
    if (state == nullptr) return;
    RegisterAll(kCombatFamilies, state);
}
