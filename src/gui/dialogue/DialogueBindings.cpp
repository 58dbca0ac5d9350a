// The script functions of dialogue scripts: they fill the dialogue window's
// queue ("DM_AddText" and relatives), change its pictures, read the chosen
// response back, and start a conversation by hand. Eight older names stay
// for old scripts.
//
// Every function is one row of kFunctions: its name, where the window is
// looked up, its argument counts and its action. One dispatcher applies the
// checks in the same order for all of them: the window first (its line when
// it is missing), then the count, then the action's own texts.

#include "core/EngineGlobals.h"
#include "core/script/ScriptArgs.h"
#include "core/script/ScriptRegistry.h"
#include "gui/dialogue/GUIDialogueManager.h"
#include "resources/DataLibrary.h"
#include "world/entities/EntityManager.h"

#include <array>
#include <cctype>
#include <climits>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr int kNoLimit = INT_MAX;

// What an action reports: how many results it pushed, or that the
// function's invalid-argument line is due (an unusable text).
constexpr int kInvalid = -1;

using Action = int (*)(lua_State* L, GUIDialogueManager* window, ScriptArgs& args);

// How a function finds the dialogue window.
enum class Lookup {
    None,         // does not use the window
    Silent,       // nothing happens without it, and nothing is said
    DialogueLine, // "<name>:  Failed, could not find DialogueManager!"
    OlderLine,    // "<name>:  Failed, no Dialogue Manager found"
    Deprecated,   // prints its deprecation line and does nothing else
};

struct DialogueFunction {
    const char* luaName;
    Lookup lookup;
    int minArgs;  // 0 with maxArgs kNoLimit: not counted
    int maxArgs;
    Action action;
    const char* deprecationLine;
};

std::string Line(const char* name, const char* reason) { return std::string(name) + ":  Failed, " + reason + "\n"; }

// Up to four catalogue path parts from the arguments; parts left out stay
// empty (and so name no entry).
PortraitPath ReadPath(ScriptArgs& args) {
    PortraitPath path;
    for (int i = 1; i <= args.Count() && i <= 4; ++i) path.parts[static_cast<std::size_t>(i - 1)] = args.Text(i);
    return path;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// ---- the conversation ----

int SetDialogueNPC(lua_State*, GUIDialogueManager*, ScriptArgs& args) {
    const std::string name(args.Text(1));
    if (args.Failed()) return kInvalid;
    EntityManager* entities = EngineGlobals::Instance()->entityManager;
    RootEntity* character = entities != nullptr ? entities->GetNPC(name) : nullptr;
    if (character == nullptr) {
        std::fprintf(stderr, "DM_SetDialogueNPC:  Failed, NPC %s not found\n", name.c_str());
        return 0;
    }
    entities->SetDialogueNPC(character);
    return 0;
}

int ManualActivate(lua_State*, GUIDialogueManager* window, ScriptArgs&) {
    window->ManualActivate();
    return 0;
}

// ---- pictures ----

int SetPortrait(lua_State*, GUIDialogueManager* window, ScriptArgs& args) {
    const PortraitPath path = ReadPath(args);
    if (args.Failed()) return kInvalid;
    if (path.parts[0] == "Dev" && EqualsIgnoringCase(path.parts[1], "Null")) {
        window->SetPortrait(nullptr);
        return 0;
    }
    PortraitHolder* portrait = GUIDialogueManager::FindPortrait(path);
    if (portrait == nullptr) std::fputs("DM_SetPortrait:  Failed, portrait not found\n", stderr);
    window->SetPortrait(portrait);
    return 0;
}

int SetBackground(lua_State*, GUIDialogueManager* window, ScriptArgs& args) {
    const PortraitPath path = ReadPath(args);
    if (args.Failed()) return kInvalid;
    PortraitHolder* background = GUIDialogueManager::FindPortrait(path);
    if (background == nullptr) return ScriptFail("DM_SetBackground:  Failed, portrait not found\n");
    window->SetBackground(background);
    return 0;
}

int QueueSetPortrait(lua_State*, GUIDialogueManager* window, ScriptArgs& args) {
    const PortraitPath path = ReadPath(args);
    if (args.Failed()) return kInvalid;
    window->QueueSetPortrait(path);
    return 0;
}

int QueueSetBackground(lua_State*, GUIDialogueManager* window, ScriptArgs& args) {
    const PortraitPath path = ReadPath(args);
    if (args.Failed()) return kInvalid;
    window->QueueSetBackground(path);
    return 0;
}

// ---- the queue ----

int AddText(lua_State*, GUIDialogueManager* window, ScriptArgs& args) {
    const std::string_view text = args.Text(1);
    if (args.Failed()) return kInvalid;
    window->QueueText(text);
    return 0;
}

int AddResponse(lua_State*, GUIDialogueManager* window, ScriptArgs& args) {
    const std::string_view text = args.Text(1);
    if (args.Failed()) return kInvalid;
    window->QueueResponse(text, args.Int(2));
    return 0;
}

int AddDelay(lua_State*, GUIDialogueManager* window, ScriptArgs& args) {
    window->QueueDelay(args.Int(1));
    return 0;
}

int SetCursor(lua_State*, GUIDialogueManager* window, ScriptArgs& args) {
    window->QueueSetCursor(args.Int(1), args.Int(2));
    return 0;
}

int BreakLine(lua_State*, GUIDialogueManager* window, ScriptArgs&) {
    window->QueueBreakLine();
    return 0;
}

int ResetCursor(lua_State*, GUIDialogueManager* window, ScriptArgs&) {
    window->QueueResetCursor();
    return 0;
}

int SetTextSpeed(lua_State*, GUIDialogueManager* window, ScriptArgs& args) {
    window->QueueSetSpeed(args.Float(1));
    return 0;
}

int SetTextSpeedToDefault(lua_State*, GUIDialogueManager* window, ScriptArgs&) {
    window->QueueSetSpeed(0.0f);
    return 0;
}

// ---- the older names: lines set at once ----

int SetDialogueLine(lua_State*, GUIDialogueManager* window, ScriptArgs& args) {
    const std::string_view text = args.Text(2);
    if (args.Failed()) return kInvalid;
    window->SetLineText(args.Int(1), text);
    return 0;
}

int SetDialogueLineIncr(lua_State* L, GUIDialogueManager* window, ScriptArgs& args) {
    if (SetDialogueLine(L, window, args) == kInvalid) return kInvalid;
    lua_pushnumber(L, static_cast<double>(args.Int(1)) + 1.0);
    return 1;
}

int SetDialogueResponse(lua_State*, GUIDialogueManager* window, ScriptArgs& args) {
    const std::string_view text = args.Text(2);
    if (args.Failed()) return kInvalid;
    window->SetLineResponse(args.Int(1), text, args.Int(3));
    return 0;
}

int SetDialogueResponseIncr(lua_State* L, GUIDialogueManager* window, ScriptArgs& args) {
    if (SetDialogueResponse(L, window, args) == kInvalid) return kInvalid;
    lua_pushnumber(L, static_cast<double>(args.Int(1)) + 1.0);
    return 1;
}

int GetLastChatResponse(lua_State* L, GUIDialogueManager* window, ScriptArgs&) {
    lua_pushnumber(L, window->GetLastChatResponse());
    return 1;
}

int ClearDialogue(lua_State*, GUIDialogueManager* window, ScriptArgs&) {
    window->Clear();
    return 0;
}

constexpr std::array<DialogueFunction, 22> kFunctions = {{
    {"DM_SetDialogueNPC", Lookup::None, 1, 1, SetDialogueNPC, nullptr},
    {"DM_ManualActivate", Lookup::Silent, 0, kNoLimit, ManualActivate, nullptr},
    {"DM_SetPortrait", Lookup::DialogueLine, 1, 4, SetPortrait, nullptr},
    {"DM_SetBackground", Lookup::DialogueLine, 1, 4, SetBackground, nullptr},
    {"DM_QueueSetPortrait", Lookup::DialogueLine, 1, 4, QueueSetPortrait, nullptr},
    {"DM_QueueSetBackground", Lookup::DialogueLine, 1, 4, QueueSetBackground, nullptr},
    {"DM_AddText", Lookup::DialogueLine, 1, 1, AddText, nullptr},
    {"DM_AddResponse", Lookup::DialogueLine, 2, 2, AddResponse, nullptr},
    {"DM_AddDelay", Lookup::DialogueLine, 1, 1, AddDelay, nullptr},
    {"DM_SetCursor", Lookup::DialogueLine, 2, 2, SetCursor, nullptr},
    {"DM_BreakLine", Lookup::DialogueLine, 0, kNoLimit, BreakLine, nullptr},
    {"DM_ResetCursor", Lookup::DialogueLine, 0, kNoLimit, ResetCursor, nullptr},
    {"DM_SetTextSpeed", Lookup::DialogueLine, 1, 1, SetTextSpeed, nullptr},
    {"DM_SetTextSpeedToDefault", Lookup::DialogueLine, 0, kNoLimit, SetTextSpeedToDefault, nullptr},
    {"SetPortrait", Lookup::Deprecated, 0, kNoLimit, nullptr,
     "SetPortrait:  This function is deprecated.  Please replace it with DM_SetPortrait.\n"},
    {"SetPortraitBackground", Lookup::Deprecated, 0, kNoLimit, nullptr,
     "SetPortraitBackground:  This function is deprecated.  Please replace it with DM_SetBackground.\n"},
    {"SetDialogueLine", Lookup::OlderLine, 2, 2, SetDialogueLine, nullptr},
    {"SetDialogueLineIncr", Lookup::OlderLine, 2, 2, SetDialogueLineIncr, nullptr},
    {"SetDialogueResponse", Lookup::OlderLine, 3, 3, SetDialogueResponse, nullptr},
    {"SetDialogueResponseIncr", Lookup::OlderLine, 3, 3, SetDialogueResponseIncr, nullptr},
    {"GetLastChatResponse", Lookup::OlderLine, 0, kNoLimit, GetLastChatResponse, nullptr},
    {"ClearDialogue", Lookup::DialogueLine, 0, kNoLimit, ClearDialogue, nullptr},
}};

// The window for a function, or null after the function's line (if any).
bool FindWindow(const DialogueFunction& f, GUIDialogueManager*& window) {
    window = nullptr;
    if (f.lookup == Lookup::None) return true;
    window = FindDialogueManager();
    if (window != nullptr) return true;
    if (f.lookup == Lookup::DialogueLine) std::fputs(Line(f.luaName, "could not find DialogueManager!").c_str(), stderr);
    if (f.lookup == Lookup::OlderLine) std::fputs(Line(f.luaName, "no Dialogue Manager found").c_str(), stderr);
    return false;
}

template <std::size_t Index>
int Dispatch(lua_State* L) {
    const DialogueFunction& f = kFunctions[Index];
    if (f.lookup == Lookup::Deprecated) return ScriptFail(f.deprecationLine);
    GUIDialogueManager* window = nullptr;
    if (!FindWindow(f, window)) return 0;
    ScriptArgs args(L);
    const std::string invalid = Line(f.luaName, "invalid argument list");
    if (args.Count() < f.minArgs || args.Count() > f.maxArgs) return ScriptFail(invalid.c_str());
    const int results = f.action(L, window, args);
    if (results == kInvalid) return ScriptFail(invalid.c_str());
    return results;
}

template <std::size_t... I>
void RegisterAll(lua_State* state, std::index_sequence<I...>) {
    (RegisterScriptFunction(state, kFunctions[I].luaName, Dispatch<I>), ...);
}

}  // namespace

void GUIDialogueManager::RegisterBindings(lua_State* state) {
    if (state == nullptr) return;
    RegisterAll(state, std::make_index_sequence<kFunctions.size()>());
}
