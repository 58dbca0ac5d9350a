// Defined maps ("MAPNONE"): the grid a script sizes and fills, its collision
// answers, and the three DefinedMap_ functions with their lines.

#include "world/maps/DefinedMap.h"

#include "support/ScriptTestSupport.h"
#include "world/maps/MapManager.h"
#include "world/maps/MapTestSupport.h"
#include "world/view/Camera.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::OutputCapture;

// Each test gets a script state, Allegro, and a map manager set up over the test folder.
class DefinedMapTest : public testsupport::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        maps = maptest::SetUpMapManager(g(), L, dir, true);
    }
    // Loading MAPNONE must print nothing. The returned map belongs to the map manager.
    DefinedMap& LoadDefinedMap() {
        maps->SetMapLoadTarget("MAPNONE");
        OutputCapture capture;
        maps->LoadMapFile();
        EXPECT_EQ(capture.Stderr(), "");
        return *maps->GetDefinedMap();
    }
    MapManager* maps = nullptr;
};

// MAPNONE runs no script (RAN stays nil), leaves the camera isometric, and makes a map of width 0
// on which every point is blocked.
TEST_F(DefinedMapTest, MapNoneMakesAnEmptyDefinedMapWithoutScriptOrCameraChange) {
    dir.Write("scripts/MAPNONE.lua", "RAN = true\n");
    Camera& camera = *g().cameraManager->GetCameraByIndex(0);
    camera.SetIsometric(true);
    DefinedMap& map = LoadDefinedMap();
    EXPECT_TRUE(maps->HasMap());
    EXPECT_FALSE(maps->IsIsometric());
    EXPECT_EQ(maps->GetLevelChunkFile(), nullptr);
    EXPECT_EQ(map.GetWidth(), 0);
    EXPECT_TRUE(camera.IsIsometric());
    EXPECT_TRUE(IsNil("RAN"));
    // A map of no size blocks everything.
    EXPECT_TRUE(maps->IsBlocked(0, 0, 0));
    EXPECT_FALSE(map.HasFrontLayer());
}

// A 100 by 50 grid is inside for x in 0..99 and y in 0..49. One step past any edge answers 1.
TEST_F(DefinedMapTest, OutsideTheGridEverythingIsBlocked) {
    DefinedMap map(g(), nullptr);
    ASSERT_TRUE(map.SetDimensions(100, 50));
    struct Case {
        int32_t x, y;
        uint8_t clipped;
    };
    // Each case is {x, y, expected clip}.
    const Case cases[] = {{99, 49, 0}, {0, 0, 0}, {100, 0, 1}, {0, -1, 1}, {-1, 0, 1}, {0, 50, 1}};
    for (const Case& c : cases) EXPECT_EQ(map.IsClipped(c.x, c.y), c.clipped) << c.x << ", " << c.y;
}

// ClipArea takes a value and a rectangle whose far edges are excluded. For example (-10, -10, 20,
// 30) is cut to 0 0 20 30, so (19, 29) is set and (20, 29) is not.
TEST_F(DefinedMapTest, ClipAreaIsCutToTheGridAndSaysWhatItSets) {
    DefinedMap map(g(), nullptr);
    map.SetDimensions(100, 50);
    {
        OutputCapture capture;
        map.ClipArea(1, -10, -10, 20, 30);
        EXPECT_EQ(capture.Stderr(), "Set clipping 0 0 20 30\n");
    }
    struct Case {
        int32_t x, y;
        uint8_t clipped;
    };
    const Case cases[] = {{0, 0, 1}, {19, 29, 1}, {20, 29, 0}, {19, 30, 0}, {50, 10, 0}};
    for (const Case& c : cases) EXPECT_EQ(map.IsClipped(c.x, c.y), c.clipped) << c.x << ", " << c.y;
    {
        // Empty rectangles do nothing, not even the line.
        OutputCapture capture;
        // The rectangle from x 20 to 20 has no width, 40 to 40 has no height, and 60 to 50 runs
        // backwards, so none of them sets anything or prints.
        map.ClipArea(1, 20, 5, 20, 30);
        map.ClipArea(1, 30, 40, 60, 40);
        map.ClipArea(1, 60, 5, 50, 30);
        EXPECT_EQ(capture.Stderr(), "");
    }
    EXPECT_EQ(map.IsClipped(20, 5), 0);
    {
        OutputCapture capture;
        // A value of 0 clears the rectangle instead of setting it. The far edge 500 is cut to 100
        // by 50, so (15, 15) clears while (5, 5), outside the rectangle, stays set.
        map.ClipArea(0, 10, 10, 500, 500);
        map.ClipArea(1, 90, 40, 200, 200);
        EXPECT_EQ(capture.Stderr(), "Set clipping 10 10 100 50\nSet clipping 90 40 100 50\n");
    }
    EXPECT_EQ(map.IsClipped(15, 15), 0);
    EXPECT_EQ(map.IsClipped(5, 5), 1);
    EXPECT_EQ(map.IsClipped(99, 49), 1);
    map.ClearClipping();
    EXPECT_EQ(map.IsClipped(5, 5), 0);
    EXPECT_EQ(map.IsClipped(99, 49), 0);
}

// A refused size keeps the old width and the old clip values. An accepted size starts with
// everything clear, and a 0 by 0 size blocks every point.
TEST_F(DefinedMapTest, SizingBoundsTheActiveCameraAndRefusesImpossibleSizes) {
    DefinedMap map(g(), nullptr);
    ASSERT_TRUE(map.SetDimensions(1200, 900));
    const Camera& camera = *g().cameraManager->GetActiveCamera();
    EXPECT_EQ(camera.GetMaxX(), 1200);
    EXPECT_EQ(camera.GetMaxY(), 900);
    map.ClipArea(1, 0, 0, 10, 10);
    const std::pair<int32_t, int32_t> refused[] = {
        {-1, 10}, {10, -1}, {2147483647, 2147483647}, {65536, 65536}, {1 << 14, (1 << 12) + 1}};
    for (const auto& [w, h] : refused) {
        EXPECT_FALSE(map.SetDimensions(w, h)) << w << " by " << h;
        EXPECT_EQ(map.GetWidth(), 1200);
        EXPECT_EQ(map.IsClipped(5, 5), 1);
    }
    EXPECT_TRUE(map.SetDimensions(1 << 13, 1 << 13));
    EXPECT_EQ(map.IsClipped(5, 5), 0);
    EXPECT_TRUE(map.SetDimensions(0, 0));
    EXPECT_EQ(map.IsClipped(0, 0), 1);
}

// The map is handed a record whose camera manager is set only after the map is built. Sizing still
// reaches that record's cameras and leaves the engine's alone.
TEST_F(DefinedMapTest, SizingBoundsTheCamerasOfTheRecordItWasHanded) {
    // A record of its own, whose cameras come into being after the map.
    EngineGlobals own;
    DefinedMap map(own, nullptr);
    CameraManager cameras(own, "Default", 0, 0, 100, 100);
    own.cameraManager = &cameras;
    const int32_t engineMaxX = g().cameraManager->GetActiveCamera()->GetMaxX();
    ASSERT_TRUE(map.SetDimensions(640, 480));
    EXPECT_EQ(cameras.GetActiveCamera()->GetMaxX(), 640);
    EXPECT_EQ(cameras.GetActiveCamera()->GetMaxY(), 480);
    EXPECT_EQ(g().cameraManager->GetActiveCamera()->GetMaxX(), engineMaxX) << "the engine's cameras are not its";
}

// The functions exist only after the first defined map has been made. Fractional arguments are cut
// toward zero: 100.9 gives 100, 50.2 gives 50 and 20.7 gives 20.
TEST_F(DefinedMapTest, TheScriptFunctionsAndTheirLines) {
    // Registered by the first defined map, and kept afterwards.
    OutputCapture unregistered;
    const bool ran = Run("DefinedMap_ClearClipping()");
    const std::string err = unregistered.Stderr();
    EXPECT_FALSE(ran);
    EXPECT_NE(err.find("attempt to call"), std::string::npos) << err;
    LoadDefinedMap();
    EXPECT_EQ(RunCapturing("DefinedMap_SetDimensions(100.9, 50.2)\n"
                           "DefinedMap_ClipArea(5, -10, -10, 20.7, 30)\n"),
              "Set clipping 0 0 20 30\n");
    DefinedMap& map = *maps->GetDefinedMap();
    EXPECT_EQ(map.GetWidth(), 100);
    EXPECT_EQ(map.GetHeight(), 50);
    EXPECT_EQ(map.IsClipped(19, 29), 1);
    EXPECT_EQ(RunCapturing("DefinedMap_ClipArea(0, 0, 0, 10, 10)"), "Set clipping 0 0 10 10\n");
    EXPECT_EQ(map.IsClipped(5, 5), 0);
    EXPECT_EQ(map.IsClipped(15, 15), 1);

    struct Case {
        const char* call;
        const char* line;
    };
    // A wrong number of arguments, a negative size or an impossible size each print the
    // invalid-argument line and leave the map as it was.
    const Case cases[] = {
        {"DefinedMap_SetDimensions(1)", "DefinedMap SetDimensions:  Failed, invalid argument list\n"},
        {"DefinedMap_SetDimensions(-5, 10)", "DefinedMap SetDimensions:  Failed, invalid argument list\n"},
        {"DefinedMap_SetDimensions(100000, 100000)", "DefinedMap SetDimensions:  Failed, invalid argument list\n"},
        {"DefinedMap_ClipArea(1, 2, 3, 4)", "DefinedMap ClipArea:  Failed, invalid argument list\n"},
        {"DefinedMap_ClipArea(1, 2, 3, 4, 5, 6)", "DefinedMap ClipArea:  Failed, invalid argument list\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(RunCapturing(c.call), c.line) << c.call;
    EXPECT_EQ(map.GetWidth(), 100);

    RunCapturing("DefinedMap_ClearClipping()");
    EXPECT_EQ(map.IsClipped(15, 15), 0);

    // After the map is gone the functions say there is none.
    maps->UnloadMap();
    // Once the map is unloaded, each of the three functions prints its "not created" line.
    const Case gone[] = {
        {"DefinedMap_SetDimensions(10, 10)",
         "DefinedMap SetDimensions:  Failed, map is not created, or in the wrong mode\n"},
        {"DefinedMap_ClipArea(1, 0, 0, 5, 5)", "DefinedMap ClipArea:  Failed, map is not created, or in the wrong mode\n"},
        {"DefinedMap_ClearClipping()", "DefinedMap ClearClipping:  Failed, map is not created, or in the wrong mode\n"},
    };
    for (const Case& c : gone) EXPECT_EQ(RunCapturing(c.call), c.line) << c.call;
    // Even with no map manager at all, the function answers with the same line.
    g().mapManager = nullptr;
    EXPECT_EQ(RunCapturing("DefinedMap_ClearClipping()"),
              "DefinedMap ClearClipping:  Failed, map is not created, or in the wrong mode\n");
}

}  // namespace
