/*
 * Tests of GUIScrollBar inside a window placed at (100, 100): value clamping, step and page
 * arithmetic, how SetScrollData lays out the bar, its two arrow buttons and its free track, where
 * the box is drawn, dragging the box, arrow clicks and routing of the bar's fields by name. The
 * fixture puts each bar in the same window, so screen positions in the tests are the window's
 * origin plus the bar's offset. MouseAt sends mouse input through the manager and sets the
 * position before dispatching, because hit testing reads it.
 */
#include "gui/widgets/GUIScrollBar.h"

#include "gui/GUITestSupport.h"
#include "gui/widgets/GUIButton.h"
#include "gui/widgets/GUIWindow.h"

#include <memory>

namespace {

using testsupport::PixelOf;

class GUIScrollBarTest : public guitest::GUITest {
protected:
    void SetUp() override {
        GUITest::SetUp();
        guitest::FileWidgetPictures(*g().dataLibrary);
        gm->ResetActiveList();
        // The window is handed to the manager as a unique_ptr and kept here as a raw pointer; its
        // origin of 100, 100 is added to every screen coordinate below.
        window = static_cast<GUIWindow*>(gm->AddObject("Holder", std::make_unique<GUIWindow>(g())));
        window->SetDimensions(100, 100, 300, 200);
        // The bar is registered as "Bar", the name the property routing test looks up.
        bar = new GUIScrollBar(g());
        window->RegisterObject("Bar", bar);
    }

    void MouseAt(int x, int y, int event) {
        gm->SetMousePosition(static_cast<float>(x), static_cast<float>(y));
        gm->HandleInput(event);
    }

    GUIWindow* window = nullptr;
    GUIScrollBar* bar = nullptr;
};

TEST_F(GUIScrollBarTest, ValuesStayWithinTheRange) {
    struct Case {
        int32_t value;
        int32_t expected;
    } cases[] = {{-5, 0}, {0, 0}, {4, 4}, {10, 10}, {11, 10}, {INT32_MIN, 0}, {INT32_MAX, 10}};
    bar->SetRange(0, 10);
    for (const Case& c : cases) {
        bar->SetValue(c.value);
        EXPECT_EQ(bar->GetValue(), c.expected) << c.value;
    }
}

TEST_F(GUIScrollBarTest, StepsAndPages) {
    bar->SetRange(0, 100);
    bar->SetStep(0);
    bar->SetStep(-3);
    EXPECT_EQ(bar->GetStep(), 1) << "steps of 0 or less are refused";
    bar->SetStep(13);
    bar->SetValue(30);
    // 30 / 13 rounded down gives page 2.
    EXPECT_EQ(bar->GetPage(), 2);
    bar->Increment();
    EXPECT_EQ(bar->GetValue(), 43);
    bar->SetValue(95);
    bar->Increment();
    // 95 + 13 = 108 clamps to the top of 100; below, 5 - 13 = -8 clamps to 0.
    EXPECT_EQ(bar->GetValue(), 100);
    bar->SetValue(5);
    bar->Decrement();
    EXPECT_EQ(bar->GetValue(), 0);
}

TEST_F(GUIScrollBarTest, PlacementMakesTheRangeTheFreeTrack) {
    struct Case {
        bool vertical;
        int32_t w, h;
        GUIRect rect;
        int32_t highest;
        int32_t addX, addY, subFlags, addFlags;
    } cases[] = {
        {true, 50, 100, {5, 7, 13, 107}, 76, 0, 92, 0, 1},
        {false, 120, 50, {5, 7, 125, 15}, 96, 112, 0, 1, 0},
    };
    // The expected numbers fit 8-pixel parts: the bar is 8 across whatever cross size is given,
    // the add arrow starts 8 before the end (92 of 100, 112 of 120), and the highest value is the
    // length less 24 (76, 96), which leaves room for both arrows and an 8-pixel box.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertical ? "vertical" : "horizontal");
        bar->SetScrollData(5, 7, c.w, c.h, c.vertical);
        EXPECT_EQ(bar->GetRect().left, c.rect.left);
        EXPECT_EQ(bar->GetRect().top, c.rect.top);
        EXPECT_EQ(bar->GetRect().right, c.rect.right);
        EXPECT_EQ(bar->GetRect().bottom, c.rect.bottom);
        EXPECT_EQ(bar->GetLowest(), 0);
        EXPECT_EQ(bar->GetHighest(), c.highest);
        auto* sub = static_cast<GUIButton*>(bar->FindChild("SubClickButton"));
        auto* add = static_cast<GUIButton*>(bar->FindChild("AddClickButton"));
        ASSERT_NE(sub, nullptr);
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(sub->GetRect().left, 0);
        EXPECT_EQ(sub->GetRect().top, 0);
        EXPECT_EQ(add->GetRect().left, c.addX);
        EXPECT_EQ(add->GetRect().top, c.addY);
        EXPECT_EQ(add->GetWidth(), 8);
        // The two arrows' draw flags differ and swap with the orientation: 0 and 1 vertically, 1
        // and 0 horizontally.
        EXPECT_EQ(sub->GetDrawFlags(), c.subFlags);
        EXPECT_EQ(add->GetDrawFlags(), c.addFlags);
        // A horizontal bar's arrows are listed under it without the bar as
        // their parent.
        EXPECT_EQ(add->GetParent(), c.vertical ? bar : nullptr);
    }
}

TEST_F(GUIScrollBarTest, PlacingABarAgainMovesItsOneArrowPair) {
    bar->SetScrollData(0, 0, 8, 100, true);
    GUIBaseObject* add = bar->FindChild("AddClickButton");
    // Placing the bar again, twice, must reuse its arrows rather than add more: the child count
    // stays 2, the add arrow is the same object, and it moves to 80 - 8 = 72.
    bar->SetScrollData(0, 0, 8, 60, true);
    bar->SetScrollData(0, 0, 8, 80, true);
    EXPECT_EQ(bar->GetChildList().Count(), 2);
    EXPECT_EQ(bar->FindChild("AddClickButton"), add);
    EXPECT_EQ(add->GetRect().top, 72);
}

TEST_F(GUIScrollBarTest, TheBoxRunsFromTheFirstToTheLastFreeTrackPixel) {
    bar->SetScrollData(10, 10, 8, 100, true);
    auto target = BitmapWrapper::Create(800, 600, nullptr);
    struct Case {
        int32_t value;
        int boxY;
    } cases[] = {{0, 8}, {76, 84}, {30, 38}};
    // Value 0 puts the box right after the upper arrow at 8, value 76 puts it at 84 so its 8 rows
    // end at 92 where the lower arrow starts, and value 30 lands at 8 + 30 = 38.
    for (const Case& c : cases) {
        bar->SetValue(c.value);
        gm->Draw(target.get());
        // Screen: window (100, 100) + bar (10, 10) + box.
        EXPECT_EQ(PixelOf(*target, 112, 110 + c.boxY).r, 250) << c.value;
        // Red 250 marks the box's top row and 10 the track just under it; at value 76 the row
        // under the box is the lower arrow, which reads 0.
        EXPECT_EQ(PixelOf(*target, 112, 110 + c.boxY + 8).r, c.value == 76 ? 0 : 10) << c.value;
    }
}

TEST_F(GUIScrollBarTest, TheGrabbedBoxFollowsTheMousePixelForPixel) {
    bar->SetScrollData(10, 10, 8, 100, true);
    bar->SetValue(20);
    // Value 20 puts the box at 110 + 8 + 20 = 138 on screen, so y 140 grabs it.
    MouseAt(113, 140, GUIEvent::MouseDown);
    EXPECT_TRUE(bar->IsGrabbed());
    EXPECT_EQ(gm->GetDraggedObject(), bar);
    EXPECT_EQ(gm->GetActiveScrollBar(), bar);
    MouseAt(113, 155, GUIEvent::Tick);
    // The value follows the mouse's offset from the grab point: 20 + (155 - 140) = 35, 400 clamps
    // to 76, and 20 + (130 - 140) = 10.
    EXPECT_EQ(bar->GetValue(), 35);
    MouseAt(113, 400, GUIEvent::Tick);
    EXPECT_EQ(bar->GetValue(), 76);
    MouseAt(113, 130, GUIEvent::Tick);
    EXPECT_EQ(bar->GetValue(), 10);
    // Released over the bar: it is let go and no longer active.
    MouseAt(113, 130, GUIEvent::MouseUp);
    EXPECT_FALSE(bar->IsGrabbed());
    EXPECT_EQ(gm->GetActiveScrollBar(), nullptr);
    // Once released, moving the mouse no longer changes the value.
    MouseAt(113, 170, GUIEvent::Tick);
    EXPECT_EQ(bar->GetValue(), 10);

    // Released elsewhere: let go, but still the active bar.
    MouseAt(113, 140, GUIEvent::MouseDown);
    MouseAt(300, 300, GUIEvent::MouseUp);
    EXPECT_FALSE(bar->IsGrabbed());
    EXPECT_EQ(gm->GetActiveScrollBar(), bar);
}

TEST_F(GUIScrollBarTest, ArrowsMoveTheirOwnBarByItsStep) {
    bar->SetScrollData(10, 10, 8, 100, true);
    bar->SetStep(5);
    // A second bar is made the manager's active bar, so the clicks below show that arrows act on
    // the bar they belong to, not on the active one.
    GUIScrollBar* other = new GUIScrollBar(g());
    window->RegisterObject("Other", other);
    other->SetScrollData(50, 10, 8, 100, true);
    gm->SetActiveScrollBar(other);
    // The lower arrow: window (100, 100) + bar (10, 10) + arrow (0, 92).
    for (int i = 0; i < 3; ++i) {
        MouseAt(113, 205, GUIEvent::MouseDown);
        MouseAt(113, 205, GUIEvent::MouseUp);
    }
    // Three clicks of step 5 give 15; the upper arrow, which starts at y 110, then takes one step
    // back to 10.
    EXPECT_EQ(bar->GetValue(), 15);
    EXPECT_EQ(other->GetValue(), 0);
    MouseAt(113, 113, GUIEvent::MouseDown);
    MouseAt(113, 113, GUIEvent::MouseUp);
    EXPECT_EQ(bar->GetValue(), 10);
}

TEST_F(GUIScrollBarTest, PropertiesAreRoutedByName) {
    bar->SetScrollData(0, 0, 8, 100, true);
    bar->SetValue(7);
    PropertyManager& properties = *g().propertyManager;
    // RoutingFunction finds the bar in the "GUI" list by its registered name; mHighestValue gives
    // the 76 that a 100-long vertical bar allows.
    EXPECT_EQ(*properties.RoutingFunction("GUI", "Bar", "mBoxCurrentValue").As<int32_t>(PropertyType::Int), 7);
    EXPECT_EQ(*properties.RoutingFunction("GUI", "Bar", "mHighestValue").As<int32_t>(PropertyType::Int), 76);
    EXPECT_EQ(*properties.RoutingFunction("GUI", "Bar", "mLowestValue").As<int32_t>(PropertyType::Int), 0);
    EXPECT_TRUE(*properties.RoutingFunction("GUI", "Bar", "isVertical").As<bool>(PropertyType::Bool));
    // An unknown field gives a reference that is not found, and the manager's type is None
    // afterwards.
    EXPECT_FALSE(properties.RoutingFunction("GUI", "Bar", "Other").Found());
    EXPECT_EQ(properties.GetType(), PropertyType::None);
}

}  // namespace
