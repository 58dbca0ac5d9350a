// "ChatManager_WatchProperty": a script names the input box whose submitted
// lines the chat log keeps.

#include "core/script/ScriptFunction.h"
#include "gui/GUIManager.h"
#include "gui/chat/ChatManager.h"
#include "gui/widgets/GUITextLine.h"

#include <string>

namespace {

constexpr ScriptTarget kChatManager = ManagerTarget<&EngineData::chatManager>();

int WatchProperty(ScriptCall& call) {
    const std::string name(call.args.Text(1));
    if (call.args.Failed()) return kInvalidArguments;
    // The box is looked up in the GUI: an early start-up script, before the
    // GUI exists, is answered like a wrong call.
    GUIManager* gui = CurrentGUIManager(*EngineGlobals::Instance());
    if (gui == nullptr) return kInvalidArguments;
    ChatManager& chat = call.Target<ChatManager>();
    GUIBaseObject* object = gui->FindObject(name);
    if (object == nullptr) {
        chat.WatchInputBox(nullptr);
        return 0;
    }
    if (object->GetType() != GUIType::InputTextBox) return call.Failf("%s is not a GUIInputTextBox", name.c_str());
    chat.WatchInputBox(static_cast<GUIInputTextBox*>(object));
    return call.Line("InputBox Linked\n");
}

constexpr ScriptFunctionRow kRows[] = {
    {"ChatManager_WatchProperty", "ChatManager WatchProperty", 1, 1, &kChatManager, WatchProperty},
};

}  // namespace

ScriptRows ChatScriptRows() { return kRows; }

PropertyRef RouteChatLog(EngineGlobals& g, const std::string& /*item*/, const std::string& property) {
    ChatManager* chat = g.chatManager;
    return chat != nullptr ? chat->GetPropertyAddress(property) : PropertyRef{};
}
