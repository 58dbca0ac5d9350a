#include "core/script/ScriptRegistry.h"

#include "core/GeometryBindings.h"
#include "core/PathManager.h"
#include "core/script/ScriptVariableBindings.h"
#include "gui/GUIBindings.h"
#include "gui/dialogue/GUIDialogueManager.h"
#include "resources/DataLibrary.h"
#include "resources/SoundManager.h"
#include "world/ai/AIManager.h"
#include "world/ai/Animation.h"
#include "world/view/Camera.h"
#include "world/entities/EntityManager.h"
#include "world/characters/NonPlayingCharacter.h"
#include "world/characters/PlayerTrobin.h"
#include "world/Transition.h"

#include <array>
#include <cstdio>

namespace {

// One family's registrar. A family whose owner is not built yet keeps its
// place with NotYetRegistered so that the order stays visible here; the owner
// puts its registrar in its slot.
struct ScriptFamily {
    const char* name;
    void (*registrar)(lua_State* state);
};

void NotYetRegistered(lua_State*) {}

// Registered by the script host itself, in this order. The GUI families sit
// between the camera functions and the path functions; the path functions are
// registered again by the path manager, with the same functions.
const std::array<ScriptFamily, 6> kHostFamilies = {{
    {"RegisterLuaManagerBindings", RegisterLuaManagerBindings},
    {"CM_ and Cam_SetBoundaries", CameraManager::RegisterBindings},
    {"RegisterGUIBindings", RegisterGUIBindings},
    {"Path_", Path_RegisterBindings},
    {"NPC_, Env_, Global_ script variables", RegisterScriptVariableBindings},
    {"ChatManager_WatchProperty", NotYetRegistered},
}};

// Registered right after the script host exists, in this order.
const std::array<ScriptFamily, 18> kScriptBindings = {{
    {"RegisterGNBindings", RegisterGNBindings},
    {"Animation::RegisterBindings", Animation::RegisterBindings},
    {"AITP_RegisterBindings", AITP_RegisterBindings},
    {"NPC_RegisterBindings", NPC_RegisterBindings},
    {"NPCSD_RegisterBindings", NPCSD_RegisterBindings},
    {"NPCWE_RegisterBindings", NotYetRegistered},
    {"OBJ_RegisterBindings", NotYetRegistered},
    {"OBJI_RegisterBindings", NotYetRegistered},
    {"OBJSA_RegisterBindings", NotYetRegistered},
    {"ObjectStaticPosition::RegisterBindings", NotYetRegistered},
    {"OBJST_RegisterBindings", NotYetRegistered},
    {"OBJSAS_RegisterBindings", NotYetRegistered},
    {"GUIDialogueManager::RegisterBindings", GUIDialogueManager::RegisterBindings},
    {"DataLibrary::RegisterBindings", DataLibrary::RegisterBindings},
    {"EntityManager::LuaRegistrar", EntityManager::LuaRegistrar},
    {"SM_RegisterBindings", SM_RegisterBindings},
    {"Player_RegisterBindings", Player_RegisterBindings},
    {"TH_RegisterBindings", TH_RegisterBindings},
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
