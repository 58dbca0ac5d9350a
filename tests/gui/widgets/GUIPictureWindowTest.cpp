// The picture windows: panning by dragging (the picture follows the mouse),
// the band along the border, the lock, drawing the visible region, and the
// resize window's growth from its borders with its lower limit.

#include "gui/widgets/GUIWindow.h"

#include "gui/GUITestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using guitest::GUITest;
using testsupport::PixelOf;

// A picture whose pixel (x, y) has red x and green y.
std::unique_ptr<BitmapWrapper> Gradient(int width, int height) {
    std::unique_ptr<BitmapWrapper> image = BitmapWrapper::Create(width, height, nullptr);
    image->SetAsTarget();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            al_put_pixel(x, y, al_map_rgb(static_cast<unsigned char>(x), static_cast<unsigned char>(y), 0));
        }
    }
    return image;
}

class GUIPictureWindowTest : public GUITest {
protected:
    void SetUp() override {
        GUITest::SetUp();
        picture = g().dataLibrary->Register("Images", "GUI", "Misc", "Map", Gradient(128, 128));
        corner = g().dataLibrary->Register("Images", "GUI", "Windows", "Corner", BitmapWrapper::Create(8, 8, nullptr));
        corner->Fill(1, 2, 3, 255);
    }

    template <class Window>
    Window* AddWindow(int x, int y, int w, int h) {
        gm->ResetActiveList();
        auto* window = static_cast<Window*>(gm->AddObject("Picture", std::make_unique<Window>(g())));
        window->SetDimensions(x, y, w, h);
        return window;
    }

    // The mouse moves to (x, y) and the event follows there.
    bool At(int x, int y, int event) {
        gm->SetMousePosition(static_cast<float>(x), static_cast<float>(y));
        return gm->HandleInput(event);
    }

    BitmapWrapper* picture = nullptr;
    BitmapWrapper* corner = nullptr;
};

TEST_F(GUIPictureWindowTest, DraggingPansThePictureWithTheMouse) {
    auto* window = AddWindow<GUIScrollableWindow>(100, 100, 200, 150);
    window->SetPictureDimensions(40, 30, 240, 180);
    window->SetLock(0);
    EXPECT_TRUE(At(150, 150, GUIEvent::MouseDown));
    EXPECT_EQ(gm->GetDraggedObject(), window);
    EXPECT_TRUE(At(170, 150, GUIEvent::Tick)) << "a panning window takes the tick";
    EXPECT_TRUE(At(170, 145, GUIEvent::Tick));
    // 20 to the right and 5 up: the region moves 20 left and 5 down in the picture.
    EXPECT_EQ(window->GetPictureX(), 20);
    EXPECT_EQ(window->GetPictureY(), 35);
    EXPECT_EQ(window->GetPictureX2(), 220);
    EXPECT_EQ(window->GetPictureY2(), 185);

    EXPECT_FALSE(At(170, 145, GUIEvent::MouseUp));
    EXPECT_FALSE(window->IsPanning());
    EXPECT_FALSE(At(300, 300, GUIEvent::Tick));
    EXPECT_EQ(window->GetPictureX(), 20) << "no pan after the release";
}

TEST_F(GUIPictureWindowTest, APressInTheBorderBandDoesNotPan) {
    auto* window = AddWindow<GUIScrollableWindow>(100, 100, 200, 150);
    window->SetLock(0);
    struct Case {
        int x, y;
        bool edge;
    };
    // The band is 10 pixels wide on each side (left 100, right 300, top 100, bottom 250).
    const Case cases[] = {{110, 150, true}, {111, 150, false}, {290, 150, true}, {200, 240, true},
                          {200, 111, false}, {200, 110, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        window->SetPictureDimensions(0, 0, 1, 1);
        At(c.x, c.y, GUIEvent::MouseDown);
        EXPECT_EQ(window->IsOnEdge(), c.edge);
        At(c.x - 5, c.y - 5, GUIEvent::Tick);
        EXPECT_EQ(window->GetPictureX(), c.edge ? 0 : 5);
        At(c.x - 5, c.y - 5, GUIEvent::MouseUp);
    }
}

TEST_F(GUIPictureWindowTest, ALockedPictureWindowIgnoresItsInput) {
    auto* scroll = AddWindow<GUIScrollableWindow>(100, 100, 200, 150);
    EXPECT_FALSE(At(150, 150, GUIEvent::MouseDown));
    EXPECT_EQ(gm->GetDraggedObject(), nullptr);
    At(170, 170, GUIEvent::Tick);
    EXPECT_EQ(scroll->GetPictureX(), 0);
    At(170, 170, GUIEvent::MouseUp);

    auto* resize = AddWindow<GUIResizeWindow>(0, 0, 50, 50);
    resize->SetBorderImages(corner, nullptr, nullptr);
    At(48, 48, GUIEvent::MouseDown);
    At(80, 80, GUIEvent::Tick);
    EXPECT_EQ(resize->GetWidth(), 50);
    EXPECT_EQ(resize->GetHeight(), 50);
}

TEST_F(GUIPictureWindowTest, TheVisibleRegionIsDrawnAndNothingBeyondThePicture) {
    auto* window = AddWindow<GUIScrollableWindow>(0, 0, 32, 32);
    window->SetBackgroundPic("Map");
    ASSERT_EQ(window->GetPicture(), picture);
    window->SetPictureDimensions(16, 20, 48, 52);
    std::unique_ptr<BitmapWrapper> screen = BitmapWrapper::Create(64, 64, nullptr);
    gm->Draw(screen.get());
    EXPECT_EQ(PixelOf(*window->GetSurface(), 0, 0).r, 16);
    EXPECT_EQ(PixelOf(*window->GetSurface(), 0, 0).g, 20);
    EXPECT_EQ(PixelOf(*window->GetSurface(), 31, 31).r, 47);

    // Panned past the picture's top-left corner: the uncovered part stays
    // transparent, the picture starts 8 pixels in.
    window->SetPictureDimensions(-8, -4, 24, 28);
    gm->Draw(screen.get());
    EXPECT_EQ(PixelOf(*window->GetSurface(), 3, 10).a, 0);
    EXPECT_EQ(PixelOf(*window->GetSurface(), 10, 2).a, 0);
    EXPECT_EQ(PixelOf(*window->GetSurface(), 8, 4).a, 255);
    EXPECT_EQ(PixelOf(*window->GetSurface(), 9, 4).r, 1);
    EXPECT_EQ(PixelOf(*window->GetSurface(), 9, 5).g, 1);

    // Entirely off the picture: nothing is drawn, and nothing fails.
    window->SetPictureDimensions(500, 500, 532, 532);
    gm->Draw(screen.get());
    EXPECT_EQ(PixelOf(*window->GetSurface(), 16, 16).a, 0);
}

TEST_F(GUIPictureWindowTest, TheResizeWindowGrowsFromItsRightAndBottomBorders) {
    auto* window = AddWindow<GUIResizeWindow>(100, 100, 200, 150);
    window->SetBorderImages(corner, nullptr, nullptr);
    window->SetLock(0);
    // The bottom-right corner: both flags.
    EXPECT_TRUE(At(296, 246, GUIEvent::MouseDown));
    At(326, 266, GUIEvent::Tick);
    EXPECT_EQ(window->GetWidth(), 230);
    EXPECT_EQ(window->GetHeight(), 170);
    EXPECT_EQ(window->GetSurface()->GetWidth(), 230) << "the surface is renewed";
    At(326, 266, GUIEvent::MouseUp);

    // The right border alone: only the width.
    const GUIRect before = window->GetRect();
    At(before.right - 2, (before.top + before.bottom) / 2, GUIEvent::MouseDown);
    At(before.right - 12, (before.top + before.bottom) / 2 + 30, GUIEvent::Tick);
    EXPECT_EQ(window->GetWidth(), 220);
    EXPECT_EQ(window->GetHeight(), 170);
    At(0, 0, GUIEvent::MouseUp);
}

TEST_F(GUIPictureWindowTest, TheResizeWindowNeverShrinksBelowTwiceItsBorder) {
    auto* window = AddWindow<GUIResizeWindow>(100, 100, 60, 60);
    window->SetBorderImages(corner, nullptr, nullptr);
    ASSERT_EQ(window->GetBorderWidth(), 8);
    window->SetLock(0);
    At(158, 158, GUIEvent::MouseDown);
    At(-400, -400, GUIEvent::Tick);
    EXPECT_EQ(window->GetWidth(), 16);
    EXPECT_EQ(window->GetHeight(), 16);
    ASSERT_NE(window->GetSurface(), nullptr);
    At(0, 0, GUIEvent::MouseUp);
}

TEST_F(GUIPictureWindowTest, APressInsideTheResizeWindowPansItsPicture) {
    auto* window = AddWindow<GUIResizeWindow>(100, 100, 200, 150);
    window->SetBorderImages(corner, nullptr, nullptr);
    window->SetLock(0);
    EXPECT_TRUE(At(200, 170, GUIEvent::MouseDown));
    EXPECT_FALSE(At(210, 160, GUIEvent::Tick)) << "the tick goes on to the other windows";
    EXPECT_EQ(window->GetPictureX(), -10);
    EXPECT_EQ(window->GetPictureY(), 10);
    EXPECT_EQ(window->GetWidth(), 200);
    At(210, 160, GUIEvent::MouseUp);
}

TEST_F(GUIPictureWindowTest, MissingPicturesAreReported) {
    auto* scroll = AddWindow<GUIScrollableWindow>(0, 0, 10, 10);
    auto* resize = AddWindow<GUIResizeWindow>(0, 0, 10, 10);
    testsupport::OutputCapture capture;
    scroll->SetBackgroundPic("Gone");
    resize->SetBackgroundPic("Gone");
    EXPECT_EQ(capture.Stderr(),
              "GUIScrollableWindow::setBackgroundPic: rBgPic file Gone not found\n"
              "GUIRSW SetDisplay: rBgPic file Gone not found\n");
    EXPECT_EQ(scroll->GetPicture(), nullptr);
    EXPECT_EQ(resize->GetPicture(), nullptr);
}

TEST_F(GUIPictureWindowTest, ATransparentWindowShowsOnlyItsChildren) {
    gm->ResetActiveList();
    auto* window = static_cast<GUIWindow*>(gm->AddObject("Plain", std::make_unique<GUIWindow>(g())));
    window->SetDimensions(0, 0, 20, 20);
    std::unique_ptr<BitmapWrapper> screen = BitmapWrapper::Create(20, 20, nullptr);
    gm->Draw(screen.get());
    EXPECT_EQ(PixelOf(*window->GetSurface(), 5, 5).a, 0);
    window->SetBackgroundColor(300, 0, -1);
    gm->Draw(screen.get());
    EXPECT_EQ(PixelOf(*window->GetSurface(), 5, 5).r, 44);
    EXPECT_EQ(PixelOf(*window->GetSurface(), 5, 5).b, 255);
}

}  // namespace
