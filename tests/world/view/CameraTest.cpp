#include "world/view/Camera.h"

#include "core/EngineGlobals.h"
#include "resources/BitmapWrapper.h"
#include "support/TestSupport.h"
#include "world/characters/PlayerTrobin.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::OutputCapture;

struct View {
    int32_t left, top, right, bottom;
    bool operator==(const View&) const = default;
};

View ViewOf(const Camera& camera) {
    return {camera.GetLeft(), camera.GetTop(), camera.GetRight(), camera.GetBottom()};
}

std::ostream& operator<<(std::ostream& out, const View& v) {
    return out << "(" << v.left << ", " << v.top << ", " << v.right << ", " << v.bottom << ")";
}

class CameraTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
    }
};

TEST_F(CameraTest, NewCameraHasItsRectangleAndTheScreenAsBoundaries) {
    Camera camera(g(), 10, 20, 300, 200);
    EXPECT_EQ(ViewOf(camera), (View{10, 20, 310, 220}));
    EXPECT_EQ(camera.GetMinX(), 0);
    EXPECT_EQ(camera.GetMinY(), 0);
    EXPECT_EQ(camera.GetMaxX(), 800);
    EXPECT_EQ(camera.GetMaxY(), 600);
    EXPECT_FALSE(camera.IsIsometric());
    ASSERT_NE(camera.GetImage(), nullptr);
    EXPECT_EQ(camera.GetImage()->GetWidth(), 300);
    EXPECT_EQ(camera.GetImage()->GetHeight(), 200);
}

struct MoveCase {
    const char* name;
    bool isometric;
    int32_t dx, dy;
    View expected;
};

TEST_F(CameraTest, MoveStepsAtMostOneHundredPixelsAndClampsOnlyPlainCameras) {
    // A 200 by 100 view at (500, 500) in boundaries (0, 0, 2000, 2000).
    const MoveCase cases[] = {
        {"small", false, 30, -40, {530, 460, 730, 560}},
        {"capped both ways", false, 250, -1000, {600, 400, 800, 500}},
        {"plain clamped at the maximum", false, 100, 0, {600, 500, 800, 600}},
        {"zero", false, 0, 0, {500, 500, 700, 600}},
    };
    for (const MoveCase& c : cases) {
        Camera camera(g(), 500, 500, 200, 100);
        camera.SetBoundaries(0, 0, 2000, 2000);
        camera.SetIsometric(c.isometric);
        camera.Move(c.dx, c.dy);
        EXPECT_EQ(ViewOf(camera), c.expected) << c.name;
    }

    // Near the edge a plain camera stops at its boundary, an isometric one
    // goes past it.
    Camera plain(g(), 1750, 1850, 200, 100);
    plain.SetBoundaries(0, 0, 2000, 2000);
    plain.Move(100, 100);
    EXPECT_EQ(ViewOf(plain), (View{1800, 1900, 2000, 2000}));
    Camera iso(g(), 1750, 1850, 200, 100);
    iso.SetBoundaries(0, 0, 2000, 2000);
    iso.SetIsometric(true);
    iso.Move(100, 100);
    EXPECT_EQ(ViewOf(iso), (View{1850, 1950, 2050, 2050}));
}

struct ClampCase {
    const char* name;
    View start;       // left, top; the size is 200 by 100
    View boundaries;  // min x, min y, max x, max y
    View expected;
};

TEST_F(CameraTest, ClampOrderLeftRightTopBottomSoTheMaximumWins) {
    const ClampCase cases[] = {
        {"inside", {50, 60, 0, 0}, {0, 0, 1000, 1000}, {50, 60, 250, 160}},
        {"past the minimum", {-30, -5, 0, 0}, {0, 0, 1000, 1000}, {0, 0, 200, 100}},
        {"past the maximum", {900, 950, 0, 0}, {0, 0, 1000, 1000}, {800, 900, 1000, 1000}},
        // Boundaries narrower than the view: right ends at max x, left at max
        // x - width, which lies before min x.
        {"narrower than the view", {0, 0, 0, 0}, {10, 20, 110, 70}, {-90, -30, 110, 70}},
        {"narrower, starting left of it", {-500, -500, 0, 0}, {10, 20, 110, 70}, {-90, -30, 110, 70}},
    };
    for (const ClampCase& c : cases) {
        Camera camera(g(), c.start.left, c.start.top, 200, 100);
        camera.SetBoundaries(c.boundaries.left, c.boundaries.top, c.boundaries.right, c.boundaries.bottom);
        camera.ClampToBoundaries();
        EXPECT_EQ(ViewOf(camera), c.expected) << c.name;
    }
}

struct FollowCase {
    const char* name;
    bool isometric;
    View boundaries;
    double x, y;
    View expected;  // after one centring step
};

TEST_F(CameraTest, CentringFollowsThePoint) {
    // An 800 by 600 view at (0, 0): its centre point is (400, 240).
    const FollowCase cases[] = {
        // Plain: the point minus 3 goes to the centre point.
        {"plain", false, {0, 0, 5000, 5000}, 453.0, 343.0, {50, 100, 850, 700}},
        // Fractions are truncated toward zero (-2.3 moves -2), then clamped.
        {"plain fraction", false, {-100, -100, 5000, 5000}, 400.7, 242.5, {-2, 0, 798, 600}},
        // Boundaries that fit inside the view: the camera never moves.
        {"plain fits", false, {0, 0, 800, 600}, 3000.0, 3000.0, {0, 0, 800, 600}},
        // Isometric: x - y + 300 and (x + y) / 2 + 200, never clamped.
        {"isometric", true, {0, 0, 800, 600}, 100.0, 50.0, {-50, 35, 750, 635}},
        {"isometric fraction", true, {0, 0, 800, 600}, 100.5, 50.0, {-49, 35, 751, 635}},
    };
    for (const FollowCase& c : cases) {
        Camera camera(g(), 0, 0, 800, 600);
        camera.SetBoundaries(c.boundaries.left, c.boundaries.top, c.boundaries.right, c.boundaries.bottom);
        camera.SetIsometric(c.isometric);
        camera.CentreOn(c.x, c.y);
        EXPECT_EQ(ViewOf(camera), c.expected) << c.name;
    }
}

TEST_F(CameraTest, AFarTargetIsReachedInSteps) {
    // 250 pixels away: 100, 100, then 50.
    Camera camera(g(), 0, 0, 800, 600);
    camera.SetBoundaries(0, 0, 10000, 10000);
    const double x = 250.0 + 400.0 + 3.0;
    const double y = 240.0 + 3.0;
    const int32_t expectedLeft[] = {100, 200, 250, 250};
    for (int32_t left : expectedLeft) {
        camera.CentreOn(x, y);
        EXPECT_EQ(camera.GetLeft(), left);
        EXPECT_EQ(camera.GetTop(), 0);
    }
}

struct SnapCase {
    const char* name;
    bool isometric;
    View boundaries;
    View snapped;  // after the update that snaps
    int32_t leftAfterStep;  // after the next one, the player 500 further right
};

// A snap goes the whole way at the next update, once; then the camera steps
// again. A view that does not follow stays put either way.
TEST_F(CameraTest, ASnapGoesTheWholeWayAtTheNextUpdateOnly) {
    PlayerTrobin& player = *(g().player = g().Own(std::make_unique<PlayerTrobin>(g(), nullptr)));
    const SnapCase cases[] = {
        // (3000, 2000) minus 3 at the view's point (400, 240).
        {"plain", false, {0, 0, 10000, 10000}, {2597, 1757, 3397, 2357}, 2697},
        // x - y + 300 and (x + y) / 2 + 200 at the same point.
        {"isometric", true, {0, 0, 800, 600}, {900, 2460, 1700, 3060}, 1000},
        {"plain, fits the view", false, {0, 0, 800, 600}, {0, 0, 800, 600}, 0},
    };
    for (const SnapCase& c : cases) {
        Camera camera(g(), 0, 0, 800, 600);
        camera.SetBoundaries(c.boundaries.left, c.boundaries.top, c.boundaries.right, c.boundaries.bottom);
        camera.SetIsometric(c.isometric);
        player.SetPositionRaw(3000.0f, 2000.0f, 0.0f);
        EXPECT_FALSE(camera.IsSnapDue()) << c.name;
        camera.SnapOnNextUpdate();
        camera.Update();
        EXPECT_EQ(ViewOf(camera), c.snapped) << c.name;
        EXPECT_FALSE(camera.IsSnapDue()) << c.name;
        player.SetPositionRaw(3500.0f, 2000.0f, 0.0f);
        camera.Update();
        EXPECT_EQ(camera.GetLeft(), c.leftAfterStep) << c.name;
    }
}

TEST_F(CameraTest, UpdateWithoutAPlayerLeavesTheCamera) {
    Camera camera(g(), 5, 6, 100, 100);
    camera.SetBoundaries(0, 0, 10000, 10000);
    camera.Update();
    EXPECT_EQ(ViewOf(camera), (View{5, 6, 105, 106}));
}

// The screen and the player come from the record the camera is handed; the
// player may join that record after the camera was made.
TEST_F(CameraTest, ACameraReadsTheRecordItIsHanded) {
    EngineGlobals own;
    own.screenWidth = 640;
    own.screenHeight = 480;
    g().player = g().Own(std::make_unique<PlayerTrobin>(g(), nullptr));
    g().player->SetPositionRaw(3000.0f, 2000.0f, 0.0f);
    Camera camera(own, 0, 0, 400, 300);
    EXPECT_EQ(camera.GetMaxX(), 640);
    EXPECT_EQ(camera.GetMaxY(), 480);
    camera.SetBoundaries(0, 0, 10000, 10000);
    camera.Update();
    EXPECT_EQ(ViewOf(camera), (View{0, 0, 400, 300}));
    own.player = g().player;
    camera.Update();
    EXPECT_EQ(ViewOf(camera), (View{100, 100, 500, 400}));
    EXPECT_TRUE(camera.Resize(1000, 1000));
    EXPECT_EQ(camera.GetWidth(), 640);
    EXPECT_EQ(camera.GetHeight(), 480);
}

TEST_F(CameraTest, ResizeKeepsTheCornerRecomputesTheFarEdgesAndClampsToTheScreen) {
    Camera camera(g(), 10, 20, 300, 200);
    EXPECT_TRUE(camera.Resize(400, 100));
    EXPECT_EQ(ViewOf(camera), (View{10, 20, 410, 120}));
    EXPECT_EQ(camera.GetImage()->GetWidth(), 400);
    EXPECT_EQ(camera.GetImage()->GetHeight(), 100);

    EXPECT_TRUE(camera.Resize(5000, 5000));
    EXPECT_EQ(camera.GetWidth(), 800);
    EXPECT_EQ(camera.GetHeight(), 600);
    EXPECT_EQ(ViewOf(camera), (View{10, 20, 810, 620}));
    EXPECT_EQ(camera.GetImage()->GetWidth(), 800);

    const int32_t refused[][2] = {{0, 100}, {100, 0}, {-5, 100}, {100, -1}};
    for (const auto& size : refused) {
        OutputCapture capture;
        EXPECT_FALSE(camera.Resize(size[0], size[1]));
        EXPECT_NE(capture.Stderr().find("Camera::Resize:  Failed"), std::string::npos);
        EXPECT_EQ(camera.GetWidth(), 800);
        EXPECT_EQ(camera.GetImage()->GetWidth(), 800);
    }
}

TEST_F(CameraTest, ExtremePositionsSaturateInsteadOfOverflowing) {
    Camera camera(g(), 2147483600, 0, 800, 600);
    EXPECT_EQ(camera.GetRight(), 2147483647);
    camera.SetIsometric(true);
    camera.Move(100, 0);
    EXPECT_EQ(camera.GetLeft(), 2147483647);
    camera.CentreOn(1e300, -1e300);
    EXPECT_LE(camera.GetLeft(), camera.GetRight());
}

TEST_F(CameraTest, OverlapWithTheView) {
    Camera camera(g(), 100, 100, 200, 100);  // (100, 100) to (300, 200)
    struct Case {
        RectRecord rect;
        bool overlaps;
    };
    const Case cases[] = {
        {{0, 0, 50, 50}, false},      {{0, 0, 100, 100}, true},     {{150, 150, 160, 160}, true},
        {{0, 0, 1000, 1000}, true},   {{300, 200, 400, 400}, true}, {{301, 150, 400, 160}, false},
        {{150, 201, 160, 300}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RectOverlapsCameraView(c.rect, camera), c.overlaps) << c.rect.x1 << "," << c.rect.y1;
        EXPECT_EQ(CoordsOverlapCameraView(c.rect.x1, c.rect.y1, c.rect.x2, c.rect.y2, camera), c.overlaps);
    }
}

TEST_F(CameraTest, ManagerFindsFirstByNameAndByIndex) {
    CameraManager cameras(g(), "Default", 0, 0, 800, 600);
    Camera* main = cameras.GetCamera("Default");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(cameras.GetActiveCamera(), main);
    EXPECT_EQ(ViewOf(*main), (View{0, 0, 800, 600}));

    Camera* second = cameras.AddCamera("Map", 1, 2, 3, 4);
    Camera* shadowed = cameras.AddCamera("Map", 5, 6, 7, 8);
    EXPECT_EQ(cameras.GetCamera("Map"), second);
    EXPECT_EQ(cameras.GetCameraByIndex(0), main);
    EXPECT_EQ(cameras.GetCameraByIndex(2), shadowed);
    EXPECT_EQ(cameras.GetCameraByIndex(3), nullptr);
    EXPECT_EQ(cameras.GetCameraByIndex(-1), nullptr);
    EXPECT_EQ(cameras.AddCamera("Null", std::unique_ptr<Camera>()), nullptr);
    EXPECT_EQ(cameras.GetCount(), 3);

    // A first camera under another name leaves no active camera.
    CameraManager other(g(), "Side", 0, 0, 10, 10);
    EXPECT_EQ(other.GetActiveCamera(), nullptr);
}

TEST_F(CameraTest, RemovingTheActiveCameraLeavesNoActiveCamera) {
    CameraManager cameras(g(), "Default", 0, 0, 800, 600);
    Camera* map = cameras.AddCamera("Map", 0, 0, 100, 100);
    Camera* second = cameras.AddCamera("Map", 0, 0, 50, 50);
    cameras.SetActiveCamera(map);
    EXPECT_TRUE(cameras.RemoveCamera("Map"));
    EXPECT_EQ(cameras.GetActiveCamera(), nullptr);
    EXPECT_EQ(cameras.GetCamera("Map"), second);

    // Removing another camera leaves the active one.
    cameras.SetActiveCamera(cameras.GetCamera("Default"));
    EXPECT_TRUE(cameras.RemoveCamera("Map"));
    EXPECT_EQ(cameras.GetActiveCamera(), cameras.GetCamera("Default"));
    EXPECT_FALSE(cameras.RemoveCamera("Map"));
}

// A camera a script makes is plain, stands where it was made and is bounded
// by the screen, whatever the maps made of the first camera; it is not sent
// to the player either (a script may pan it there on purpose).
TEST_F(CameraTest, ANewCameraIsPlainBoundedByTheScreenAndStaysWhereItWasMade) {
    g().player = g().Own(std::make_unique<PlayerTrobin>(g(), nullptr));
    g().player->SetPositionRaw(3000.0f, 2000.0f, 0.0f);
    CameraManager cameras(g(), "Default", 0, 0, 800, 600);
    Camera* first = cameras.GetCameraByIndex(0);
    first->SetIsometric(true);
    first->SetBoundaries(0, 0, 1536, 1536);
    Camera* zoom = cameras.AddCamera("Zoom", 170, 100, 400, 300);
    EXPECT_FALSE(zoom->IsIsometric());
    EXPECT_EQ(ViewOf(*zoom), (View{170, 100, 570, 400}));
    EXPECT_EQ(zoom->GetMinX(), 0);
    EXPECT_EQ(zoom->GetMinY(), 0);
    EXPECT_EQ(zoom->GetMaxX(), 800);
    EXPECT_EQ(zoom->GetMaxY(), 600);
    EXPECT_FALSE(zoom->IsSnapDue());
    // Its first update is one step, clamped to the screen.
    zoom->Update();
    EXPECT_EQ(ViewOf(*zoom), (View{270, 200, 670, 500}));
    zoom->Update();
    EXPECT_EQ(ViewOf(*zoom), (View{370, 300, 770, 600}));
}

// After a load every camera goes straight to the player at its next update;
// what each one shows and how far it may scroll stays as it was.
TEST_F(CameraTest, TheManagersSnapMarksEveryCameraAndChangesNothingElse) {
    CameraManager cameras(g(), "Default", 0, 0, 800, 600);
    cameras.GetCameraByIndex(0)->SetIsometric(true);
    Camera* side = cameras.AddCamera("Side", 10, 20, 100, 100);
    side->SetBoundaries(5, 6, 700, 800);
    cameras.SnapOnNextUpdate();
    for (int32_t i = 0; i < cameras.GetCount(); ++i) EXPECT_TRUE(cameras.GetCameraByIndex(i)->IsSnapDue()) << i;
    EXPECT_TRUE(cameras.GetCameraByIndex(0)->IsIsometric());
    EXPECT_FALSE(side->IsIsometric());
    EXPECT_EQ(ViewOf(*side), (View{10, 20, 110, 120}));
    EXPECT_EQ(side->GetMinX(), 5);
    EXPECT_EQ(side->GetMinY(), 6);
    EXPECT_EQ(side->GetMaxX(), 700);
    EXPECT_EQ(side->GetMaxY(), 800);
}

}  // namespace
