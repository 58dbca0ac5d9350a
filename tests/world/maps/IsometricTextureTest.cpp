// The projection of a 32 by 32 texture into the three faces of an isometric
// block, and the faces' places when a tile is drawn.

#include "world/maps/IsometricMap.h"
#include "world/maps/IsometricTexture.h"

#include "world/view/Camera.h"
#include "world/maps/MapTestSupport.h"

#include <gtest/gtest.h>

namespace {

using testsupport::PixelAt;
using testsupport::Rgba;

class IsometricTextureTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    }

    // Every source pixel says where it came from: red = 4x, green = 4y.
    static std::unique_ptr<BitmapWrapper> CoordinateImage(int size) {
        std::unique_ptr<BitmapWrapper> image = BitmapWrapper::Create(size, size, nullptr);
        image->SetAsTarget();
        for (int x = 0; x < size; ++x) {
            for (int y = 0; y < size; ++y) al_put_pixel(x, y, al_map_rgba(x * 4 % 256, y * 4 % 256, 77, 255));
        }
        return image;
    }
    static Rgba Source(int x, int y) { return Rgba{x * 4, y * 4, 77, 255}; }

    static std::unique_ptr<BitmapWrapper> Solid(int size, unsigned char r, unsigned char g, unsigned char b) {
        std::unique_ptr<BitmapWrapper> image = BitmapWrapper::Create(size, size, nullptr);
        image->Fill(r, g, b, 255);
        return image;
    }
};

TEST_F(IsometricTextureTest, FacesTakeTheirPixelsFromTheSquare) {
    IsometricTexture texture(nullptr, g().openGLMode);
    const std::unique_ptr<BitmapWrapper> image = CoordinateImage(32);
    texture.SetImage(image.get());
    ASSERT_EQ(texture.GetTop()->GetWidth(), 63);
    ASSERT_EQ(texture.GetTop()->GetHeight(), 32);
    ASSERT_EQ(texture.GetLeft()->GetWidth(), 31);
    ASSERT_EQ(texture.GetLeft()->GetHeight(), 47);
    ASSERT_EQ(texture.GetRight()->GetHeight(), 47);

    struct Case {
        const BitmapWrapper* face;
        int fx, fy, sx, sy;
    };
    const Case cases[] = {
        {texture.GetTop(), 30, 0, 0, 0},    // the diamond's top corner
        {texture.GetTop(), 61, 15, 31, 0},  // its right corner
        {texture.GetTop(), 0, 15, 0, 30},   // (0, 31) would land on x = -1
        {texture.GetTop(), 30, 31, 31, 31},
        {texture.GetLeft(), 0, 0, 0, 0},
        {texture.GetLeft(), 30, 46, 30, 31},
        {texture.GetRight(), 0, 15, 0, 0},
        {texture.GetRight(), 30, 0, 30, 0},
        {texture.GetSquare(), 17, 9, 17, 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PixelAt(c.face->GetBitmap(), c.fx, c.fy), Source(c.sx, c.sy)) << c.fx << "," << c.fy;
    }
    // Around the shapes the faces stay transparent.
    EXPECT_EQ(PixelAt(texture.GetTop()->GetBitmap(), 0, 0).a, 0);
    EXPECT_EQ(PixelAt(texture.GetTop()->GetBitmap(), 62, 31).a, 0);
    EXPECT_EQ(PixelAt(texture.GetLeft()->GetBitmap(), 30, 0).a, 0);
    EXPECT_EQ(PixelAt(texture.GetRight()->GetBitmap(), 0, 0).a, 0);
    EXPECT_EQ(PixelAt(texture.GetRight()->GetBitmap(), 30, 46).a, 0);
}

TEST_F(IsometricTextureTest, OnlyTheSquareIsRead) {
    // A larger image is cut to its 32 by 32 corner; a smaller one leaves the
    // rest of the square transparent.
    IsometricTexture large(nullptr, g().openGLMode);
    const std::unique_ptr<BitmapWrapper> big = CoordinateImage(48);
    large.SetImage(big.get());
    EXPECT_EQ(PixelAt(large.GetRight()->GetBitmap(), 30, 0), Source(30, 0));

    IsometricTexture small(nullptr, g().openGLMode);
    const std::unique_ptr<BitmapWrapper> little = Solid(16, 10, 20, 30);
    small.SetImage(little.get());
    EXPECT_EQ(PixelAt(small.GetSquare()->GetBitmap(), 15, 15), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(PixelAt(small.GetSquare()->GetBitmap(), 16, 16).a, 0);
    EXPECT_EQ(PixelAt(small.GetTop()->GetBitmap(), 61, 15).a, 0);  // from source (31, 0)
}

TEST_F(IsometricTextureTest, NullImageLeavesTheTextureBlank) {
    IsometricTexture texture(nullptr, g().openGLMode);
    testsupport::OutputCapture capture;
    texture.SetImage(nullptr);
    EXPECT_EQ(capture.Stderr(), "Failed to create texture, bitmap was NULL\n");
    EXPECT_EQ(PixelAt(texture.GetTop()->GetBitmap(), 30, 0).a, 0);
}

TEST_F(IsometricTextureTest, OpenGLModeHasOnlyTheSquare) {
    g().openGLMode = true;
    IsometricTexture texture(nullptr, g().openGLMode);
    EXPECT_EQ(texture.GetTop(), texture.GetSquare());
    EXPECT_EQ(texture.GetLeft(), texture.GetSquare());
    EXPECT_EQ(texture.GetRight(), texture.GetSquare());
    g().openGLMode = false;
}

// A tile at cell (3, 2, 0) with the camera at (0, 0) has the screen point
// (332, 281): left face at (301, 266), top at (301, 250), right at (332, 266).
TEST_F(IsometricTextureTest, TileFacesLandAtTheirOffsets) {
    IsometricTexture red(nullptr, g().openGLMode), green(nullptr, g().openGLMode), blue(nullptr, g().openGLMode);
    const auto r = Solid(32, 255, 0, 0);
    const auto gr = Solid(32, 0, 255, 0);
    const auto b = Solid(32, 0, 0, 255);
    red.SetImage(r.get());
    green.SetImage(gr.get());
    blue.SetImage(b.get());

    IsometricMap map(g());
    map.Allocate(5, 5, 1);
    IsometricTile* tile = map.SetTile(3, 2, 0, std::make_unique<IsometricTile>());
    tile->SetFaceImage(IsometricTile::kTop, &red);
    tile->SetFaceImage(IsometricTile::kLeft, &green);
    tile->SetFaceImage(IsometricTile::kRight, &blue);

    const std::unique_ptr<BitmapWrapper> target = BitmapWrapper::Create(400, 320, nullptr);
    target->ClearToBlack();
    Camera camera(g(), 0, 0, 400, 320);
    map.DrawAround(target.get(), camera, 0.0, 0.0);

    ALLEGRO_BITMAP* t = target->GetBitmap();
    EXPECT_EQ(PixelAt(t, 331, 250), (Rgba{255, 0, 0, 255}));  // top face (30, 0)
    EXPECT_EQ(PixelAt(t, 301, 297), (Rgba{0, 255, 0, 255}));  // left face (0, 31)
    EXPECT_EQ(PixelAt(t, 362, 297), (Rgba{0, 0, 255, 255}));  // right face (30, 31)
    EXPECT_EQ(PixelAt(t, 331, 249), (Rgba{0, 0, 0, 255}));    // just above the block
    EXPECT_EQ(PixelAt(t, 300, 266), (Rgba{0, 0, 0, 255}));    // just left of it
    EXPECT_EQ(map.GetCameraX(), 0);

    // The camera's view position moves the picture the other way.
    target->ClearToBlack();
    Camera moved(g(), 10, 20, 400, 320);
    map.DrawAround(target.get(), moved, 0.0, 0.0);
    EXPECT_EQ(PixelAt(t, 321, 230), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(map.GetCameraY(), 20);

    // A hidden tile and a tile outside the drawing window are not drawn.
    target->ClearToBlack();
    map.DrawAround(target.get(), camera, 32.0 * 30, 0.0);  // window x from 16
    EXPECT_EQ(PixelAt(t, 331, 250), (Rgba{0, 0, 0, 255}));
    tile->SetVisible(false);
    map.DrawAround(target.get(), camera, 0.0, 0.0);
    EXPECT_EQ(PixelAt(t, 331, 250), (Rgba{0, 0, 0, 255}));
}

}  // namespace
