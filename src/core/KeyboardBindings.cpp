// Script functions of the keyboard manager: "Configuration.lua" rebinds the
// actions with CFG_SetKey.

#include "core/EngineGlobals.h"
#include "core/KeyboardManager.h"
#include "core/script/ScriptArgs.h"
#include "core/script/ScriptRegistry.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* kSetPlayerInputStateFail = "KeyboardManager SetPlayerInputState:  Failed, invalid argument list\n";
constexpr const char* kAttachScriptFail = "KeyboardManager AttachScript:  Failed, invalid argument list\n";
constexpr const char* kDetachScriptFail = "KeyboardManager DetachScript:  Failed, invalid argument list\n";
constexpr const char* kSetKeyFail = "CFG_SetKey:  Failed, invalid argument list\n";

KeyboardManager* Keyboard() { return EngineGlobals::Instance()->keyboardManager; }

int KeyboardManager_SetPlayerInputState(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(1)) return ScriptFail(kSetPlayerInputStateFail);
    KeyboardManager* km = RequireManager(Keyboard(), kSetPlayerInputStateFail);
    if (km == nullptr) return 0;
    if (args.Number(1) == 0.0) {
        km->DisablePlayerInput();
    } else {
        km->EnablePlayerInput();
    }
    return 0;
}

// Kept for scripts written against the old interface: they only check the
// argument count.
int KeyboardManager_AttachScript(lua_State* L) {
    if (!ScriptArgs(L).Exactly(2)) return ScriptFail(kAttachScriptFail);
    return 0;
}

int KeyboardManager_DetachScript(lua_State* L) {
    if (!ScriptArgs(L).Exactly(1)) return ScriptFail(kDetachScriptFail);
    return 0;
}

// CFG_SetKey (action, key name, key name): binds the action to the two named
// keys ("NONE" leaves a slot unbound). Every name is looked up before
// anything changes, so a typo leaves the old binding whole.
int CFG_SetKey(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(3)) return ScriptFail(kSetKeyFail);
    const std::string actionName(args.Text(1));
    const std::string firstName(args.Text(2));
    const std::string secondName(args.Text(3));
    if (args.Failed()) return ScriptFail(kSetKeyFail);
    KeyboardManager* km = RequireManager(Keyboard(), kSetKeyFail);
    if (km == nullptr) return 0;

    KeyRecord* action = km->FindAction(actionName);
    KeyRecord* first = km->FindKey(firstName);
    KeyRecord* second = km->FindKey(secondName);
    const std::string* missing = action == nullptr   ? &actionName
                                 : first == nullptr  ? &firstName
                                 : second == nullptr ? &secondName
                                                     : nullptr;
    if (missing != nullptr) {
        std::fprintf(stderr, "CFG_SetKey:  Failed, no key %s found\n", missing->c_str());
        return 0;
    }
    action->key1 = first->key1;
    action->key2 = second->key1;
    return 0;
}

}  // namespace

void RegisterKeyboardBindings(lua_State* L) {
    if (L == nullptr) return;
    RegisterScriptFunction(L, "KeyboardManager_SetPlayerInputState", KeyboardManager_SetPlayerInputState);
    RegisterScriptFunction(L, "KeyboardManager_AttachScript", KeyboardManager_AttachScript);
    RegisterScriptFunction(L, "KeyboardManager_DetachScript", KeyboardManager_DetachScript);
    RegisterScriptFunction(L, "CFG_SetKey", CFG_SetKey);
}
