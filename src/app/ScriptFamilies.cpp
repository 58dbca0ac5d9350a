#include "app/ScriptFamilies.h"

#include "combat/Character.h"
#include "combat/CombatManager.h"
#include "combat/EnemyPrototype.h"
#include "combat/FieldSpriteBindings.h"
#include "combat/GUICombatWindows.h"
#include "combat/PartyManager.h"
#include "core/GeometryBindings.h"
#include "core/KeyboardManager.h"
#include "core/PathManager.h"
#include "core/PropertyManager.h"
#include "core/TimerManager.h"
#include "core/script/ScriptFunction.h"
#include "core/script/ScriptRegistry.h"
#include "core/script/ScriptVariableBindings.h"
#include "gui/GUIBindings.h"
#include "gui/chat/ChatManager.h"
#include "gui/dialogue/GUIDialogueManager.h"
#include "resources/DataLibrary.h"
#include "resources/ExternalImageManager.h"
#include "resources/SoundManager.h"
#include "world/Transition.h"
#include "world/ai/AIManager.h"
#include "world/ai/Animation.h"
#include "world/characters/NPCWorldEnemy.h"
#include "world/characters/NonPlayingCharacter.h"
#include "world/characters/PlayerTrobin.h"
#include "world/entities/EntityManager.h"
#include "world/maps/DefinedMap.h"
#include "world/maps/MapManager.h"
#include "world/objects/ObjectBase.h"
#include "world/objects/ObjectBindings.h"
#include "world/shooter/ShooterMinigameManager.h"
#include "world/view/BackgroundManager.h"
#include "world/view/Camera.h"

#include <array>

namespace {

// The start-up steps the families follow (the names of the engine's start-up
// table).
constexpr char kHost[] = "LuaManager";
constexpr char kScriptBindings[] = "RegisterScriptBindings";

// 283 registrations of 276 names: the Path_ functions and Player_SetPosition
// are registered twice, each time with the same row.
const auto kFamilies = std::to_array<ScriptFamily>({
    // The script host's own functions and the families it registers with
    // them, as soon as its state exists. The GUI's families sit between the
    // camera functions and the path functions and end with the combat status
    // panels' GUICCD_, which the GUI cannot reach itself: combat lies above.
    {"GetScriptCode, GetScriptString, Get_Random_Number, debug mode, LM_", kHost, LuaManagerScriptRows},
    {"CM_ and Cam_SetBoundaries", kHost, CameraScriptRows},
    {"GUI_, GUIOL_, GUIG_, GUIB_ and the other GUI families", kHost, GUIScriptRows},
    {"GUICCD_", kHost, CharDisplayScriptRows},
    {"Path_", kHost, PathScriptRows},
    {"NPC_, Env_, Global_ script variables", kHost, ScriptVariableScriptRows},
    {"ChatManager_WatchProperty", kHost, ChatScriptRows},

    // Right after the host, in this order. (The static position markers
    // have no functions.)
    {"GN_", kScriptBindings, GeometryScriptRows},
    {"Anim_", kScriptBindings, AnimationScriptRows},
    {"AITP_", kScriptBindings, AITrailingScriptRows},
    {"NPC_", kScriptBindings, NPCScriptRows, RegisterNPCRouter},
    {"NPCSD_", kScriptBindings, NPCDialogueScriptRows},
    {"NPC_WorldEnemy_", kScriptBindings, WorldEnemyScriptRows},
    // The world enemies' scripts place the player with the player's own
    // function.
    {"Player_SetPosition, with the world enemies", kScriptBindings, PlayerSetPositionScriptRow},
    {"OBJ_", kScriptBindings, ObjectScriptRows, RegisterObjectRouter},
    {"Hook_OBJI_SetImage", kScriptBindings, ItemScriptRows},
    {"OBJSA_", kScriptBindings, StaticAnimationScriptRows},
    {"OBJST_", kScriptBindings, StaticTransitionScriptRows},
    {"OBJSAS_", kScriptBindings, ScriptDrivenObjectScriptRows},
    {"DM_ and the older dialogue names", kScriptBindings, DialogueScriptRows},
    {"DL_ tree", kScriptBindings, DataLibraryTreeScriptRows},
    {"DL_ extraction and registration", kScriptBindings, DataLibraryResourceScriptRows},
    {"EM_, NPCM_AddNPC, SetActiveNPCI, SetActiveNPCA, OBJM_", kScriptBindings, EntityScriptRows},
    {"SM_", kScriptBindings, SoundScriptRows},
    {"Player_", kScriptBindings, PlayerScriptRows},
    {"TH_", kScriptBindings, TransitionScriptRows},
    // The combat families, right after those.
    {"FSprite_, FSpriteAnim_, FSpriteDL_", kScriptBindings, FieldSpriteScriptRows},
    {"CombatManager_", kScriptBindings, CombatManagerScriptRows},
    {"EP_", kScriptBindings, EnemyPrototypeScriptRows},
    {"DEBUG_ActivateCombat", kScriptBindings, DebugCombatScriptRows},

    // With their managers, as each is made.
    {"Path_, again", "PathManager", PathScriptRows},
    {"EIM_", "ExternalImageManager", ImageArchiveScriptRows},
    {"PM_", "PropertyManager", PropertyScriptRows},
    {"AIM_, AI_, AIDL_, AIDP_, AIS_, AIVR_, AIVSR_, AIFP_", "AIManager", AIScriptRows},
    {"KeyboardManager_, CFG_SetKey", "KeyboardManager", KeyboardScriptRows},
    {"BackgroundManager_, BackgroundObject_", "BackgroundManager", BackgroundScriptRows},
    {"TimerManager_", "TimerManager", TimerScriptRows},
    {"SMM_, SE_", "ShooterMinigameManager", ShooterScriptRows},
    {"MapM_", "MapManager", MapScriptRows},
    // The party is the last of the combat objects.
    {"PartyManager_", "CombatSystem", PartyScriptRows},
    {"Character_", "CombatSystem", CharacterScriptRows},

    {"DefinedMap_", kEachDefinedMap, DefinedMapScriptRows},
});

}  // namespace

std::span<const ScriptFamily> ScriptFamilies() { return kFamilies; }

void RegisterScriptFamilies(std::string_view step, lua_State* state) {
    if (state == nullptr) return;
    for (const ScriptFamily& family : kFamilies) {
        if (family.step != step) continue;
        if (family.alsoFiles != nullptr) family.alsoFiles();
        RegisterScriptRows(state, family.rows());
    }
}
