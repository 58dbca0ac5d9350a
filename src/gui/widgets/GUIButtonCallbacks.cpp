// The native actions a button can be given by name: the menu behaviour of the
// built-in windows and the scroll-bar arrows. Every action finds what it acts
// on through the GUI manager of the button's record at the moment of the
// click.

#include "core/EngineGlobals.h"
#include "gui/widgets/GUIButton.h"
#include "gui/GUIManager.h"
#include "gui/widgets/GUIScrollBar.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace {

struct NamedCallback {
    std::string_view name;
    ButtonCallback callback;
};

// The parent of the button being clicked; null without one.
GUIBaseObject* ClickedButtonParent(const EngineGlobals& engine) {
    GUIManager* manager = CurrentGUIManager(engine);
    if (manager == nullptr || manager->GetClickedButton() == nullptr) return nullptr;
    return manager->GetClickedButton()->GetParent();
}

bool HideParent(EngineGlobals& engine, const char*) {
    GUIBaseObject* parent = ClickedButtonParent(engine);
    if (parent == nullptr) return false;
    parent->Hide();
    GUIManager::ObjectList& menus = CurrentGUIManager(engine)->GetMenuStack();
    menus.RemoveFirst();
    if (GUIBaseObject* next = menus.First()) next->Show();
    return true;
}

bool ShowParent(EngineGlobals& engine, const char*) {
    GUIBaseObject* parent = ClickedButtonParent(engine);
    if (parent == nullptr) return false;
    parent->Show();
    return true;
}

// The manager's active scroll bar, when it is one.
GUIScrollBar* ActiveScrollBar(const EngineGlobals& engine) {
    GUIManager* manager = CurrentGUIManager(engine);
    if (manager == nullptr) return nullptr;
    GUIBaseObject* bar = manager->GetActiveScrollBar();
    if (bar == nullptr || bar->GetType() != GUIType::ScrollBar) return nullptr;
    return static_cast<GUIScrollBar*>(bar);
}

// Moves the active scroll bar by its step; false without one.
template <void (GUIScrollBar::*Move)()>
bool MoveActiveScrollBar(EngineGlobals& engine, const char*) {
    GUIScrollBar* bar = ActiveScrollBar(engine);
    if (bar == nullptr) return false;
    (bar->*Move)();
    return true;
}

bool OpenMenu(EngineGlobals& engine, const char* menuName) {
    GUIManager* manager = CurrentGUIManager(engine);
    if (menuName == nullptr || manager == nullptr) return false;
    GUIBaseObject* menu = manager->FindObject(menuName);
    if (menu == nullptr) return false;
    manager->OpenMenu(menu);
    return true;
}

bool QuitGame(EngineGlobals& engine, const char*) {
    std::fprintf(stderr, "quit game");
    engine.quit = true;
    return true;
}

constexpr std::array<NamedCallback, 6> kMenuCallbacks = {{
    {"Button_Hide_Parent", HideParent},
    {"Button_Show_Parent", ShowParent},
    {"Button_Scrollbar_Increment", MoveActiveScrollBar<&GUIScrollBar::Increment>},
    {"Button_Scrollbar_Decrement", MoveActiveScrollBar<&GUIScrollBar::Decrement>},
    {"Button_Open_Menu", OpenMenu},
    {"Button_QuitGame", QuitGame},
}};

template <std::size_t N>
ButtonCallback Lookup(const std::array<NamedCallback, N>& table, std::string_view name) {
    for (const NamedCallback& entry : table) {
        if (entry.name == name) return entry.callback;
    }
    return nullptr;
}

}  // namespace

// The combat windows' actions. Combat lies above the GUI, so its table is
// the one the record holds; until combat files one no combat name has a
// callback.
ButtonCallback GetCombatButtonFunction(const EngineGlobals& engine, std::string_view name) {
    const CombatButtons* table = engine.combatButtons;
    return table != nullptr ? table->Find(name) : nullptr;
}

ButtonCallback GetButtonFunction(const EngineGlobals& engine, const char* name) {
    if (name == nullptr) return nullptr;
    const std::string_view text(name);
    if (text.substr(0, 6) == "Combat") return GetCombatButtonFunction(engine, text);
    return Lookup(kMenuCallbacks, text);
}
