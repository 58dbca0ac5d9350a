#pragma once
// The inventory pair: a slot window that can hold an item button, and an item
// button that the player drags around inside its parent. Dropping a button
// leaves it where it was let go; nothing hands it to a slot.

#include "gui/widgets/GUIButton.h"
#include "gui/widgets/GUIWindow.h"

#include <cstdint>

class GUIItemObjectButton;

class GUIItemSlotWindow : public GUIWindow {
public:
    explicit GUIItemSlotWindow(EngineGlobals& engine) : GUIWindow(engine) {}
    virtual ~GUIItemSlotWindow() override = default;

    GUIItemObjectButton* GetHeldItem() const noexcept { return heldItem_; }
    int32_t GetSlotIndex() const noexcept { return slotIndex_; }

private:
    GUIItemObjectButton* heldItem_ = nullptr;
    int32_t slotIndex_ = -1;
};

class GUIItemObjectButton : public GUIButton {
public:
    // Unlocked from the start, so that it can be dragged.
    explicit GUIItemObjectButton(EngineGlobals& engine);
    virtual ~GUIItemObjectButton() override = default;

    // Hover on ticks; a press inside starts a drag (and is also offered to
    // the siblings and the parent); drag motion moves the button within its
    // parent; a click acts as a button's click.
    bool OnInput(int event, int x, int y) override;

    int32_t GetSlotIndex() const noexcept { return slotIndex_; }

private:
    int32_t slotIndex_ = -1;
    int32_t dragLastX_ = 0;
    int32_t dragLastY_ = 0;
};
