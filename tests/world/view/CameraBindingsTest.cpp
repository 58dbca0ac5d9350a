/*
 * Runs the script camera functions through the script host and checks the exact line each one
 * prints and the manager state it leaves behind. SetUp gives the globals a manager whose only
 * camera is Default, 800 by 600, and which is active, so every test starts from one active camera.
 * RunCapturing returns what a script printed; an empty string means the call printed nothing.
 */
#include "world/view/Camera.h"

#include "support/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class CameraBindingsTest : public testsupport::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // Allegro must be ready before the manager is built, because each camera makes a view
        // image of its size.
        ASSERT_TRUE(testsupport::EnsureAllegro());
        // The script host registers the camera functions itself.
        cameras = g().cameraManager = g().Own(std::make_unique<CameraManager>(g(), "Default", 0, 0, 800, 600));
    }

    // The same manager that g().cameraManager points at, kept for direct checks; the globals own
    // it through Own, not the fixture.
    CameraManager* cameras = nullptr;
};

// Covers wrong argument counts, a nil name, views too large on either axis (4097 is refused where
// 800 is accepted), removing Default and unknown names; removing an unknown name prints nothing at
// all.
TEST_F(CameraBindingsTest, ArgumentListsAndRefusals) {
    const struct {
        const char* script;
        const char* lines;
    } cases[] = {
        {"CM_AddCamera('A', 1, 2, 3)", "CM AddCamera:  Failed, invalid argument list\n"},
        {"CM_AddCamera(nil, 1, 2, 3, 4)", "CM AddCamera:  Failed, invalid argument list\n"},
        // A view image larger than any canvas is refused, not allocated.
        {"CM_AddCamera('A', 0, 0, 1e300, 1e300)", "CM AddCamera:  Failed, invalid argument list\n"},
        {"CM_AddCamera('A', 0, 0, 4097, 600)", "CM AddCamera:  Failed, invalid argument list\n"},
        {"CM_AddCamera('A', 0, 0, 800, 4097)", "CM AddCamera:  Failed, invalid argument list\n"},
        {"CM_RemoveCamera()", "CM RemoveCamera:  Failed, invalid argument list\n"},
        {"CM_RemoveCamera('Default')", "CM RemoveCamera:  Cannot remove the Default Camera\n"},
        {"CM_RemoveCamera('Nowhere')", ""},
        {"CM_SetActiveCamera('A', 'B')", "CM SetActiveCamera:  Failed, invalid argument list\n"},
        {"CM_SetActiveCamera('Nowhere')", "CM SetActiveCamera:  Failed, could not find camera Nowhere\n"},
        {"Cam_SetBoundaries(1, 2, 3)", "Cam SetBoundaries:  Failed, invalid argument list\n"},
    };
    // The script is streamed with each failure so the failing case is named.
    for (const auto& c : cases) EXPECT_EQ(RunCapturing(c.script), c.lines) << c.script;
    // One camera with Default still active proves that none of the refused calls changed the
    // manager.
    EXPECT_EQ(cameras->GetCount(), 1);
    EXPECT_EQ(cameras->GetActiveCamera(), cameras->GetCamera("Default"));
}

// A width of 300.9 becomes 300, so the right edge is 10 + 300 = 310, and a max y of 2000.7 becomes
// 2000. The camera is made active first because Cam_SetBoundaries acts on the active camera.
TEST_F(CameraBindingsTest, AddActivateBoundAndRemove) {
    EXPECT_EQ(RunCapturing("CM_AddCamera('Map', 10, 20, 300.9, 200)\n"
                           "CM_SetActiveCamera('Map')\n"
                           "Cam_SetBoundaries(-5, -6, 1000, 2000.7)\n"),
              "");
    Camera* map = cameras->GetCamera("Map");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(cameras->GetActiveCamera(), map);
    EXPECT_EQ(map->GetWidth(), 300);
    EXPECT_EQ(map->GetRight(), 310);
    EXPECT_EQ(map->GetMinX(), -5);
    EXPECT_EQ(map->GetMinY(), -6);
    EXPECT_EQ(map->GetMaxX(), 1000);
    EXPECT_EQ(map->GetMaxY(), 2000);

    // Removing the active camera leaves none active; boundaries then have no
    // camera to go to.
    EXPECT_EQ(RunCapturing("CM_RemoveCamera('Map')"), "");
    EXPECT_EQ(cameras->GetCamera("Map"), nullptr);
    EXPECT_EQ(cameras->GetActiveCamera(), nullptr);
    EXPECT_EQ(RunCapturing("Cam_SetBoundaries(1, 2, 3, 4)"), "Cam SetBoundaries:  Failed, Active Camera not set\n");
}

// Clearing the pointer leaves the manager alive, since g() still owns it; the CM functions then
// print their argument-list line, and Cam_SetBoundaries prints its active-camera line.
TEST_F(CameraBindingsTest, BeforeTheManagerExistsEachFunctionPrintsItsLine) {
    g().cameraManager = nullptr;
    EXPECT_EQ(RunCapturing("CM_AddCamera('A', 1, 2, 3, 4)"), "CM AddCamera:  Failed, invalid argument list\n");
    EXPECT_EQ(RunCapturing("CM_RemoveCamera('A')"), "CM RemoveCamera:  Failed, invalid argument list\n");
    EXPECT_EQ(RunCapturing("CM_SetActiveCamera('A')"), "CM SetActiveCamera:  Failed, invalid argument list\n");
    EXPECT_EQ(RunCapturing("Cam_SetBoundaries(1, 2, 3, 4)"), "Cam SetBoundaries:  Failed, Active Camera not set\n");
}

}  // namespace
