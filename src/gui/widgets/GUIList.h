#pragma once
// A list of rows whose names are text properties of other objects, each row
// also pointing at a value (found through property routing). The list shows
// a page of rows, highlights the row under a held mouse button and scrolls
// with its own vertical bar, the child "ListBar".

#include "gui/widgets/GUIBaseObject.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class GUIScrollBar;

class GUIList : public GUIBaseObject {
public:
    // More rows than this are refused: a script's size is not trusted.
    static constexpr int32_t kMaxRows = 65536;

    explicit GUIList(EngineGlobals& engine);

    bool OnInput(int event, int x, int y) override;
    void Render() override;
    bool DescribeShown(ShownState& state) const override;
    void SkipRender() override;

    // n empty rows; the list's height becomes that of the rows it shows and
    // its bar is set up to scroll the rest. False (nothing changed) for a
    // count below 0 or above kMaxRows.
    bool SetListSize(int32_t n);
    // The row's name is the text routed from the first three names (copied:
    // the row keeps it even when its source changes or goes), its value the
    // field routed from the last three. An index outside the rows does
    // nothing.
    void SetListEntry(int32_t index, const std::string& nameList, const std::string& nameItem,
                      const std::string& nameProperty, const std::string& valueList, const std::string& valueItem,
                      const std::string& valueProperty);
    // The row's value becomes the selection; an index outside the rows clears
    // it.
    void Select(int32_t index);

    int32_t GetRowCount() const noexcept { return static_cast<int32_t>(rows_.size()); }
    int32_t GetFirstVisibleRow() const noexcept { return firstVisible_; }
    int32_t GetCurrentRow() const noexcept { return currentRow_; }
    int32_t GetRowHeight() const noexcept { return rowHeight_; }
    int32_t GetVisibleRows() const noexcept { return visibleRows_; }
    // The row's name; none for a row without one or an index outside.
    const std::optional<std::string>* GetRowName(int32_t index) const noexcept;
    void* GetSelectedValue() const noexcept { return selectedValue_; }
    int32_t GetSelectedType() const noexcept { return selectedType_; }
    GUIScrollBar* GetBar() const noexcept { return bar_; }

private:
    struct Row {
        void* value = nullptr;
        std::optional<std::string> name;
        int32_t type = 0;
    };

    // The row under a point of the list (in its parent's frame).
    int32_t RowAt(int y) const noexcept;

    int32_t firstVisible_ = 0;
    std::vector<Row> rows_;
    ALLEGRO_COLOR colour_;
    ALLEGRO_FONT* font_ = nullptr;
    int32_t rowHeight_ = 16;
    int32_t visibleRows_ = 10;
    bool pressed_ = false;
    int32_t currentRow_ = -1;
    int32_t previousRow_ = -1;
    void* selectedValue_ = nullptr;
    int32_t selectedType_ = 0;
    GUIScrollBar* bar_ = nullptr;  // the child "ListBar", owned through the child list
};
