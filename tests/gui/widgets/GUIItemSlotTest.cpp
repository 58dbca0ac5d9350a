// The inventory pair: an item button is dragged inside its parent, every
// press writes its line and is offered on to the siblings and the parent,
// and a click acts as a button's click; a slot starts empty.

#include "gui/widgets/GUIItemSlot.h"

#include "gui/GUITestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class GUIItemSlotTest : public guitest::GUIScriptTest {
protected:
    void SetUp() override {
        GUIScriptTest::SetUp();
        gm->ResetActiveList();
        slot = static_cast<GUIItemSlotWindow*>(gm->AddObject("Bag", std::make_unique<GUIItemSlotWindow>(g())));
        slot->SetDimensions(100, 100, 200, 100);
        item = new GUIItemObjectButton(g());
        other = new GUIItemObjectButton(g());
        slot->RegisterObject("Other", other);
        slot->RegisterObject("Item", item);
        other->SetDimensions(150, 50, 20, 20);
        item->SetDimensions(10, 10, 32, 32);
    }

    bool At(int x, int y, int event) {
        gm->SetMousePosition(static_cast<float>(x), static_cast<float>(y));
        return gm->HandleInput(event);
    }

    GUIItemSlotWindow* slot = nullptr;
    GUIItemObjectButton* item = nullptr;
    GUIItemObjectButton* other = nullptr;
};

TEST_F(GUIItemSlotTest, TheyStartEmptyAndUnlocked) {
    EXPECT_EQ(slot->GetType(), GUIType::Window);
    EXPECT_EQ(slot->GetHeldItem(), nullptr);
    EXPECT_EQ(slot->GetSlotIndex(), -1);
    EXPECT_EQ(item->GetType(), GUIType::Button);
    EXPECT_EQ(item->GetSlotIndex(), -1);
    EXPECT_FALSE(item->IsLocked());
}

TEST_F(GUIItemSlotTest, APressWritesItsLinesAndTravelsOn) {
    testsupport::OutputCapture capture;
    // Inside the item (in its parent's frame: 20, 20), so it is dragged; the
    // press is offered to both buttons, front first, and each writes its line.
    EXPECT_FALSE(At(120, 120, GUIEvent::MouseDown));
    EXPECT_EQ(capture.Stderr(), "slot x: 20 slot y :20\nslot x: 20 slot y :20\nyes inside\n");
    EXPECT_EQ(gm->GetDraggedObject(), item);
    EXPECT_TRUE(item->IsPressedInside());
    EXPECT_FALSE(other->IsPressedInside());
}

TEST_F(GUIItemSlotTest, DraggingMovesTheItemWithinItsParentAndToTheFront) {
    At(115, 115, GUIEvent::MouseDown);
    ASSERT_EQ(gm->GetDraggedObject(), item);
    At(135, 125, GUIEvent::Tick);
    EXPECT_EQ(item->GetRect().left, 30);
    EXPECT_EQ(item->GetRect().top, 20);
    EXPECT_EQ(slot->GetChildList().First(), item) << "the dragged item comes to the front";
    // Far past the parent's edge: it stops at the border of its parent.
    At(900, 900, GUIEvent::Tick);
    EXPECT_EQ(item->GetRect().right, 200);
    EXPECT_EQ(item->GetRect().bottom, 100);
    testsupport::OutputCapture capture;
    At(900, 900, GUIEvent::MouseUp);
    EXPECT_EQ(gm->GetDraggedObject(), nullptr);
    EXPECT_EQ(item->GetRect().left, 168) << "dropped where it was let go";
}

TEST_F(GUIItemSlotTest, AClickActsAsAButtonClick) {
    dir.Write("used.lua", "USED = GetScriptCode()\n");
    item->SetScriptData((Dir() + "used.lua").c_str(), 7);
    testsupport::OutputCapture capture;
    At(120, 120, GUIEvent::MouseDown);
    EXPECT_TRUE(At(120, 120, GUIEvent::MouseUp));
    EXPECT_EQ(Number("USED"), 7);
    EXPECT_EQ(gm->GetClickedButton(), item);
    EXPECT_EQ(gm->GetDraggedObject(), nullptr);
}

}  // namespace
