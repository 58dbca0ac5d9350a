// The script functions of dialogue scripts: they fill the dialogue window's
// queue ("DM_AddText" and relatives), change its pictures, read the chosen
// response back, and start a conversation by hand. Eight older names stay
// for old scripts.
//
// Every function is one row of kRows; its lines begin with its Lua name.
// The dialogue window is looked up before the count is read, so a script
// without the window learns only that (or, for the functions that quietly do
// nothing then, nothing at all); then the count, then the body's own texts.

#include "core/EngineGlobals.h"
#include "core/script/ScriptFunction.h"
#include "gui/dialogue/GUIDialogueManager.h"
#include "resources/DataLibrary.h"
#include "world/entities/EntityManager.h"

#include <cctype>
#include <string>
#include <string_view>

namespace {

// ---- targets: the window, with the line each family of names prints without it ----

void* FindWindow() { return FindDialogueManager(*EngineGlobals::Instance()); }

constexpr ScriptTarget WindowTarget(MissingTarget whenMissing, const char* missingReason = nullptr) {
    ScriptTarget target;
    target.find = FindWindow;
    target.whenMissing = whenMissing;
    target.missingReason = missingReason;
    target.order = TargetOrder::BeforeCount;
    return target;
}

constexpr ScriptTarget kWindow = WindowTarget(MissingTarget::Reason, "could not find DialogueManager!");
constexpr ScriptTarget kOlderNamesWindow = WindowTarget(MissingTarget::Reason, "no Dialogue Manager found");
constexpr ScriptTarget kWindowOrNothing = WindowTarget(MissingTarget::Silent);

GUIDialogueManager& Window(ScriptCall& call) { return call.Target<GUIDialogueManager>(); }

// The functions that only call a method of the window.
template <void (GUIDialogueManager::*Method)()>
constexpr ScriptBody WindowCall = CallOnTarget<GUIDialogueManager, Method>;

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

int SetDialogueNPC(ScriptCall& call) {
    const std::string name(call.args.Text(1));
    if (call.args.Failed()) return kInvalidArguments;
    EntityManager* entities = EngineGlobals::Instance()->entityManager;
    RootEntity* character = entities != nullptr ? entities->GetNPC(name) : nullptr;
    if (character == nullptr) return call.Failf("NPC %s not found", name.c_str());
    entities->SetDialogueNPC(character);
    return 0;
}

// ---- pictures ----

int SetPortrait(ScriptCall& call) {
    const PortraitPath path = ReadPath(call.args);
    if (call.args.Failed()) return kInvalidArguments;
    if (path.parts[0] == "Dev" && EqualsIgnoringCase(path.parts[1], "Null")) {
        Window(call).SetPortrait(nullptr);
        return 0;
    }
    PortraitHolder* portrait = Window(call).FindPortrait(path);
    if (portrait == nullptr) call.Fail("portrait not found");
    Window(call).SetPortrait(portrait);
    return 0;
}

int SetBackground(ScriptCall& call) {
    const PortraitPath path = ReadPath(call.args);
    if (call.args.Failed()) return kInvalidArguments;
    PortraitHolder* background = Window(call).FindPortrait(path);
    if (background == nullptr) return call.Fail("portrait not found");
    Window(call).SetBackground(background);
    return 0;
}

int QueueSetPortrait(ScriptCall& call) {
    const PortraitPath path = ReadPath(call.args);
    if (call.args.Failed()) return kInvalidArguments;
    Window(call).QueueSetPortrait(path);
    return 0;
}

int QueueSetBackground(ScriptCall& call) {
    const PortraitPath path = ReadPath(call.args);
    if (call.args.Failed()) return kInvalidArguments;
    Window(call).QueueSetBackground(path);
    return 0;
}

// ---- the queue ----

int AddText(ScriptCall& call) {
    const std::string_view text = call.args.Text(1);
    if (call.args.Failed()) return kInvalidArguments;
    Window(call).QueueText(text);
    return 0;
}

int AddResponse(ScriptCall& call) {
    const std::string_view text = call.args.Text(1);
    if (call.args.Failed()) return kInvalidArguments;
    Window(call).QueueResponse(text, call.args.Int(2));
    return 0;
}

int AddDelay(ScriptCall& call) {
    Window(call).QueueDelay(call.args.Int(1));
    return 0;
}

int SetCursor(ScriptCall& call) {
    Window(call).QueueSetCursor(call.args.Int(1), call.args.Int(2));
    return 0;
}

int SetTextSpeed(ScriptCall& call) {
    Window(call).QueueSetSpeed(call.args.Float(1));
    return 0;
}

int SetTextSpeedToDefault(ScriptCall& call) {
    Window(call).QueueSetSpeed(0.0f);
    return 0;
}

// ---- the older names: lines set at once ----

int SetDialogueLine(ScriptCall& call) {
    const std::string_view text = call.args.Text(2);
    if (call.args.Failed()) return kInvalidArguments;
    Window(call).SetLineText(call.args.Int(1), text);
    return 0;
}

int SetDialogueLineIncr(ScriptCall& call) {
    if (SetDialogueLine(call) == kInvalidArguments) return kInvalidArguments;
    lua_pushnumber(call.L, static_cast<double>(call.args.Int(1)) + 1.0);
    return 1;
}

int SetDialogueResponse(ScriptCall& call) {
    const std::string_view text = call.args.Text(2);
    if (call.args.Failed()) return kInvalidArguments;
    Window(call).SetLineResponse(call.args.Int(1), text, call.args.Int(3));
    return 0;
}

int SetDialogueResponseIncr(ScriptCall& call) {
    if (SetDialogueResponse(call) == kInvalidArguments) return kInvalidArguments;
    lua_pushnumber(call.L, static_cast<double>(call.args.Int(1)) + 1.0);
    return 1;
}

int GetLastChatResponse(ScriptCall& call) {
    lua_pushnumber(call.L, Window(call).GetLastChatResponse());
    return 1;
}

// ---- retired names ----

// Answers every call with the row's deprecation line and does nothing else.
int Retired(ScriptCall&) { return kInvalidArguments; }

constexpr ScriptLines kSetPortraitRetired{
    "SetPortrait:  This function is deprecated.  Please replace it with DM_SetPortrait.\n", nullptr, nullptr};
constexpr ScriptLines kSetPortraitBackgroundRetired{
    "SetPortraitBackground:  This function is deprecated.  Please replace it with DM_SetBackground.\n", nullptr,
    nullptr};

constexpr ScriptFunctionRow kRows[] = {
    {"DM_SetDialogueNPC", "DM_SetDialogueNPC", 1, 1, nullptr, SetDialogueNPC},
    {"DM_ManualActivate", "DM_ManualActivate", kAnyCount, kNoLimit, &kWindowOrNothing, WindowCall<&GUIDialogueManager::ManualActivate>},
    {"DM_SetPortrait", "DM_SetPortrait", 1, 4, &kWindow, SetPortrait},
    {"DM_SetBackground", "DM_SetBackground", 1, 4, &kWindow, SetBackground},
    {"DM_QueueSetPortrait", "DM_QueueSetPortrait", 1, 4, &kWindow, QueueSetPortrait},
    {"DM_QueueSetBackground", "DM_QueueSetBackground", 1, 4, &kWindow, QueueSetBackground},
    {"DM_AddText", "DM_AddText", 1, 1, &kWindow, AddText},
    {"DM_AddResponse", "DM_AddResponse", 2, 2, &kWindow, AddResponse},
    {"DM_AddDelay", "DM_AddDelay", 1, 1, &kWindow, AddDelay},
    {"DM_SetCursor", "DM_SetCursor", 2, 2, &kWindow, SetCursor},
    {"DM_BreakLine", "DM_BreakLine", kAnyCount, kNoLimit, &kWindow, WindowCall<&GUIDialogueManager::QueueBreakLine>},
    {"DM_ResetCursor", "DM_ResetCursor", kAnyCount, kNoLimit, &kWindow, WindowCall<&GUIDialogueManager::QueueResetCursor>},
    {"DM_SetTextSpeed", "DM_SetTextSpeed", 1, 1, &kWindow, SetTextSpeed},
    {"DM_SetTextSpeedToDefault", "DM_SetTextSpeedToDefault", kAnyCount, kNoLimit, &kWindow, SetTextSpeedToDefault},
    {"SetPortrait", "SetPortrait", kAnyCount, kNoLimit, nullptr, Retired, &kSetPortraitRetired},
    {"SetPortraitBackground", "SetPortraitBackground", kAnyCount, kNoLimit, nullptr, Retired,
     &kSetPortraitBackgroundRetired},
    {"SetDialogueLine", "SetDialogueLine", 2, 2, &kOlderNamesWindow, SetDialogueLine},
    {"SetDialogueLineIncr", "SetDialogueLineIncr", 2, 2, &kOlderNamesWindow, SetDialogueLineIncr},
    {"SetDialogueResponse", "SetDialogueResponse", 3, 3, &kOlderNamesWindow, SetDialogueResponse},
    {"SetDialogueResponseIncr", "SetDialogueResponseIncr", 3, 3, &kOlderNamesWindow, SetDialogueResponseIncr},
    {"GetLastChatResponse", "GetLastChatResponse", kAnyCount, kNoLimit, &kOlderNamesWindow, GetLastChatResponse},
    {"ClearDialogue", "ClearDialogue", kAnyCount, kNoLimit, &kWindow, WindowCall<&GUIDialogueManager::Clear>},
};

}  // namespace

ScriptRows DialogueScriptRows() { return kRows; }
