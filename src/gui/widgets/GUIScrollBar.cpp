#include "gui/widgets/GUIScrollBar.h"

#include "core/EngineGlobals.h"
#include "core/NumberConversion.h"
#include "gui/GUIManager.h"
#include "gui/widgets/GUIButton.h"
#include "gui/widgets/GUIResources.h"
#include "resources/BitmapWrapper.h"

#include <allegro5/allegro.h>

namespace {

constexpr int32_t kArrow = GUIScrollBar::kThickness;
// The track between the two arrows, less the box itself.
constexpr int32_t kTrackMargin = 3 * GUIScrollBar::kThickness;

// An arrow button of a bar. A press on it makes its bar the GUI manager's
// active scroll bar, which is what the arrow callbacks move: without that the
// arrows would move whichever bar was last grabbed and released elsewhere,
// and nothing at all after a plain click on the box.
class ScrollBarArrow : public GUIButton {
public:
    ScrollBarArrow(EngineGlobals& engine, GUIScrollBar* bar) : GUIButton(engine), bar_(bar) {}

    bool OnInput(int event, int x, int y) override {
        if (event == GUIEvent::MouseDown && Contains(x, y)) {
            if (GUIManager* manager = CurrentGUIManager(engine_)) manager->SetActiveScrollBar(bar_);
        }
        return GUIButton::OnInput(event, x, y);
    }

private:
    GUIScrollBar* bar_;
};

}  // namespace

GUIScrollBar::GUIScrollBar(EngineGlobals& engine)
    : GUIBaseObject(engine),
      blank_(FindGUIImage(engine.dataLibrary, "Misc", "ScrollBarBlank")),
      box_(FindGUIImage(engine.dataLibrary, "Misc", "ScrollBarBox")) {
    type = GUIType::ScrollBar;
}

void GUIScrollBar::SetRange(int32_t lowest, int32_t highest) noexcept {
    lowest_ = lowest;
    highest_ = highest;
}

void GUIScrollBar::SetStep(int32_t step) noexcept {
    if (step > 0) step_ = step;
}

void GUIScrollBar::SetValue(int32_t value) noexcept {
    current_ = value;
    if (value <= lowest_) current_ = lowest_;
    if (value >= highest_) current_ = highest_;
}

void GUIScrollBar::Increment() {
    // Far beyond the range the sum would overflow; the range caps it anyway.
    SetValue(SaturatingAdd(current_, step_));
    redraw_ = true;
    MarkParentDirty();
}

void GUIScrollBar::Decrement() {
    SetValue(SaturatingSubtract(current_, step_));
    redraw_ = true;
    MarkParentDirty();
}

void GUIScrollBar::PlaceArrow(const char* name, const char* callback, const char* image, int32_t x, int32_t y,
                              int drawFlags) {
    // Only the bar's own arrow is moved, not an object a script put under
    // the same name.
    auto* arrow = dynamic_cast<ScrollBarArrow*>(children_.Find(name));
    if (arrow == nullptr) {
        arrow = new ScrollBarArrow(engine_, this);
        children_.Add(name, arrow);
        arrow->SetName(name);
    }
    const std::string base(image);
    arrow->SetImages(base + "0", base + "1", base + "2");
    arrow->SetFunctionData(callback);
    arrow->SetDimensions(x, y, kArrow, kArrow);
    arrow->SetDisplayData(0.0f, drawFlags);
    // The arrows of a horizontal bar are listed under it without being its
    // children in the tree: their hit test is not gated on the bar's.
    arrow->SetParent(vertical_ ? this : nullptr);
}

void GUIScrollBar::SetScrollData(int32_t x, int32_t y, int32_t w, int32_t h, bool vertical) {
    vertical_ = vertical;
    // The length is a script's number: the range and the far arrow's place
    // saturate with it.
    if (vertical) {
        SetDimensions(x, y, kThickness, h);
        SetRange(0, SaturatingSubtract(h, kTrackMargin));
        PlaceArrow("SubClickButton", "Button_Scrollbar_Decrement", "ButtonArroSB", 0, 0, 0);
        PlaceArrow("AddClickButton", "Button_Scrollbar_Increment", "ButtonArroSB", 0, SaturatingSubtract(h, kArrow), 1);
    } else {
        SetDimensions(x, y, w, kThickness);
        SetRange(0, SaturatingSubtract(w, kTrackMargin));
        PlaceArrow("SubClickButton", "Button_Scrollbar_Decrement", "ButtonArroSBF", 0, 0, 1);
        PlaceArrow("AddClickButton", "Button_Scrollbar_Increment", "ButtonArroSBF", SaturatingSubtract(w, kArrow), 0,
                   0);
    }
}

bool GUIScrollBar::OnInput(int event, int x, int y) {
    GUIManager* manager = CurrentGUIManager(engine_);
    if (event == GUIEvent::Tick && grabbed_ && manager != nullptr && manager->GetDraggedObject() == this) {
        const int64_t moved = vertical_ ? int64_t{y} - grabY_ : int64_t{x} - grabX_;
        SetValue(SaturateToInt(grabValue_ + moved));
        redraw_ = true;
        MarkParentDirty();
    }
    if (Contains(x, y)) {
        redraw_ = true;
        if (event == GUIEvent::MouseDown) {
            grabbed_ = true;
            grabX_ = x;
            grabY_ = y;
            grabValue_ = current_;
            if (manager != nullptr) {
                manager->SetActiveScrollBar(this);
                manager->SetDraggedObject(this);
            }
            return true;
        }
        if (event == GUIEvent::MouseUp && grabbed_) {
            grabbed_ = false;
            if (manager != nullptr) {
                manager->SetActiveScrollBar(nullptr);
                manager->SetDraggedObject(nullptr);
            }
            return true;
        }
    } else if (event == GUIEvent::MouseUp) {
        grabbed_ = false;
    }
    return false;
}

void GUIScrollBar::EndDrag() {
    GUIBaseObject::EndDrag();
    grabbed_ = false;
}

bool GUIScrollBar::DescribeShown(ShownState& state) const {
    state.Add(vertical_);
    state.AddImage(blank_);
    state.AddImage(box_);
    state.Add(current_);
    state.Add(width_);
    state.Add(height_);
    return true;
}

// The bar stays marked after a render.
void GUIScrollBar::SkipRender() { SkipChildren(); }

void GUIScrollBar::Render() {
    if (vertical_) {
        if (blank_ != nullptr) {
            for (int32_t y = kThickness; y < height_ - kThickness; y += kThickness) blank_->Draw(0, y, 0);
        }
        if (box_ != nullptr) box_->Draw(0, SaturatingAdd(current_, kThickness), 0);
    } else {
        if (blank_ != nullptr) {
            for (int32_t x = kThickness; x < width_ - kThickness; x += kThickness) blank_->Draw(x, 0, 0);
        }
        if (box_ != nullptr) box_->Draw(SaturatingAdd(current_, kThickness), 0, 0);
    }
    DrawChildren(surface_.get());
}

PropertyRef GUIScrollBar::GetPropertyAddress(const std::string& name) {
    if (name == "isVertical") return PropertyRef::Bool(&vertical_);
    if (name == "mLowestValue") return PropertyRef::Int(&lowest_);
    if (name == "mHighestValue") return PropertyRef::Int(&highest_);
    if (name == "mBoxCurrentValue") return PropertyRef::Int(&current_);
    return {};
}
