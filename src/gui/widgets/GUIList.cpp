/*
 * Rows hold a copied name and an untyped value pointer with its property type, filled by
 * SetListSize and then SetListEntry; Select copies a row's value and type into the selection.
 * OnInput turns presses, releases and held ticks into currentRow_, selects when it changes, and
 * takes the first visible row from the bar's page, clamped to the rows. Render and DescribeShown
 * walk the same rows, from firstVisible_ until a row's top reaches the height. The bar is made and
 * registered in the constructor, before any sizing.
 */
#include "gui/widgets/GUIList.h"

#include "core/EngineGlobals.h"
#include "core/NumberConversion.h"
#include "core/PropertyManager.h"
#include "gui/widgets/GUIResources.h"
#include "gui/widgets/GUIScrollBar.h"
#include "resources/BitmapWrapper.h"

#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// The bar runs down the right edge, inside a 2-pixel margin.
constexpr int32_t kMargin = 2;
// The bar's left edge lies this far in from the right edge, so it is 8 pixels wide up to kMargin.
constexpr int32_t kBarInset = 10;
// What SetListSize takes from the list's height for the bar's arrows and
// box before dividing it among the hidden rows.
constexpr int32_t kStepReserve = 20;

}  // namespace

GUIList::GUIList(EngineGlobals& engine)
    : GUIBaseObject(engine), colour_(al_map_rgb(255, 255, 255)), font_(FindSystemFont(engine.dataLibrary)) {
    type = GUIType::List;
    auto bar = std::make_unique<GUIScrollBar>(engine);
    bar_ = bar.get();
    // bar_ is read before release, so the list still reaches the bar that RegisterObject now
    // holds.
    RegisterObject("ListBar", bar.release());
    bar_->SetScrollData(0, 0, 1, 1, true);
}

bool GUIList::SetListSize(int32_t n) {
    if (n < 0 || n > kMaxRows) return false;
    // Every row is reset, names and values included; the selection is left as it was.
    rows_.assign(static_cast<std::size_t>(n), Row{});
    // With 16-pixel rows and 10 shown, 25 rows give a height of 16*10+4 = 164, and 3 rows give 52.
    const int32_t shown = std::min(n, visibleRows_);
    SetDimensions(rect_.left, rect_.top, width_, rowHeight_ * shown + 2 * kMargin);
    bar_->SetRange(0, shown);
    bar_->SetValue(0);
    bar_->SetScrollData(width_ - kBarInset, kMargin, width_ - kMargin, height_ - kMargin, true);
    // For 25 rows and height 164: (164-20)/(25-10+1) = 144/16 = 9 pixels a step. The divisor is at
    // least 1 here, and fewer rows than visibleRows_ take step 1.
    bar_->SetStep(n >= visibleRows_ ? (height_ - kStepReserve) / (n - visibleRows_ + 1) : 1);
    return true;
}

void GUIList::SetListEntry(int32_t index, const std::string& nameList, const std::string& nameItem,
                           const std::string& nameProperty, const std::string& valueList,
                           const std::string& valueItem, const std::string& valueProperty) {
    // Rows exist only after SetListSize; an index before that is ignored.
    if (index < 0 || index >= GetRowCount()) return;
    PropertyManager* properties = engine_.propertyManager;
    if (properties == nullptr) return;
    const PropertyRef name = properties->RoutingFunction(nameList, nameItem, nameProperty);
    const std::string* text = name.As<std::string>(PropertyType::Text);
    // Both the routed pointer and the manager's reported type must be text.
    if (text == nullptr || properties->GetType() != PropertyType::Text) {
        std::fprintf(stderr, "GUIList SetListEntry:  Failed, did not find name in %s %s %s\n", nameList.c_str(),
                     nameItem.c_str(), nameProperty.c_str());
        return;
    }
    const std::string rowName = *text;  // the routing below may move what it points to
    const PropertyRef value = properties->RoutingFunction(valueList, valueItem, valueProperty);
    // Any found value is accepted, whatever its type; the row records the type.
    if (!value.Found()) {
        std::fprintf(stderr, "GUIList SetListEntry:  Failed, did not find object in %s %s %s\n", valueList.c_str(),
                     valueItem.c_str(), valueProperty.c_str());
        return;
    }
    std::fprintf(stderr, "Name is %s, points to %p\n", rowName.c_str(), value.address);
    Row& row = rows_[static_cast<std::size_t>(index)];
    row.name = rowName;
    row.value = value.address;
    // The type the manager reports after the value's routing, not the name's.
    row.type = properties->GetType();
}

void GUIList::Select(int32_t index) {
    if (index >= 0 && index < GetRowCount()) {
        selectedValue_ = rows_[static_cast<std::size_t>(index)].value;
        selectedType_ = rows_[static_cast<std::size_t>(index)].type;
    } else {
        selectedValue_ = nullptr;
        selectedType_ = 0;
    }
}

const std::optional<std::string>* GUIList::GetRowName(int32_t index) const noexcept {
    if (index < 0 || index >= GetRowCount()) return nullptr;
    return &rows_[static_cast<std::size_t>(index)].name;
}

int32_t GUIList::RowAt(int y) const noexcept {
    return SaturateToInt(firstVisible_ + (int64_t{y} - rect_.top) / rowHeight_);
}

bool GUIList::OnInput(int event, int x, int y) {
    if (event == GUIEvent::MouseDown) {
        // Each press starts over: a press outside sets row -1, and when that differs from the
        // previous row, Select(-1) clears the selection.
        pressed_ = false;
        currentRow_ = -1;
        if (Contains(x, y)) {
            currentRow_ = RowAt(y);
            pressed_ = true;
        }
    } else if (event == GUIEvent::MouseUp) {
        // A release outside keeps the row chosen while the button was held.
        if (Contains(x, y)) currentRow_ = RowAt(y);
        pressed_ = false;
    } else if (event == GUIEvent::Tick && pressed_ && Contains(x, y)) {
        // The selection follows the mouse while the button is held.
        currentRow_ = RowAt(y);
    }
    // With first 0 and 10 shown, row 10 or beyond is not selected, yet previousRow_ still records
    // it; a row past the row count reaches Select and clears the selection.
    if (currentRow_ != previousRow_ && currentRow_ < firstVisible_ + visibleRows_) {
        Select(currentRow_);
        redraw_ = true;
    }
    previousRow_ = currentRow_;
    // With 25 rows and 10 shown, page 20 becomes 15; with 5 rows, 5-10 = -5 is raised to 0.
    const int32_t first = std::max(0, std::min(bar_->GetPage(), GetRowCount() - visibleRows_));
    // A scrolled list shows its new page at once, not at the next selection.
    if (first != firstVisible_) redraw_ = true;
    firstVisible_ = first;
    // Every event is left unclaimed, so it travels on as the item button's press does.
    return false;
}

bool GUIList::DescribeShown(ShownState& state) const {
    state.Add(font_);
    state.Add(colour_);
    state.Add(rowHeight_);
    state.Add(firstVisible_);
    state.Add(currentRow_);
    state.Add(width_);
    state.Add(height_);
    // These are the same bounds as Render's loop, so exactly the drawn names are described.
    for (int32_t i = firstVisible_; i < GetRowCount(); ++i) {
        if (rowHeight_ * (i - firstVisible_) + kMargin >= height_) break;
        state.AddText(rows_[static_cast<std::size_t>(i)].name);
    }
    return true;
}

void GUIList::SkipRender() {
    redraw_ = false;
    SkipChildren();
}

void GUIList::Render() {
    for (int32_t i = firstVisible_; i < GetRowCount(); ++i) {
        // Row i sits at 16*(i-first)+2, so the third shown row starts at 34.
        const int32_t top = rowHeight_ * (i - firstVisible_) + kMargin;
        // Rows below the surface would be cut off by it anyway.
        if (top >= height_) break;
        const float bottom = static_cast<float>(top + rowHeight_);
        // The current row is filled behind its text; a current row off the page gets no highlight.
        if (i == currentRow_) {
            al_draw_filled_rectangle(static_cast<float>(kMargin), static_cast<float>(top),
                                     static_cast<float>(width_ - kMargin), bottom, al_map_rgba(128, 0, 0, 255));
        }
        const std::optional<std::string>& name = rows_[static_cast<std::size_t>(i)].name;
        // A row without a name, or a missing system font, shows only its highlight.
        if (name && font_ != nullptr) {
            al_draw_text(font_, colour_, static_cast<float>(kMargin), static_cast<float>(top), 0, name->c_str());
        }
    }
    redraw_ = false;
    // The bar is drawn after the rows, over their right end.
    DrawChildren(surface_.get());
}
