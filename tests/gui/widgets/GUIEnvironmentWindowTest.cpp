// The world window: the order of the world's layers around its own children
// (recorded by fakes), the scaling of the camera's view into the window, and
// the camera it falls back to, and the world drawn straight onto a screen
// the window covers.

#include "gui/widgets/GUIEnvironmentWindow.h"

#include "gui/GUITestSupport.h"
#include "resources/DrawingState.h"
#include "support/Pixels.h"
#include "world/view/Camera.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using guitest::GUITest;
using testsupport::PixelOf;
using Journal = std::vector<std::string>;

// Records each step with the camera and image it was given, and paints a
// band of its own colour so that the pixels show what lies over what.
class RecordingLayers : public WorldLayers {
public:
    RecordingLayers(const EngineGlobals& engine, Journal* journal) : WorldLayers(engine), journal_(journal) {}

    void DrawMap(BitmapWrapper* target, Camera* camera, int32_t layer) override {
        Note(layer == 0 ? "map0" : "map1", target, camera);
        // The ground covers everything; the upper layer only the right half.
        if (layer == 0) Paint(target, 0, 100, 200, 0, 0);
        if (layer == 1) Paint(target, 50, 100, 0, 0, 200);
    }
    void DrawShooter(BitmapWrapper* target, Camera* camera) override { Note("shooter", target, camera); }
    void DrawEntities(BitmapWrapper* target, Camera* camera) override {
        Note("entities", target, camera);
        Paint(target, 25, 75, 0, 200, 0);
    }

    BitmapWrapper* lastTarget = nullptr;
    Camera* lastCamera = nullptr;

private:
    void Note(const char* step, BitmapWrapper* target, Camera* camera) {
        journal_->push_back(step);
        lastTarget = target;
        lastCamera = camera;
    }
    // A full-height band from x0 to x1 of the target.
    static void Paint(BitmapWrapper* target, int x0, int x1, int r, int g, int b) {
        target->SetAsTarget();
        al_draw_filled_rectangle(static_cast<float>(x0), 0.0f, static_cast<float>(x1),
                                 static_cast<float>(target->GetHeight()),
                                 al_map_rgb(static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                            static_cast<unsigned char>(b)));
    }

    Journal* journal_;
};

// A ground drawn from an image at a place that can move, as a map draws its
// tiles through the camera; it counts the times it is drawn.
class ImageGroundLayers : public WorldLayers {
public:
    ImageGroundLayers(const EngineGlobals& engine, const BitmapWrapper* tile, const int* x)
        : WorldLayers(engine), tile_(tile), x_(x) {}
    void DrawMap(BitmapWrapper* target, Camera*, int32_t layer) override {
        if (layer != 0) return;
        ++groundDraws;
        tile_->Draw(target, *x_, 10, 0);
    }
    void DrawShooter(BitmapWrapper*, Camera*) override {}
    void DrawEntities(BitmapWrapper*, Camera*) override {}

    int groundDraws = 0;

private:
    const BitmapWrapper* tile_;
    const int* x_;
};

// A child of the world window that says when it is drawn and fills itself.
class RecordingChild : public GUIBaseObject {
public:
    RecordingChild(EngineGlobals& engine, Journal* journal) : GUIBaseObject(engine), journal_(journal) {}
    void Render() override {
        journal_->push_back("child");
        surface_->Fill(255, 255, 255, 255);
        redraw_ = true;
    }

private:
    Journal* journal_;
};

class GUIEnvironmentWindowTest : public GUITest {
protected:
    void SetUp() override {
        GUITest::SetUp();
        al_init_primitives_addon();
        // A 100 by 50 camera shown in a 200 by 100 window: everything doubles.
        g().cameraManager = g().Own(std::make_unique<CameraManager>(g(), "Default", 0, 0, 100, 50));
        gm->ResetActiveList();
        window = static_cast<GUIEnvironmentWindow*>(
            gm->AddObject("EnvironmentWindow", std::make_unique<GUIEnvironmentWindow>(g())));
        window->SetDimensions(0, 0, 200, 100);
        auto layers = std::make_unique<RecordingLayers>(g(), &journal);
        recorder = layers.get();
        window->SetWorldLayers(std::move(layers));
        // The journal shows each step once; how a still ground is noted and
        // copied is a test of its own.
        GetDrawingShortcuts().stillLayers = false;
    }

    void TearDown() override {
        GetDrawingShortcuts().worldOntoTarget = true;
        GetDrawingShortcuts().stillLayers = true;
        GUITest::TearDown();
    }

    // One frame of the GUI onto a screen-sized image (or a wider one).
    void DrawFrame(int screenWidth = 200) {
        screen = BitmapWrapper::Create(screenWidth, 100, nullptr);
        gm->Draw(screen.get());
    }

    Journal journal;
    GUIEnvironmentWindow* window = nullptr;
    RecordingLayers* recorder = nullptr;
    std::unique_ptr<BitmapWrapper> screen;
};

TEST_F(GUIEnvironmentWindowTest, TheChildrenLieBetweenTheEntitiesAndTheUpperLayer) {
    auto child = std::make_unique<RecordingChild>(g(), &journal);
    RecordingChild* raw = child.release();
    window->RegisterObject("Label", raw);
    raw->SetDimensions(40, 10, 40, 20);

    DrawFrame();
    EXPECT_EQ(journal, (Journal{"map0", "shooter", "entities", "child", "map1"}));
    Camera* camera = g().cameraManager->GetCamera("Default");
    EXPECT_EQ(recorder->lastCamera, camera);
    EXPECT_EQ(recorder->lastTarget, camera->GetImage()) << "the world is drawn into the camera's view";
    EXPECT_EQ(window->GetLastView(), camera->GetImage());

    // In the window (twice the view's size): ground left, entities over the
    // ground, the child over the entities, the upper layer over the child.
    EXPECT_EQ(PixelOf(*screen, 20, 50).r, 200) << "ground";
    EXPECT_EQ(PixelOf(*screen, 60, 5).g, 200) << "an entity";
    EXPECT_EQ(PixelOf(*screen, 90, 50).r, 255) << "the child, over the entity";
    EXPECT_EQ(PixelOf(*screen, 90, 50).g, 255);
    EXPECT_EQ(PixelOf(*screen, 130, 50).b, 200) << "the upper layer covers the child";
    EXPECT_EQ(PixelOf(*screen, 130, 50).r, 0);

    journal.clear();
    DrawFrame();
    EXPECT_EQ(journal.size(), 5u) << "the window draws anew every frame";
}

// A view of the window's size is drawn straight into the window, and a
// window that is the whole screen draws straight onto the screen when that
// shortcut is on; the pixels are the same whichever way it went.
TEST_F(GUIEnvironmentWindowTest, AViewOfTheWindowsSizeIsDrawnStraightIntoTheWindow) {
    g().Destroy(g().cameraManager);
    g().cameraManager = g().Own(std::make_unique<CameraManager>(g(), "Default", 0, 0, 200, 100));
    auto child = std::make_unique<RecordingChild>(g(), &journal);
    RecordingChild* raw = child.release();
    window->RegisterObject("Label", raw);
    raw->SetDimensions(40, 10, 40, 20);

    struct Case {
        bool ontoScreen;
        int screenWidth;
        bool drawsOnScreen;
    };
    for (const Case& c : {Case{false, 200, false}, Case{true, 200, true}, Case{true, 260, false}}) {
        GetDrawingShortcuts().worldOntoTarget = c.ontoScreen;
        for (int frame = 0; frame < 2; ++frame) {
            SCOPED_TRACE(::testing::Message() << c.ontoScreen << " " << c.screenWidth << " frame " << frame);
            journal.clear();
            DrawFrame(c.screenWidth);
            EXPECT_EQ(journal, (Journal{"map0", "shooter", "entities", "child", "map1"}));
            EXPECT_EQ(recorder->lastTarget, c.drawsOnScreen ? screen.get() : window->GetSurface());
            EXPECT_EQ(window->GetLastView(), g().cameraManager->GetCamera("Default")->GetImage());
            // Every pixel as the layers painted it at one to one: black, the
            // ground, the entities over it, the child, the upper layer on top.
            for (int y : {5, 20, 50, 99}) {
                for (int x = 0; x < 200; ++x) {
                    testsupport::Rgba want{0, 0, 0, 255};
                    if (x < 100) want = {200, 0, 0, 255};
                    if (x >= 25 && x < 75) want = {0, 200, 0, 255};
                    if (x >= 40 && x < 80 && y >= 10 && y < 30) want = {255, 255, 255, 255};
                    if (x >= 50 && x < 100) want = {0, 0, 200, 255};
                    const testsupport::Rgba got = PixelOf(*screen, x, y);
                    ASSERT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b && got.a == want.a)
                        << x << "," << y << ": " << int(got.r) << " " << int(got.g) << " " << int(got.b) << " "
                        << int(got.a);
                }
            }
        }
    }
}

// While the ground draws the same, it is noted each frame and drawn for real
// only until its picture is kept; a moved ground is drawn again. Either way
// the frame shows the ground where it is now.
TEST_F(GUIEnvironmentWindowTest, AStillGroundIsDrawnOnceAndThenCopied) {
    GetDrawingShortcuts().stillLayers = true;
    g().Destroy(g().cameraManager);
    g().cameraManager = g().Own(std::make_unique<CameraManager>(g(), "Default", 0, 0, 200, 100));
    auto tile = BitmapWrapper::Create(10, 10, nullptr);
    tile->Fill(200, 100, 0, 255);
    int x = 20;
    auto layers = std::make_unique<ImageGroundLayers>(g(), tile.get(), &x);
    ImageGroundLayers* ground = layers.get();
    window->SetWorldLayers(std::move(layers));
    // One screen for every frame, as the game's.
    screen = BitmapWrapper::Create(200, 100, nullptr);

    struct Frame {
        int x;
        int groundDraws;
    };
    // Noted and drawn; noted and drawn into the kept picture; noted only.
    for (const Frame& f : {Frame{20, 2}, Frame{20, 2}, Frame{20, 1}, Frame{60, 2}, Frame{60, 2}, Frame{60, 1}}) {
        SCOPED_TRACE(::testing::Message() << "ground at " << f.x);
        x = f.x;
        ground->groundDraws = 0;
        gm->Draw(screen.get());
        EXPECT_EQ(ground->groundDraws, f.groundDraws);
        EXPECT_EQ(testsupport::PixelOf(*screen, f.x + 5, 15), (testsupport::Rgba{200, 100, 0, 255}));
        const int elsewhere = f.x == 20 ? 65 : 25;
        EXPECT_EQ(testsupport::PixelOf(*screen, elsewhere, 15), (testsupport::Rgba{0, 0, 0, 255}));
    }
}

TEST_F(GUIEnvironmentWindowTest, WithoutAnActiveCameraItFallsBackToTheDefault) {
    Camera* other = g().cameraManager->AddCamera("Zoom", 10, 10, 50, 25);
    g().cameraManager->SetActiveCamera(nullptr);
    testsupport::OutputCapture capture;
    DrawFrame();
    EXPECT_EQ(capture.Stderr(),
              "Display Manager reports there is no active Camera.\n"
              "Setting the Active to the Default.\n");
    EXPECT_EQ(g().cameraManager->GetActiveCamera(), g().cameraManager->GetCamera("Default"));
    EXPECT_EQ(journal, (Journal{"map0", "shooter", "entities", "map1"}));

    // A second camera, once active, is the one drawn through.
    g().cameraManager->SetActiveCamera(other);
    DrawFrame();
    EXPECT_EQ(recorder->lastCamera, other);
    EXPECT_EQ(recorder->lastTarget, other->GetImage());
}

TEST_F(GUIEnvironmentWindowTest, WithoutADefaultCameraNothingIsDrawn) {
    g().Destroy(g().cameraManager);
    g().cameraManager = g().Own(std::make_unique<CameraManager>(g(), "Other", 0, 0, 100, 50));
    ASSERT_EQ(g().cameraManager->GetActiveCamera(), nullptr);
    for (int frame = 0; frame < 2; ++frame) {
        testsupport::OutputCapture capture;
        DrawFrame();
        EXPECT_EQ(capture.Stderr(),
                  "Display Manager reports there is no active Camera.\n"
                  "Setting the Active to the Default.\n");
    }
    EXPECT_TRUE(journal.empty());

    g().Destroy(g().cameraManager);
    g().cameraManager = nullptr;
    testsupport::OutputCapture capture;
    DrawFrame();
    EXPECT_EQ(testsupport::PixelOf(*screen, 10, 10).a, 255) << "the screen's black, nothing else";
    EXPECT_TRUE(journal.empty());
}

TEST_F(GUIEnvironmentWindowTest, TheWorldWindowTakesNoInput) {
    gm->SetMousePosition(50, 50);
    EXPECT_FALSE(gm->HandleInput(GUIEvent::MouseDown));
    EXPECT_FALSE(gm->HandleInput(GUIEvent::MouseUp));
}

}  // namespace
