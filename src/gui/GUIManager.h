#pragma once
// The one owner of the top-level GUI windows. It routes mouse and keyboard
// input into the widget tree, draws the tree each frame, runs the menu keys of
// the world and the title screen, and holds the active owner, object and list
// on which the GUI script functions act.
//
// Every pointer it keeps into the tree (active object and owner, dragged
// object, clicked button, active scroll bar, focused input, menu stack,
// standard interface) is dropped when the object it points to is destroyed.

#include "core/NamedList.h"
#include "gui/widgets/GUIBaseObject.h"

#include <cstdint>
#include <memory>
#include <string_view>

class BitmapWrapper;
struct EngineGlobals;
class GUIButton;
class GUIInputTextBox;

class GUIManager {
public:
    using ObjectList = NamedList<GUIBaseObject>;

    // Also files the "GUI" property router. The record is the one the manager
    // is filed in; the windows it makes are made in it too.
    explicit GUIManager(EngineGlobals& engine);
    ~GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    EngineGlobals& GetEngine() const noexcept { return engine_; }
    float GetMouseX() const noexcept { return mouseX_; }
    float GetMouseY() const noexcept { return mouseY_; }
    void SetMousePosition(float x, float y) noexcept {
        mouseX_ = x;
        mouseY_ = y;
    }
    bool IsMouseDown() const noexcept { return mouseDown_; }
    int32_t GetLastKey() const noexcept { return lastKey_; }
    void SetLastKey(int32_t key) noexcept { lastKey_ = key; }
    GUIBaseObject* GetDraggedObject() const noexcept { return dragged_; }
    void SetDraggedObject(GUIBaseObject* object) noexcept { dragged_ = object; }
    GUIInputTextBox* GetFocusedInput() const noexcept { return focusedInput_; }
    // The box that takes the typed keys (none: nullptr); while one does, the
    // keyboard manager keeps those keys from the player.
    void SetFocusedInput(GUIInputTextBox* box) noexcept;
    void SetClearScreen(bool clear) noexcept { clearScreen_ = clear; }
    GUIButton* GetClickedButton() const noexcept { return clickedButton_; }
    void SetClickedButton(GUIButton* button) noexcept { clickedButton_ = button; }
    GUIBaseObject* GetActiveScrollBar() const noexcept { return activeScrollBar_; }
    void SetActiveScrollBar(GUIBaseObject* bar) noexcept { activeScrollBar_ = bar; }

    ObjectList& GetTopLevelList() noexcept { return topLevel_; }
    ObjectList& GetMenuStack() noexcept { return menuStack_; }
    ObjectList& GetStandardUIList() noexcept { return standardUI_; }

    GUIBaseObject* GetActiveOwner() const noexcept { return activeOwner_; }
    GUIBaseObject* GetActiveObject() const noexcept { return activeObject_; }
    void SetActiveObject(GUIBaseObject* object) noexcept { activeObject_ = object; }
    ObjectList* GetActiveList() const noexcept { return activeList_; }
    void SetActiveList(ObjectList* list) noexcept { activeList_ = list; }
    void SetActiveOwner(GUIBaseObject* owner) noexcept { activeOwner_ = owner; }

    // Active owner none, active list the top-level list.
    void ResetActiveList() noexcept;
    // Names the object, adopts it under the active owner and appends it to
    // the active list, which then owns it. Without a name, an object or an
    // active list nothing is added (the object is destroyed) and the result
    // is null.
    GUIBaseObject* AddObject(std::string_view name, std::unique_ptr<GUIBaseObject> object);
    // The same, and the object becomes the active object.
    GUIBaseObject* AddActiveObject(std::string_view name, std::unique_ptr<GUIBaseObject> object);
    // Moves the object to the front of the owner's child list (the top-level
    // list for no owner); nothing when it is not in that list.
    void BringToFront(GUIBaseObject* owner, GUIBaseObject* object);
    // Depth-first, pre-order, by list-entry name; the first match wins.
    GUIBaseObject* FindObject(std::string_view name);
    // "Base": the top-level list (owner none). Otherwise the named object's
    // child list, and the object becomes the active owner; null when absent.
    ObjectList* GetObjectList(std::string_view name);
    void AddToStandardUI(GUIBaseObject* object);
    void AddToStandardUIByName(std::string_view name);
    // Hides every top-level object but "EnvironmentWindow"; the open menus
    // go with them, so the menu stack is emptied too.
    void HideAllObjects();
    void ShowStandardUI();

    // Makes the one dialogue window: full width, the bottom 0.3666667 of the
    // screen, at the front of the top-level list under "DialogueManager",
    // hidden. Returns it.
    GUIBaseObject* CreateDialogueManager();

    // Hides the current top menu (if any), shows the menu at the front of
    // the top-level list and puts it on top of the menu stack.
    void OpenMenu(GUIBaseObject* menu);

    // The GUI event with the mouse position; true when an object took it.
    bool HandleInput(int event);
    // The "Chat", "Menu" and "Inventory" keys; once per tick.
    void HandleMenuKeys();
    void Draw(const BitmapWrapper* target);

    // Drops every reference to the object (called as it is destroyed).
    void ForgetObject(GUIBaseObject* object) noexcept;

private:
    // Shows the object at the front of the top-level list (when it is there).
    void ShowInFront(GUIBaseObject* object);
    void SendDragMotion();
    void HandleMenuKey();
    void ToggleChatFocus();

    EngineGlobals& engine_;
    ObjectList topLevel_;
    bool mouseDown_ = false;
    float mouseX_ = 320.0f;
    float mouseY_ = 240.0f;
    int32_t lastKey_ = -1;
    bool clearScreen_ = true;
    GUIBaseObject* activeOwner_ = nullptr;
    GUIBaseObject* activeObject_ = nullptr;
    ObjectList* activeList_ = nullptr;
    GUIBaseObject* dragged_ = nullptr;
    GUIBaseObject* activeScrollBar_ = nullptr;
    GUIButton* clickedButton_ = nullptr;
    GUIInputTextBox* focusedInput_ = nullptr;
    ObjectList menuStack_;
    ObjectList standardUI_;
};

