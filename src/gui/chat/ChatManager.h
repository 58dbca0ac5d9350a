#pragma once
// The engine-wide chat log: it watches one input box, keeps every line
// submitted there (newest first) and offers the ten latest as the text
// properties "Log|0" to "Log|9" (the property list "ChatLog"), so that text
// lines can show them.

#include "core/PropertyManager.h"
#include "core/RootObject.h"
#include "core/script/ScriptRows.h"

#include <array>
#include <deque>
#include <string>

class GUIBaseObject;
class GUIInputTextBox;
struct EngineGlobals;

class ChatManager : public RootObject {
public:
    static constexpr int kLatestCount = 10;

    // Files the "ChatLog" property router. Text properties are typed on the
    // record's property manager.
    explicit ChatManager(EngineGlobals& engine);
    virtual ~ChatManager();
    ChatManager(const ChatManager&) = delete;
    ChatManager& operator=(const ChatManager&) = delete;

    // Once per world tick: a line the watched box left pending goes into
    // the log.
    void Update();
    // "Log|" and one or two digits, 0 to 9: the text of that latest line
    // (empty while the log is shorter). Anything else gives none.
    virtual PropertyRef GetPropertyAddress(const std::string& name);

    // Null: nothing is watched.
    void WatchInputBox(GUIInputTextBox* box) noexcept { watched_ = box; }
    GUIInputTextBox* GetWatchedBox() const noexcept { return watched_; }
    // A destroyed box is no longer watched.
    void ForgetObject(const GUIBaseObject* object) noexcept;

    const std::deque<std::string>& GetLog() const noexcept { return log_; }
    const std::string& Latest(int index) const { return latest_.at(static_cast<std::size_t>(index)); }

private:
    EngineGlobals& engine_;
    GUIInputTextBox* watched_ = nullptr;
    std::deque<std::string> log_;
    // Watchers keep these addresses: the ten strings never move.
    std::array<std::string, kLatestCount> latest_;
};

// "ChatManager_WatchProperty" (ChatBindings.cpp).
ScriptRows ChatScriptRows();
// The "ChatLog" list of property routing: the item is not used
// (ChatBindings.cpp).
PropertyRef RouteChatLog(EngineGlobals& g, const std::string& item, const std::string& property);
