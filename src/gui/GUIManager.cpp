/*
 * Keeps a tree of GUI objects, with a top-level list and a child list per object, and routes
 * input, drawing and the menu keys through it. Entries at the front of a list come first: input
 * goes front to back and stops at the first object that takes it, while drawing goes back to
 * front. New objects go into the active list, and its owner becomes their parent. menuStack_ and
 * standardUI_ hold extra references to objects that live in the tree. ForgetObject must run before
 * an object goes away, so those lists and the focus, drag and active pointers stop referring to
 * it.
 */
#include "gui/GUIManager.h"

#include "core/EngineGlobals.h"
#include "core/KeyboardManager.h"
#include "core/NumberConversion.h"
#include "core/PropertyManager.h"
#include "gui/chat/ChatManager.h"
#include "gui/widgets/GUIButton.h"
#include "gui/dialogue/GUIDialogueManager.h"
#include "gui/widgets/GUITextLine.h"
#include "resources/BitmapWrapper.h"
#include "resources/DrawingState.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The "GUI" list of property routing: the item names an object anywhere in
// the tree.
PropertyRef RouteGUIObject(EngineGlobals& g, const std::string& item, const std::string& property) {
    // Uses the engine's current manager at lookup time, not the manager that registered the
    // router.
    GUIManager* manager = CurrentGUIManager(g);
    if (manager == nullptr) return {};
    GUIBaseObject* object = manager->FindObject(item);
    if (object == nullptr) return {};
    return GUIBaseObject::RoutePointer(object, property);
}

// Mouse coordinates reach the tree truncated toward zero; a position far off
// the screen saturates instead of overflowing.
int Truncate(float value) {
    if (std::isnan(value)) return 0;
    // 2147483520 is the largest float below 2^31, so the cast never sees a value outside the int
    // range. For example, 3e9 gives 2147483520 and -1.7 gives -1.
    if (value >= 2147483520.0f) return 2147483520;
    if (value <= -2147483520.0f) return -2147483520;
    return static_cast<int>(value);
}

// An action counts as pressed on the tick its key went down.
bool ActionPressed(KeyboardManager* keyboard, const char* name) {
    if (keyboard == nullptr) return false;
    const KeyRecord* record = keyboard->FindAction(name);
    // Both flags must be set. An unknown action name gives false.
    return record != nullptr && record->pressed && record->held;
}

void RemoveEveryEntry(GUIManager::ObjectList& list, const GUIBaseObject* object) {
    while (list.ContainsValue(object)) list.RemoveCurrent();
}

}  // namespace

GUIManager::GUIManager(EngineGlobals& engine) : engine_(engine) {
    // Property lookups on the "GUI" list now reach RouteGUIObject.
    PropertyManager::RegisterRouter(engine_, "GUI", RouteGUIObject);
}

GUIManager::~GUIManager() {
    while (GUIBaseObject* object = topLevel_.RemoveFirst()) delete object;
    if (engine_.guiManager == this) engine_.guiManager = nullptr;
}

void GUIManager::SetFocusedInput(GUIInputTextBox* box) noexcept {
    focusedInput_ = box;
    if (KeyboardManager* keyboard = engine_.keyboardManager) keyboard->SetTextFocus(box != nullptr);
}

void GUIManager::ResetActiveList() noexcept {
    activeOwner_ = nullptr;
    activeList_ = &topLevel_;
}

GUIBaseObject* GUIManager::AddObject(std::string_view name, std::unique_ptr<GUIBaseObject> object) {
    // A rejected object is released only after this check, so the unique_ptr frees it and nothing
    // leaks. activeList_ is null after ForgetObject has removed its owner.
    if (object == nullptr || activeList_ == nullptr) return nullptr;
    GUIBaseObject* raw = object.release();
    raw->SetName(name);
    raw->SetParent(activeOwner_);
    activeList_->Add(name, raw);
    return raw;
}

GUIBaseObject* GUIManager::AddActiveObject(std::string_view name, std::unique_ptr<GUIBaseObject> object) {
    GUIBaseObject* added = AddObject(name, std::move(object));
    if (added != nullptr) activeObject_ = added;
    return added;
}

void GUIManager::BringToFront(GUIBaseObject* owner, GUIBaseObject* object) {
    ObjectList& list = owner != nullptr ? owner->GetChildList() : topLevel_;
    if (object == nullptr || !list.ContainsValue(object)) return;
    const std::string name = list.CurrentName();
    list.RemoveCurrent();
    // Moves the entry to the front under its old list name, where it takes input first and is
    // drawn last.
    list.AddFront(name, object);
}

GUIBaseObject* GUIManager::FindObject(std::string_view name) {
    for (GUIBaseObject* object = topLevel_.First(); object != nullptr; object = topLevel_.GetNext()) {
        // Matches on the list key, not the object's own name, so the dialogue manager is found
        // too. The search is depth-first in front-to-back order, and the first match wins when
        // names repeat.
        if (topLevel_.CurrentName() == name) return object;
        if (GUIBaseObject* found = object->FindChild(name)) return found;
    }
    return nullptr;
}

GUIManager::ObjectList* GUIManager::GetObjectList(std::string_view name) {
    if (name == "Base") {
        activeOwner_ = nullptr;
        return &topLevel_;
    }
    GUIBaseObject* owner = FindObject(name);
    if (owner == nullptr) return nullptr;
    // Objects added to the returned list get this owner as their parent. An unknown name leaves
    // activeOwner_ unchanged and returns null.
    activeOwner_ = owner;
    return &owner->GetChildList();
}

void GUIManager::AddToStandardUI(GUIBaseObject* object) {
    // Every entry uses the same key; entries are matched by value.
    if (object != nullptr) standardUI_.Add("X", object);
}

void GUIManager::AddToStandardUIByName(std::string_view name) { AddToStandardUI(FindObject(name)); }

void GUIManager::HideAllObjects() {
    // Iterates a snapshot, since the Find call inside the loop could move the list's cursor. The
    // environment window stays visible, and since every menu is hidden, the stack is emptied.
    for (GUIBaseObject* object : SnapshotChildren(topLevel_)) {
        if (topLevel_.Find("EnvironmentWindow") == object) continue;
        object->Hide();
    }
    menuStack_.Clear();
}

void GUIManager::ShowStandardUI() {
    HideAllObjects();
    for (GUIBaseObject* object : SnapshotChildren(standardUI_)) object->Show();
}

GUIBaseObject* GUIManager::CreateDialogueManager() {
    const EngineGlobals& g = engine_;
    auto window = std::make_unique<GUIDialogueManager>(engine_);
    // For example, at a height of 600 the window is 220 tall, placed at y 380 and spanning the
    // full width.
    const auto height = static_cast<int32_t>(static_cast<double>(g.screenHeight) * 0.3666667);
    window->SetDimensions(0, g.screenHeight - height, g.screenWidth, height);
    // Listed under its name without taking it as its own name or a parent:
    // scripts and the characters find it only through the list.
    GUIBaseObject* raw = topLevel_.Add("DialogueManager", window.release());
    // Moved to the front and kept hidden until it is needed.
    BringToFront(nullptr, raw);
    raw->Hide();
    return raw;
}

void GUIManager::ShowInFront(GUIBaseObject* object) {
    // A window the player opens is never below one built after it.
    BringToFront(nullptr, object);
    object->Show();
}

void GUIManager::OpenMenu(GUIBaseObject* menu) {
    if (menu == nullptr) return;
    // Only the top menu is hidden; the menus below it are already hidden.
    if (GUIBaseObject* top = menuStack_.First()) top->Hide();
    ShowInFront(menu);
    menuStack_.AddFront(menu->GetName(), menu);
}

void GUIManager::SendDragMotion() {
    int x = Truncate(mouseX_);
    int y = Truncate(mouseY_);
    // Subtracts every ancestor's position to turn screen coordinates into coordinates in the
    // parent's space. For example, a mouse at 300,200 with a parent at 100,50 inside a window at
    // 20,10 gives 180,140. dragged_ must not be null.
    for (GUIBaseObject* ancestor = dragged_->GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent()) {
        x = SaturatingSubtract(x, ancestor->GetX());
        y = SaturatingSubtract(y, ancestor->GetY());
    }
    dragged_->HandleInput(GUIEvent::DragMotion, x, y);
}

bool GUIManager::HandleInput(int event) {
    // Drag motion is sent before the tick reaches the windows. mouseDown_ is updated before
    // dispatch.
    if (event == GUIEvent::Tick && dragged_ != nullptr) SendDragMotion();
    if (event == GUIEvent::MouseDown) mouseDown_ = true;
    if (event == GUIEvent::MouseUp) mouseDown_ = false;
    const int x = Truncate(mouseX_);
    const int y = Truncate(mouseY_);
    bool taken = false;
    for (GUIBaseObject* object : SnapshotChildren(topLevel_)) {
        if (object->HandleInput(event, x, y)) {
            taken = true;
            break;
        }
    }
    // A release that a window in front took never reached the dragged
    // object; the drag ends with the button all the same.
    if (event == GUIEvent::MouseUp && dragged_ != nullptr) {
        dragged_->EndDrag();
        dragged_ = nullptr;
    }
    return taken;
}

void GUIManager::ToggleChatFocus() {
    GUIBaseObject* object = FindObject("DefaultChatWindowInputBox");
    if (object == nullptr || object->GetType() != GUIType::InputTextBox) return;
    static_cast<GUIInputTextBox*>(object)->ToggleFocus();
}

void GUIManager::HandleMenuKey() {
    GUIBaseObject* pause = FindObject("PauseMenu");
    // Opens the pause menu only when it exists, is hidden and no menu is open. Otherwise the key
    // closes the top menu and shows the one below it. For example, with a stack of Options then
    // Pause, Options is hidden and Pause is shown.
    if (pause != nullptr && !pause->IsVisible() && menuStack_.Count() == 0) {
        ShowInFront(pause);
        menuStack_.AddFront("PauseMenu", pause);
    } else if (pause != nullptr || menuStack_.Count() > 0) {
        // A pause menu shown by a script (stack empty) has nothing to pop:
        // nothing is hidden and nothing shown.
        if (GUIBaseObject* top = menuStack_.RemoveFirst()) top->Hide();
        if (GUIBaseObject* next = menuStack_.First()) ShowInFront(next);
    } else {
        // With neither a pause menu nor an open menu, nothing is printed.
        return;
    }
    std::fprintf(stderr, "size of menu stack: %i\n", menuStack_.Count());
}

void GUIManager::HandleMenuKeys() {
    // The chat key is checked before the focus test so it still toggles while the player is
    // typing. The menu and inventory keys are ignored while any box has focus.
    if (ActionPressed(engine_.keyboardManager, "Chat")) ToggleChatFocus();
    if (focusedInput_ != nullptr) return;
    if (ActionPressed(engine_.keyboardManager, "Menu")) HandleMenuKey();
    if (ActionPressed(engine_.keyboardManager, "Inventory")) {
        GUIBaseObject* inventory = FindObject("InventoryWindow");
        if (inventory == nullptr) return;
        if (inventory->IsVisible()) {
            inventory->Hide();
        } else {
            ShowInFront(inventory);
        }
    }
}

void GUIManager::Draw(const BitmapWrapper* target) {
    if (target == nullptr) return;
    target->SetAsTarget();
    if (clearScreen_) target->ClearToBlack();
    const std::vector<GUIBaseObject*> objects = SnapshotChildren(topLevel_);
    // What lies wholly behind a window covering the whole screen would be
    // drawn over to the last pixel (the title screen over the chat window):
    // it is left alone and renders when it shows again.
    size_t drawn = objects.size();
    // Scans front to back for the first window that covers the target; only that window and those
    // in front of it are drawn. For example, with five windows where index 2 covers the target,
    // indices 2, 1 and 0 are drawn in that order.
    if (engine_.drawing.shortcuts.coveredWindows) {
        for (size_t i = 0; i < objects.size(); ++i) {
            if (objects[i]->DrawCoversTarget(*target)) {
                drawn = i + 1;
                break;
            }
        }
    }
    for (size_t i = drawn; i-- > 0;) objects[i]->Draw(target);
    if (engine_.guiTrace) std::fprintf(stderr, "GUIDraw Pulse completed\n\n");
}

void GUIManager::ForgetObject(GUIBaseObject* object) noexcept {
    if (object == nullptr) return;
    if (activeObject_ == object) activeObject_ = nullptr;
    if (activeOwner_ == object) {
        activeOwner_ = nullptr;
        activeList_ = nullptr;
    }
    // Clearing activeList_ makes AddObject refuse new objects rather than write into a list that
    // is going away.
    if (activeList_ == &object->GetChildList()) activeList_ = nullptr;
    if (dragged_ == object) dragged_ = nullptr;
    if (activeScrollBar_ == object) activeScrollBar_ = nullptr;
    if (clickedButton_ != nullptr && static_cast<GUIBaseObject*>(clickedButton_) == object) clickedButton_ = nullptr;
    if (focusedInput_ != nullptr && static_cast<GUIBaseObject*>(focusedInput_) == object) SetFocusedInput(nullptr);
    if (ChatManager* chat = engine_.chatManager) chat->ForgetObject(object);
    RemoveEveryEntry(menuStack_, object);
    RemoveEveryEntry(standardUI_, object);
    // The object is only unlinked here, never deleted.
    RemoveEveryEntry(topLevel_, object);
}
