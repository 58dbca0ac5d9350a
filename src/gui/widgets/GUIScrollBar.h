#pragma once
// The scroll bar: a track with a box the mouse can grab and two arrow
// buttons, holding an integer value within a range. The box follows the
// mouse pixel for pixel, so a bar's range is its free track length; owners
// that scroll something else divide the value by a step (GetPage).

#include "gui/widgets/GUIBaseObject.h"

#include <cstdint>

class GUIScrollBar : public GUIBaseObject {
public:
    // The track and box pictures come from Images / GUI / Misc.
    explicit GUIScrollBar(EngineGlobals& engine);

    bool OnInput(int event, int x, int y) override;
    void Render() override;
    bool DescribeShown(ShownState& state) const override;
    void SkipRender() override;
    // "isVertical" (boolean), "mLowestValue", "mHighestValue" and
    // "mBoxCurrentValue" (integers).
    PropertyRef GetPropertyAddress(const std::string& name) override;
    // A release that a window in front took still lets go of the box.
    void EndDrag() override;

    void SetRange(int32_t lowest, int32_t highest) noexcept;
    // Steps of 0 or less are refused: the page would divide by them.
    void SetStep(int32_t step) noexcept;
    // Raised to the lowest, then lowered to the highest value.
    void SetValue(int32_t value) noexcept;
    void Increment();
    void Decrement();
    // The value in steps (integer division).
    int32_t GetPage() const noexcept { return current_ / step_; }
    // Places the bar (8 pixels thick) with its two arrow buttons at its ends
    // and makes its range the free track length. Called again, it moves the
    // same two buttons.
    void SetScrollData(int32_t x, int32_t y, int32_t w, int32_t h, bool vertical);

    bool IsVertical() const noexcept { return vertical_; }
    bool IsGrabbed() const noexcept { return grabbed_; }
    int32_t GetLowest() const noexcept { return lowest_; }
    int32_t GetHighest() const noexcept { return highest_; }
    int32_t GetStep() const noexcept { return step_; }
    int32_t GetValue() const noexcept { return current_; }

    // The thickness of a bar and the size of its arrows and box.
    static constexpr int32_t kThickness = 8;

private:
    void PlaceArrow(const char* name, const char* callback, const char* image, int32_t x, int32_t y,
                    int drawFlags);

    bool vertical_ = false;
    bool grabbed_ = false;
    BitmapWrapper* blank_ = nullptr;
    BitmapWrapper* box_ = nullptr;
    int32_t lowest_ = 0;
    int32_t highest_ = 0;
    int32_t step_ = 1;
    int32_t current_ = 0;
    int32_t grabX_ = 0;
    int32_t grabY_ = 0;
    int32_t grabValue_ = 0;
};
