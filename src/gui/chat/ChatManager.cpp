/*
 * Pulls each line left pending in the watched box into a newest-first log and rewrites a fixed
 * array of the latest lines. Text properties are handed out as addresses into that array.
 */
#include "gui/chat/ChatManager.h"

#include "core/EngineGlobals.h"
#include "gui/widgets/GUITextLine.h"

#include <cctype>

namespace {

// The one or two decimal digits after the prefix; none when the first
// character is not a digit.
int ReadLogIndex(const std::string& name, std::size_t from) {
    // Starting at -1 rejects a name with no digit after the prefix. "Log|07" reads 7, and "Log|12"
    // reads 12, which the caller rejects.
    int value = -1;
    for (std::size_t i = from; i < name.size() && i < from + 2; ++i) {
        if (std::isdigit(static_cast<unsigned char>(name[i])) == 0) break;
        value = (value < 0 ? 0 : value * 10) + (name[i] - '0');
    }
    return value;
}

}  // namespace

ChatManager::ChatManager(EngineGlobals& engine) : engine_(engine) {
    PropertyManager::RegisterRouter(engine_, "ChatLog", RouteChatLog);
}

ChatManager::~ChatManager() {
    // The record's pointer is cleared only while it still names this manager, so a newer manager
    // stays filed.
    if (engine_.chatManager == this) engine_.chatManager = nullptr;
}

void ChatManager::ForgetObject(const GUIBaseObject* object) noexcept {
    if (object != nullptr && static_cast<const GUIBaseObject*>(watched_) == object) watched_ = nullptr;
}

void ChatManager::Update() {
    if (watched_ == nullptr) return;
    std::optional<std::string> line = watched_->TakeText();
    if (!line) return;
    log_.push_front(std::move(*line));
    // The whole array is rewritten after each new line: every slot keeps its address while its
    // text shifts down by one.
    for (int i = 0; i < kLatestCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        latest_[index] = index < log_.size() ? log_[index] : std::string();
    }
}

PropertyRef ChatManager::GetPropertyAddress(const std::string& name) {
    constexpr std::string_view kPrefix = "Log|";
    if (!name.starts_with(kPrefix)) return {};
    // "Log|3abc" reads "3a", which is 3; "Log|" and "Log|x" name nothing.
    const int index = ReadLogIndex(name, kPrefix.size());
    if (index < 0 || index >= kLatestCount) return {};
    if (PropertyManager* properties = engine_.propertyManager) {
        properties->SetType(PropertyType::Text);
    }
    return PropertyRef::Text(&latest_[static_cast<std::size_t>(index)]);
}
