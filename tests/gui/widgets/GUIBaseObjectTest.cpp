/*
 * Tests the base widget's behaviour through a recording Probe subclass and the manager's mouse
 * input. The tests cover hit tests on inclusive rectangles, presses routed to a child only through
 * its parent, border drags and their clamping, and depth-first name lookup. They also cover size
 * limits, saturating coordinates at the ends of the int range, border tiling, trace output, and
 * surfaces that are made only when drawn or asked for. Input reaches an object by setting the
 * mouse position and then calling HandleInput with an event. AddTopLevel resets the active list
 * before each add, so each probe lands at top level.
 */
#include "gui/widgets/GUIBaseObject.h"
#include "gui/widgets/GUIWindow.h"
#include "gui/GUITestSupport.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace {

using guitest::GUITest;
using testsupport::PixelOf;

// A widget that records what reaches its own reaction.
class Probe : public GUIBaseObject {
public:
    using GUIBaseObject::GUIBaseObject;
    // Records each event and point it is handed, and returns takes, which decides whether the
    // event counts as consumed.
    bool OnInput(int event, int x, int y) override {
        ++calls;
        lastEvent = event;
        lastX = x;
        lastY = y;
        return takes;
    }
    int calls = 0;
    int lastEvent = 99;
    int lastX = 0;
    int lastY = 0;
    bool takes = false;
};

// A top-level probe added to the manager at (x, y) with size (w, h).
Probe* AddTopLevel(GUIManager& gm, const char* name, int x, int y, int w, int h) {
    // Resetting the active list first puts the probe at top level, rather than under whichever
    // list was active last.
    gm.ResetActiveList();
    // The cast holds because the object added here is a Probe.
    auto* probe = static_cast<Probe*>(gm.AddObject(name, std::make_unique<Probe>(gm.GetEngine())));
    probe->SetDimensions(x, y, w, h);
    return probe;
}

std::unique_ptr<BitmapWrapper> SolidImage(int w, int h, ALLEGRO_COLOR colour) {
    auto image = BitmapWrapper::Create(w, h, nullptr);
    image->FillColor(colour);
    return image;
}

TEST_F(GUITest, HitTestIncludesAllFourEdges) {
    GUIBaseObject object(g());
    // Edges are inclusive: right is 10 + 30 = 40 and bottom is 20 + 40 = 60, both inside, while 9,
    // 41, 19 and 61 are each one pixel outside.
    object.SetDimensions(10, 20, 30, 40);  // right 40, bottom 60
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {{10, 20, true}, {40, 60, true}, {40, 20, true}, {10, 60, true}, {25, 40, true},
                 {9, 40, false}, {41, 40, false}, {25, 19, false}, {25, 61, false}};
    for (const Case& c : cases) EXPECT_EQ(object.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST_F(GUITest, ChildReceivesAPressOnlyInsideItsParent) {
    // The child reaches outside its parent; a press there misses the parent
    // and so cannot hit the child either.
    Probe* parent = AddTopLevel(*gm, "Parent", 100, 100, 50, 50);
    auto* child = new Probe(g());
    parent->RegisterObject("Child", child);
    child->SetDimensions(20, 20, 100, 100);
    child->takes = true;

    gm->SetMousePosition(130.0f, 130.0f);  // inside both (child frame 30,30)
    gm->HandleInput(GUIEvent::MouseDown);
    EXPECT_TRUE(child->IsMouseInside());
    // The child is handed 30, which is 130 less the parent's x of 100.
    EXPECT_EQ(child->lastX, 30);

    // The parent spans 100–150, so 180 misses it. It lies within the child's rectangle (120–220),
    // but the press never reaches the child.
    gm->SetMousePosition(180.0f, 180.0f);  // inside the child's rectangle only
    gm->HandleInput(GUIEvent::MouseDown);
    EXPECT_FALSE(parent->IsMouseInside());
    EXPECT_FALSE(child->IsMouseInside());
}

TEST_F(GUITest, BorderPressStartsADragThatMovesOnlyUnlockedObjects) {
    auto corner = SolidImage(10, 10, al_map_rgb(255, 0, 0));
    for (bool locked : {true, false}) {
        Probe* window = AddTopLevel(*gm, locked ? "Locked" : "Free", 100, 100, 200, 100);
        window->SetBorderImages(corner.get(), nullptr, nullptr);
        window->SetLock(locked ? 1 : 0);
        // The border width is the corner image's width of 10.
        ASSERT_EQ(window->GetBorderWidth(), 10);

        // The right edge is at 100 + 200 = 300, so 295 lies 5 pixels inside the border band.
        gm->SetMousePosition(295.0f, 150.0f);  // within 10 pixels of the right edge
        gm->HandleInput(GUIEvent::MouseDown);
        EXPECT_TRUE(window->IsDragging());
        EXPECT_EQ(gm->GetDraggedObject(), window);
        // The drag starts even on a locked window; the lock only stops it from moving.
        EXPECT_EQ(window->calls, 1) << "the press is still offered to the object";

        // The mouse moves by (30, 20), so an unlocked window moves from (100, 100) to (130, 120)
        // on the next tick.
        gm->SetMousePosition(325.0f, 170.0f);
        gm->HandleInput(GUIEvent::Tick);
        EXPECT_EQ(window->GetX(), locked ? 100 : 130);
        EXPECT_EQ(window->GetY(), locked ? 100 : 120);

        gm->HandleInput(GUIEvent::MouseUp);
        EXPECT_FALSE(window->IsDragging());
        EXPECT_EQ(gm->GetDraggedObject(), nullptr);
    }
}

TEST_F(GUITest, PressInsideAwayFromTheBorderDoesNotDrag) {
    auto corner = SolidImage(10, 10, al_map_rgb(255, 0, 0));
    Probe* window = AddTopLevel(*gm, "W", 100, 100, 200, 100);
    window->SetBorderImages(corner.get(), nullptr, nullptr);
    // A point 50 pixels from every edge is outside the 10-pixel band, so the press does not start
    // a drag.
    gm->SetMousePosition(150.0f, 150.0f);
    gm->HandleInput(GUIEvent::MouseDown);
    EXPECT_FALSE(window->IsDragging());
}

TEST_F(GUITest, EdgesWithoutCornerCountOnlyExactlyAtTheEdge) {
    auto edge = SolidImage(4, 4, al_map_rgb(0, 255, 0));
    Probe* window = AddTopLevel(*gm, "W", 100, 100, 200, 100);
    window->SetBorderImages(nullptr, edge.get(), edge.get());
    EXPECT_TRUE(window->IsBordered());
    // Without a corner image the border width is 0, so only x 100 itself counts as the edge and x
    // 101 is already inside.
    EXPECT_EQ(window->GetBorderWidth(), 0);
    gm->SetMousePosition(101.0f, 150.0f);
    gm->HandleInput(GUIEvent::MouseDown);
    EXPECT_FALSE(window->IsDragging());
    gm->HandleInput(GUIEvent::MouseUp);
    gm->SetMousePosition(100.0f, 150.0f);
    gm->HandleInput(GUIEvent::MouseDown);
    EXPECT_TRUE(window->IsDragging());
}

TEST_F(GUITest, DragIsClampedToTheFixedRootAreaAndToTheParent) {
    g().screenWidth = 1024;
    Probe* window = AddTopLevel(*gm, "W", 700, 500, 50, 50);
    // The area is 800×600 whatever the screen width. A 50-wide window at 700 can only reach right
    // 800 and bottom 600, and a large negative move stops at 0.
    window->MoveBy(500, 500);
    EXPECT_EQ(window->GetRect().right, 800) << "800 whatever the screen width";
    EXPECT_EQ(window->GetRect().bottom, 600);
    window->MoveBy(-5000, -5000);
    EXPECT_EQ(window->GetRect().left, 0);
    EXPECT_EQ(window->GetRect().top, 0);
    EXPECT_EQ(window->GetX(), 0);

    auto* child = new Probe(g());
    window->RegisterObject("C", child);
    child->SetDimensions(10, 10, 20, 20);
    // The child is clamped to the parent's 50×50 extent, so a move of 100 leaves its right and
    // bottom at 50.
    child->MoveBy(100, 100);
    EXPECT_EQ(child->GetRect().right, 50) << "the child stays within its parent's extent";
    EXPECT_EQ(child->GetRect().bottom, 50);
}

TEST_F(GUITest, FindChildReturnsTheFirstOfDuplicateNamesDepthFirst) {
    GUIWindow root(g());
    auto* a = new GUIWindow(g());
    auto* b = new GUIWindow(g());
    auto* deep = new GUIWindow(g());
    root.RegisterObject("A", a);
    root.RegisterObject("Twin", b);
    a->RegisterObject("Twin", deep);
    // The search is pre-order, so the Twin inside A, registered later, is found before A's sibling
    // Twin.
    EXPECT_EQ(root.FindChild("Twin"), deep) << "pre-order: A's subtree comes before A's sibling";
    EXPECT_EQ(deep->GetPath(), "Root/A/Twin");
    EXPECT_EQ(root.FindChild("None"), nullptr);
}

TEST_F(GUITest, UnRegisterWithAnUnknownNameSaysSo) {
    GUIWindow root(g());
    testsupport::OutputCapture capture;
    root.UnRegisterObject("Ghost");
    // The message ends without a newline.
    EXPECT_EQ(capture.Stderr(), "GUIBaseObject::UnRegisterObject error, name: Ghost given does not exist.");
}

TEST_F(GUITest, SetDimensionsRefusesSizesOutsideTheRange) {
    GUIBaseObject object(g());
    ASSERT_TRUE(object.SetDimensions(5, 5, 10, 10));
    // Width and height must both lie between 1 and 4096. A refused call leaves the earlier
    // position and size untouched.
    for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {-3, 10}, {4097, 10}, {10, 4097}}) {
        EXPECT_FALSE(object.SetDimensions(1, 1, w, h));
        EXPECT_EQ(object.GetWidth(), 10);
        EXPECT_EQ(object.GetX(), 5);
    }
    EXPECT_TRUE(object.SetDimensions(0, 0, 4096, 1));
}

// Places at the ends of the int range (a script's numbers, clamped): the far
// edges stay there, and what a child is handed in its parent's frame stops
// at the end too instead of wrapping round to the other.
TEST_F(GUITest, PlacesAtTheEndsOfTheIntRangeSaturate) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    GUIBaseObject object(g());
    ASSERT_TRUE(object.SetDimensions(kMax, kMin, 30, 40));
    EXPECT_EQ(object.GetRect().right, kMax);
    // Right would be kMax + 30 but saturates at kMax, while bottom, kMin + 40, fits without
    // clamping.
    EXPECT_EQ(object.GetRect().bottom, kMin + 40);
    EXPECT_FALSE(object.Contains(0, 0));

    Probe* parent = AddTopLevel(*gm, "FarParent", kMin, kMax, 50, 50);
    auto* child = new Probe(g());
    parent->RegisterObject("Child", child);
    child->SetDimensions(0, 0, 10, 10);
    // Relative to the parent at (kMin, kMax), the point (5, -5) gives 5 − kMin, which saturates to
    // kMax, and −5 − kMax, which saturates to kMin.
    gm->SetMousePosition(5.0f, -5.0f);
    gm->HandleInput(GUIEvent::Tick);
    // The tick reaches the child once, even though the point lies far outside both rectangles.
    ASSERT_EQ(child->calls, 1);
    EXPECT_EQ(child->lastX, kMax);
    EXPECT_EQ(child->lastY, kMin);
}

TEST_F(GUITest, BorderDrawingTilesEdgesAndPutsCornersOnTop) {
    auto corner = SolidImage(4, 4, al_map_rgb(255, 0, 0));
    auto edge = SolidImage(3, 3, al_map_rgb(0, 0, 255));
    GUIWindow window(g());
    window.SetDimensions(0, 0, 20, 12);
    window.SetBorderImages(corner.get(), edge.get(), edge.get());
    auto target = BitmapWrapper::Create(20, 12, nullptr);
    target->ClearToBlack();
    window.Draw(target.get());
    EXPECT_EQ(PixelOf(*target, 0, 0).r, 255);
    EXPECT_EQ(PixelOf(*target, 19, 11).r, 255);
    EXPECT_EQ(PixelOf(*target, 10, 0).b, 255);  // top edge
    // The bottom edge starts at 12 − 4 = 8 and is 3 tall, covering rows 8–10, so row 9 is blue.
    // The corners drawn last cover (0, 0) and (19, 11) in red.
    EXPECT_EQ(PixelOf(*target, 10, 9).b, 255);  // bottom edge at height - corner height
    EXPECT_EQ(PixelOf(*target, 0, 6).b, 255);   // left edge
    EXPECT_EQ(PixelOf(*target, 10, 6).b, 0);    // the middle stays clear
}

TEST_F(GUITest, BorderDrawingWithAZeroSizedEdgeImageEnds) {
    // An image that failed to load keeps the size it was asked for: zero.
    auto flat = BitmapWrapper::Create(0, 0, nullptr);
    auto corner = SolidImage(4, 4, al_map_rgb(255, 0, 0));
    GUIWindow window(g());
    window.SetDimensions(0, 0, 20, 12);
    window.SetBorderImages(corner.get(), flat.get(), flat.get());
    auto target = BitmapWrapper::Create(20, 12, nullptr);
    // An edge of zero width gives a tiling step of zero, so the drawing loop must stop for
    // zero-sized images.
    window.Draw(target.get());  // returns: the test would hang otherwise
    EXPECT_EQ(PixelOf(*target, 0, 0).r, 255);
}

TEST_F(GUITest, TraceLinesNameEachDrawnObject) {
    g().guiTrace = true;
    Probe* shown = AddTopLevel(*gm, "Shown", 0, 0, 10, 10);
    gm->ResetActiveList();
    gm->AddObject("Bare", std::make_unique<Probe>(g()));
    static_cast<void>(shown);
    auto target = BitmapWrapper::Create(20, 20, nullptr);
    testsupport::OutputCapture capture;
    gm->Draw(target.get());
    const std::string err = capture.Stderr();
    // Shown, which was given dimensions, logs "Done". Bare, added without SetDimensions, logs a
    // "Block 0" line instead, and the whole pulse ends with a blank line.
    EXPECT_NE(err.find("Draw Root/Shown - Done\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Draw Root/Bare - Block 0 "), std::string::npos) << err;
    EXPECT_NE(err.find("GUIDraw Pulse completed\n\n"), std::string::npos);
}

}  // namespace

namespace {

// Windows the player has not opened cost no surface: only what a draw
// reaches, or what is asked for, is made.
TEST_F(GUITest, ASurfaceIsMadeOnlyWhenDrawnOrAskedFor) {
    Probe* shown = AddTopLevel(*gm, "Shown", 0, 0, 10, 10);
    gm->ResetActiveList();
    auto* hidden = static_cast<GUIWindow*>(gm->AddObject("Hidden", std::make_unique<GUIWindow>(g())));
    hidden->SetDimensions(0, 0, 10, 10);
    Probe* asked = AddTopLevel(*gm, "Asked", 0, 0, 10, 10);
    auto* inner = new Probe(g());
    hidden->RegisterObject("Inner", inner);
    inner->SetDimensions(1, 1, 4, 4);
    hidden->Hide();
    asked->Hide();
    for (const GUIBaseObject* object : {static_cast<GUIBaseObject*>(shown), static_cast<GUIBaseObject*>(hidden),
                                        static_cast<GUIBaseObject*>(asked), static_cast<GUIBaseObject*>(inner)}) {
        // Before any draw, no object has a surface, visible or not.
        EXPECT_FALSE(object->IsSurfaceMade());
    }

    auto target = BitmapWrapper::Create(20, 20, nullptr);
    gm->Draw(target.get());
    EXPECT_TRUE(shown->IsSurfaceMade());
    EXPECT_FALSE(hidden->IsSurfaceMade());
    // A draw does not descend into a hidden window, so neither it nor its child gets a surface.
    EXPECT_FALSE(inner->IsSurfaceMade()) << "under a hidden window";

    // One asked for before any draw has the size settled and is the one
    // the next draw renders into.
    BitmapWrapper* early = asked->GetSurface();
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->GetWidth(), 10);
    EXPECT_EQ(early->GetHeight(), 10);
    asked->Show();
    gm->Draw(target.get());
    // Once shown, the draw reuses the surface made on request instead of making another.
    EXPECT_EQ(asked->GetSurface(), early);

    hidden->Show();
    gm->Draw(target.get());
    EXPECT_TRUE(hidden->IsSurfaceMade());
    // Showing the window lets the next draw reach it and its child, and both get surfaces.
    EXPECT_TRUE(inner->IsSurfaceMade());
}

}  // namespace
