/*
 * A press inside the item button makes it the manager's dragged object. Drag motion brings it to
 * the front within its parent and moves it by the mouse's travel since the last event. A release
 * ends the drag and fires on a click. Every event marks the button for redraw.
 */
#include "gui/widgets/GUIItemSlot.h"

#include "core/NumberConversion.h"
#include "gui/GUIManager.h"

#include <cstdio>

GUIItemObjectButton::GUIItemObjectButton(EngineGlobals& engine) : GUIButton(engine) { locked_ = false; }

bool GUIItemObjectButton::OnInput(int event, int x, int y) {
    redraw_ = true;
    // May be null; each use below checks it.
    GUIManager* manager = CurrentGUIManager(engine_);
    switch (event) {
        case GUIEvent::Tick:
            // The button's own rectangle, as for every button: a tick carries
            // no parent hit.
            hover_ = x >= rect_.left && x <= rect_.right && y >= rect_.top && y <= rect_.bottom;
            return false;
        case GUIEvent::MouseDown:
            std::fprintf(stderr, "slot x: %i slot y :%i\n", x, y);
            // Kept for MouseUp and DragMotion: only a press inside ends a drag or lets the button
            // move.
            pressedInside_ = Contains(x, y);
            if (pressedInside_) {
                if (manager != nullptr) manager->SetDraggedObject(this);
                std::fprintf(stderr, "yes inside\n");
            }
            // Stored even for a press outside, as the start of the first motion step.
            dragLastX_ = x;
            dragLastY_ = y;
            return false;  // the press also travels on to the siblings and the parent
        case GUIEvent::MouseUp:
            releasedInside_ = Contains(x, y);
            if (pressedInside_ && manager != nullptr) manager->SetDraggedObject(nullptr);
            if (!WasClicked()) return false;
            Fire();
            return true;
        case GUIEvent::DragMotion:
            if (locked_ || !pressedInside_) return false;
            if (manager != nullptr) manager->BringToFront(parent_, this);
            // From last x 100 to x 112 the button moves 12 pixels right, and the next step starts
            // from 112.
            MoveBy(SaturatingSubtract(x, dragLastX_), SaturatingSubtract(y, dragLastY_));
            dragLastX_ = x;
            dragLastY_ = y;
            return true;
        default: return false;
    }
}
