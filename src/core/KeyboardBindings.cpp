// Script functions of the keyboard manager: "Configuration.lua" rebinds the
// actions with CFG_SetKey.

#include "core/KeyboardManager.h"
#include "core/script/ScriptFunction.h"

#include <string>

namespace {

constexpr ScriptTarget kKeyboard = ManagerTarget<&EngineData::keyboardManager>();

int KeyboardManager_SetPlayerInputState(ScriptCall& call) {
    KeyboardManager& km = call.Target<KeyboardManager>();
    if (call.args.Number(1) == 0.0) {
        km.DisablePlayerInput();
    } else {
        km.EnablePlayerInput();
    }
    return 0;
}

// Kept for scripts written against the old interface: they only check the
// argument count.
int CheckCountOnly(ScriptCall&) { return 0; }

// CFG_SetKey (action, key name, key name): binds the action to the two named
// keys ("NONE" leaves a slot unbound). Every name is looked up before
// anything changes, so a typo leaves the old binding whole.
int CFG_SetKey(ScriptCall& call) {
    const std::string actionName(call.args.Text(1));
    const std::string firstName(call.args.Text(2));
    const std::string secondName(call.args.Text(3));
    if (call.args.Failed()) return kInvalidArguments;

    KeyboardManager& km = call.Target<KeyboardManager>();
    KeyRecord* action = km.FindAction(actionName);
    KeyRecord* first = km.FindKey(firstName);
    KeyRecord* second = km.FindKey(secondName);
    const std::string* missing = action == nullptr   ? &actionName
                                 : first == nullptr  ? &firstName
                                 : second == nullptr ? &secondName
                                                     : nullptr;
    if (missing != nullptr) return call.Failf("no key %s found", missing->c_str());
    action->key1 = first->key1;
    action->key2 = second->key1;
    return 0;
}

constexpr ScriptFunctionRow kRows[] = {
    {"KeyboardManager_SetPlayerInputState", "KeyboardManager SetPlayerInputState", 1, 1, &kKeyboard,
     KeyboardManager_SetPlayerInputState},
    {"KeyboardManager_AttachScript", "KeyboardManager AttachScript", 2, 2, nullptr, CheckCountOnly},
    {"KeyboardManager_DetachScript", "KeyboardManager DetachScript", 1, 1, nullptr, CheckCountOnly},
    {"CFG_SetKey", "CFG_SetKey", 3, 3, &kKeyboard, CFG_SetKey},
};

}  // namespace

ScriptRows KeyboardScriptRows() { return kRows; }
