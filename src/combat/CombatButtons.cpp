#include "combat/CombatButtons.h"

#include "combat/CombatManager.h"
#include "combat/GUICombatWindows.h"
#include "core/EngineGlobals.h"
#include "core/PackedBuffer.h"
#include "gui/GUIManager.h"

#include <array>
#include <cstring>
#include <optional>
#include <span>

namespace {

// The integer at the front of a button's argument. The callback is handed
// only the address; its length is the clicked button's argument when the
// address is that argument, and otherwise (a target's name) no more than
// the text, so nothing is read past what the button holds.
std::optional<int32_t> ReadArgument(const EngineGlobals& engine, const char* argument) {
    if (argument == nullptr) return std::nullopt;
    size_t length = strnlen(argument, 4);
    const GUIManager* gui = CurrentGUIManager(engine);
    GUIButton* clicked = gui != nullptr ? gui->GetClickedButton() : nullptr;
    if (clicked != nullptr) {
        const std::string* own = clicked->GetArgument();
        if (own != nullptr && own->data() == argument) length = own->size();
    }
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(argument), length);
    int32_t position = 0;
    return ReadInt32BE(position, bytes);
}

CombatManager* Manager(const EngineGlobals& engine) { return engine.combat.combatManager; }

bool OrderCommand(EngineGlobals& engine, const char* argument) {
    const std::optional<int32_t> command = ReadArgument(engine, argument);
    if (!command) return false;
    if (CombatManager* manager = Manager(engine)) manager->OrderCommand(*command);
    return true;
}

bool OrderTarget(EngineGlobals& engine, const char* argument) {
    const std::optional<int32_t> target = ReadArgument(engine, argument);
    if (!target) return false;
    if (CombatManager* manager = Manager(engine)) manager->OrderTarget(*target);
    return true;
}

// The page buttons carry no argument: they act whatever they are handed.
bool IncrementPage(EngineGlobals& engine, const char*) {
    if (CombatManager* manager = Manager(engine)) manager->NextCommandPage();
    return true;
}

bool DecrementPage(EngineGlobals& engine, const char*) {
    if (CombatManager* manager = Manager(engine)) manager->PrevCommandPage();
    return true;
}

struct NamedCombatCallback {
    std::string_view name;
    ButtonCallback callback;
};

constexpr std::array<NamedCombatCallback, 4> kCallbacks = {{
    {kOrderCommandCallback, OrderCommand},
    {kOrderTargetCallback, OrderTarget},
    {kIncrementPageCallback, IncrementPage},
    {kDecrementPageCallback, DecrementPage},
}};

// The table holds nothing of its own, so one serves every engine record and
// never goes before a record that points at it.
const CombatButtonTable kCombatButtons{};

}  // namespace

ButtonCallback CombatButtonTable::Find(std::string_view name) const {
    for (const NamedCombatCallback& entry : kCallbacks) {
        if (entry.name == name) return entry.callback;
    }
    return nullptr;
}

void InstallCombatButtons(EngineGlobals& g) { g.combatButtons = &kCombatButtons; }
