// Scenery: movement and removal against the active camera's view, the
// wrap-around drawing with its shift, the fill, the property routing, the
// place of the scenery in the map's drawing, and the script functions.

#include "world/view/BackgroundManager.h"

#include "core/PropertyManager.h"
#include "resources/BitmapWrapper.h"
#include "resources/DataLibrary.h"
#include "support/ScriptTestSupport.h"
#include "world/view/Camera.h"
#include "world/maps/MapManager.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Defaulted == lets EXPECT_EQ compare whole pixels.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

Rgb PixelAt(const BitmapWrapper& image, int x, int y) {
    unsigned char r = 0, g = 0, b = 0;
    al_unmap_rgb(al_get_pixel(image.GetBitmap(), x, y), &r, &g, &b);
    return {r, g, b};
}

// A picture whose column c has the red value 20 * (c + 1): a drawn pixel
// tells which column of the picture it came from.
std::unique_ptr<BitmapWrapper> Stripes(int width, int height) {
    std::unique_ptr<BitmapWrapper> image = BitmapWrapper::Create(width, height, nullptr);
    // Makes this picture the drawing target, so al_put_pixel writes into it.
    image->SetAsTarget();
    for (int c = 0; c < width; ++c) {
        for (int y = 0; y < height; ++y) {
            al_put_pixel(c, y, al_map_rgb(static_cast<unsigned char>(20 * (c + 1)), 0, 0));
        }
    }
    return image;
}

// The picture's column seen at a pixel of the target (-1: not drawn there).
int ColumnAt(const BitmapWrapper& target, int x, int y) {
    const Rgb p = PixelAt(target, x, y);
    // A red of 60 gives column 60 / 20 - 1 = 2. Red 0 gives -1, and so does any red below 20, such
    // as the 9 of a target filled with (9, 9, 9).
    return p.r == 0 ? -1 : p.r / 20 - 1;
}

// Fixture with memory bitmaps, a property manager, a "Default" camera of 800×600, a data library
// holding "Stripes" (8×4) under Images/Background/Scenery, and the background manager. It also
// registers the property and background script rows.
class BackgroundManagerTest : public testsupport::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
        g().propertyManager = g().Own(std::make_unique<PropertyManager>(g()));
        g().cameraManager = g().Own(std::make_unique<CameraManager>(g(), "Default", 0, 0, 800, 600));
        g().dataLibrary = g().Own(std::make_unique<DataLibrary>());
        DataLibrary& library = *g().dataLibrary;
        // The section, catalogue and heading must exist before Register, and "Stripes" before any
        // SpawnObject looks it up.
        library.AddSection("Images");
        library.AddCatalogue("Images", "Background");
        library.AddHeading("Images", "Background", "Scenery");
        stripes = library.Register("Images", "Background", "Scenery", "Stripes", Stripes(8, 4));
        ASSERT_NE(stripes, nullptr);
        backgrounds = g().backgroundManager = g().Own(std::make_unique<BackgroundManager>(g()));
        testsupport::RegisterFamilies(L, {PropertyScriptRows(), BackgroundScriptRows()});
    }

    // An object of the given width made without the catalogue.
    BackgroundObject* AddObject(const char* name, int32_t x, int32_t width) {
        auto object = std::make_unique<BackgroundObject>();
        images.push_back(BitmapWrapper::Create(width, 4, nullptr));
        object->SetImage(images.back().get());
        object->SetPosition(x, 0);
        return backgrounds->AddObject(name, std::move(object));
    }

    BackgroundManager* backgrounds = nullptr;
    BitmapWrapper* stripes = nullptr;
    // Keeps every picture alive as long as the objects that point at it.
    std::vector<std::unique_ptr<BitmapWrapper>> images;
};

// An object lives while its right edge, x + width, is not below 0. At speed -2 from x = 10, x
// reaches -100 after 55 ticks. The Update that moves it on to -102 removes it in the same call.
// Removing the last spawned object also clears the active object.
TEST_F(BackgroundManagerTest, AnObjectLeavingToTheLeftDiesOnTheTickItIsFullyOut) {
    BackgroundObject* object = AddObject("Cloud", 10, 100);
    object->SetSpeed(-2, 0);
    int ticks = 0;
    while (backgrounds->GetCount() == 1 && ticks < 1000) {
        EXPECT_GE(object->GetX() + 100, 0) << "still alive only while some of it is in view";
        backgrounds->Update();
        ++ticks;
    }
    // 10, 8, ..., -100 are alive; the tick that reaches -102 removes it.
    EXPECT_EQ(ticks, 56);
    EXPECT_EQ(backgrounds->GetActiveObject(), nullptr) << "the active object went with it";
}

TEST_F(BackgroundManagerTest, RemovalIsTestedInViewPixelsWhereverTheCameraIs) {
    // A camera far out in the world: the objects sit in view pixels, so one
    // in the middle of the view stays, whatever the camera's world position.
    Camera* camera = g().cameraManager->GetActiveCamera();
    // The boundaries are set before the moves, and the assertion confirms the camera's left edge
    // reached 200.
    camera->SetBoundaries(0, 0, 5000, 5000);
    camera->Move(100, 0);
    camera->Move(100, 0);
    ASSERT_EQ(camera->GetLeft(), 200);
    BackgroundObject* middle = AddObject("Middle", 10, 50);
    BackgroundObject* right = AddObject("Right", 799, 50);
    right->SetSpeed(1, 0);
    // "Right" moves from 799 to 800, the view's width, and goes. "Middle" at 10 stays even though
    // it is left of the camera's world left of 200.
    backgrounds->Update();
    ASSERT_EQ(backgrounds->GetCount(), 1) << "x = 800 is past the view's right edge";
    EXPECT_EQ(backgrounds->GetObjectAt(0), middle);
    EXPECT_EQ(backgrounds->GetActiveObject(), nullptr) << "the last spawned was the one removed";
    for (int i = 0; i < 5; ++i) backgrounds->Update();
    EXPECT_EQ(middle->GetX(), 10) << "without speed it never moves";
}

// With no active camera there is no view to test against, so even x = -5000 survives.
TEST_F(BackgroundManagerTest, WithoutAnActiveCameraNothingDies) {
    g().cameraManager->SetActiveCamera(nullptr);
    BackgroundObject* object = AddObject("Far", -5000, 10);
    object->SetSpeed(0, 7);
    backgrounds->Update();
    EXPECT_EQ(backgrounds->GetCount(), 1);
    EXPECT_EQ(object->GetY(), 7) << "the vertical speed moves it too";
}

// The shift is offset × factor wrapped into 0..7 by the 8-wide picture. For example, 11 gives 3,
// 10 × 0.5 gives 5, -3 gives 5, -16 gives 0, and 7 × -1 = -7 gives 1.
TEST_F(BackgroundManagerTest, ModuloObjectsScrollTheirPictureByTheScaledOffset) {
    struct Case {
        int32_t offset;
        float factor;
        int32_t shift;
    };
    const Case cases[] = {
        {0, 1.0f, 0}, {3, 1.0f, 3}, {11, 1.0f, 3}, {10, 0.5f, 5}, {-3, 1.0f, 5}, {-16, 1.0f, 0}, {7, -1.0f, 1},
    };
    std::unique_ptr<BitmapWrapper> target = BitmapWrapper::Create(40, 4, nullptr);
    // Takes the name, image name, x, y, horizontal and vertical factor, and flags, in the order
    // the script test below confirms.
    BackgroundObject* object = backgrounds->SpawnObject("Hills", "Stripes", 4, 0, 1.0f, 0.0f, 0);
    ASSERT_NE(object, nullptr);
    object->SetModuloMode();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " factor " << c.factor);
        object->SetFactors(c.factor, 0.0f);
        EXPECT_EQ(object->ModuloShift(c.offset), c.shift);
        // Cleared for each case, so pixels from an earlier shift cannot pass this one.
        target->ClearToTransparent();
        target->SetAsTarget();
        // Draw(offset) draws on the current target, hence SetAsTarget just before.
        object->Draw(c.offset);
        // The object's rectangle shows the picture from the shift on,
        // wrapping around; nothing outside the rectangle.
        for (int x = 0; x < 8; ++x) EXPECT_EQ(ColumnAt(*target, 4 + x, 1), (c.shift + x) % 8) << "at " << x;
        // The object covers x = 4..11 only.
        EXPECT_EQ(ColumnAt(*target, 3, 1), -1);
        EXPECT_EQ(ColumnAt(*target, 12, 1), -1);
    }
}

TEST_F(BackgroundManagerTest, ThePlainObjectDrawsWholeAndTheOffsetComesFromTheCamera) {
    std::unique_ptr<BitmapWrapper> target = BitmapWrapper::Create(40, 4, nullptr);
    target->ClearToTransparent();
    backgrounds->SpawnObject("Plain", "Stripes", 2, 0, 1.0f, 0.0f, 0);
    BackgroundObject* wrapped = backgrounds->SpawnObject("Wrapped", "Stripes", 20, 0, 1.0f, 0.0f, 0);
    wrapped->SetModuloMode();
    // The draw offset is the fixed offset plus the camera's position: 1 + 2 = 3 and 9 + 5 = 14.
    backgrounds->SetFixedOffset(1, 9);
    Camera camera(g(), 2, 5, 100, 100);
    backgrounds->Draw(target.get(), &camera);
    EXPECT_EQ(backgrounds->GetDrawOffsetX(), 3);
    EXPECT_EQ(backgrounds->GetDrawOffsetY(), 14);
    EXPECT_EQ(ColumnAt(*target, 2, 0), 0) << "a plain object ignores the offset";
    // The plain object at x = 2 shows columns 0..7 at x = 2..9.
    EXPECT_EQ(ColumnAt(*target, 9, 0), 7);
    EXPECT_EQ(ColumnAt(*target, 20, 0), 3) << "the wrapped one is shifted by 1 + 2";
}

TEST_F(BackgroundManagerTest, AnObjectWithoutWidthIsSkipped) {
    // An inert image has no size; wrapping around it would divide by zero.
    std::unique_ptr<BitmapWrapper> empty = BitmapWrapper::Wrap(nullptr, nullptr);
    auto object = std::make_unique<BackgroundObject>();
    object->SetImage(empty.get());
    object->SetModuloMode();
    BackgroundObject* added = backgrounds->AddObject("Empty", std::move(object));
    EXPECT_EQ(added->GetWidth(), 0);
    // For width 0, ModuloShift returns 0 rather than taking a remainder by zero.
    EXPECT_EQ(added->ModuloShift(12345), 0);
    // The objects after it still draw.
    backgrounds->SpawnObject("Plain", "Stripes", 2, 0, 1.0f, 0.0f, 0);
    std::unique_ptr<BitmapWrapper> target = BitmapWrapper::Create(40, 4, nullptr);
    target->ClearToTransparent();
    Camera camera(g(), 50, 0, 100, 100);
    backgrounds->Draw(target.get(), &camera);
    EXPECT_EQ(ColumnAt(*target, 0, 0), -1) << "nothing of the empty object";
    EXPECT_EQ(ColumnAt(*target, 2, 0), 0);
    EXPECT_EQ(ColumnAt(*target, 9, 0), 7);
}

TEST_F(BackgroundManagerTest, TheFillCoversTheTargetFirst) {
    std::unique_ptr<BitmapWrapper> target = BitmapWrapper::Create(40, 4, nullptr);
    target->Fill(9, 9, 9, 255);
    backgrounds->SpawnObject("Plain", "Stripes", 0, 0, 0.0f, 0.0f, 0);
    EXPECT_EQ(RunCapturing("BackgroundManager_SetFillColor(300, 2, 3)"), "");
    EXPECT_TRUE(backgrounds->IsFillEnabled());
    backgrounds->Draw(target.get(), nullptr);
    // 300 keeps only its low byte, 300 - 256 = 44, while 2 and 3 pass unchanged.
    EXPECT_EQ(PixelAt(*target, 30, 2), (Rgb{44, 2, 3})) << "the low byte of each component";
    // The object sits at x = 0 with factors 0, so pixel x = 1 shows column 1 over the fill.
    EXPECT_EQ(ColumnAt(*target, 1, 1), 1) << "the objects come after the fill";
    EXPECT_EQ(RunCapturing("BackgroundManager_DisableFill(1, 2)"), "") << "takes any arguments";
    target->Fill(9, 9, 9, 255);
    backgrounds->Draw(target.get(), nullptr);
    // With the fill off, x = 30, past the 8-wide object, keeps the colour that was there before
    // the draw.
    EXPECT_EQ(PixelAt(*target, 30, 2), (Rgb{9, 9, 9}));
}

// The fill is (0, 0, 200), so a drawn pass paints the whole target blue. Only the Draw with 0 as
// the last argument, after the display state is on, paints it.
TEST_F(BackgroundManagerTest, TheMapDrawsTheSceneryWithItsGroundOnly) {
    MapManager maps(g(), nullptr);
    std::unique_ptr<BitmapWrapper> target = BitmapWrapper::Create(8, 8, nullptr);
    Camera camera(g(), 0, 0, 8, 8);
    backgrounds->SetFillColor(0, 0, 200);
    target->Fill(9, 9, 9, 255);
    maps.Draw(target.get(), &camera, 0);
    EXPECT_EQ(PixelAt(*target, 4, 4), (Rgb{9, 9, 9})) << "the display state starts off";
    maps.SetBackgroundDisplayState(true);
    maps.Draw(target.get(), &camera, 1);
    EXPECT_EQ(PixelAt(*target, 4, 4), (Rgb{9, 9, 9})) << "over the entities it would wipe them";
    maps.Draw(target.get(), &camera, 0);
    EXPECT_EQ(PixelAt(*target, 4, 4), (Rgb{0, 0, 200}));
}

TEST_F(BackgroundManagerTest, TheFixedOffsetsAreRoutedProperties) {
    PropertyManager& properties = *g().propertyManager;
    testsupport::OutputCapture quiet;
    const PropertyRef x = properties.RoutingFunction("BackgroundManager", "Base", "FixedOffsetX");
    // The returned pointer writes the manager's fixed offset directly. With a null camera, the
    // draw offset is that fixed offset alone.
    ASSERT_NE(x.As<int32_t>(PropertyType::Int), nullptr);
    *x.As<int32_t>(PropertyType::Int) = 40;
    const PropertyRef y = properties.RoutingFunction("BackgroundManager", "Base", "FixedOffsetY");
    ASSERT_NE(y.As<int32_t>(PropertyType::Int), nullptr);
    *y.As<int32_t>(PropertyType::Int) = 7;
    std::unique_ptr<BitmapWrapper> target = BitmapWrapper::Create(4, 4, nullptr);
    backgrounds->Draw(target.get(), nullptr);
    EXPECT_EQ(backgrounds->GetDrawOffsetX(), 40);
    EXPECT_EQ(backgrounds->GetDrawOffsetY(), 7);
    // The lookups under "Base" for known names print nothing.
    EXPECT_EQ(quiet.Stderr(), "");

    testsupport::OutputCapture capture;

    EXPECT_FALSE(properties.RoutingFunction("BackgroundManager", "Base", "Speed").Found());
    // A failed lookup leaves the manager's type at None.
    EXPECT_EQ(properties.GetType(), PropertyType::None);
    EXPECT_FALSE(properties.RoutingFunction("BackgroundManager", "Other", "FixedOffsetX").Found());
    EXPECT_EQ(capture.Stderr(), "Warning:  Property Speed not found in BackgroundManager\n")
        << "another heading answers silently";
}

TEST_F(BackgroundManagerTest, ScriptsSpawnAndSteerTheLastObject) {
    EXPECT_EQ(RunCapturing("BackgroundManager_SpawnObject('Hills', 'Stripes', 5, 6, 0.25, 0.5, 1)\n"
                           "BackgroundObject_SetSpeed(-3, 2.9)\n"
                           "BackgroundObject_SetModuloMode()"),
              "");
    BackgroundObject* object = backgrounds->GetActiveObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetImage(), stripes);
    EXPECT_EQ(object->GetWidth(), 8);
    EXPECT_EQ(object->GetHeight(), 4);
    EXPECT_EQ(object->GetX(), 5);
    EXPECT_EQ(object->GetY(), 6);
    EXPECT_FLOAT_EQ(object->GetHorizontalFactor(), 0.25f);
    EXPECT_FLOAT_EQ(object->GetVerticalFactor(), 0.5f);
    EXPECT_EQ(object->GetDrawFlags(), 1);
    EXPECT_EQ(object->GetSpeedX(), -3);
    EXPECT_EQ(object->GetSpeedY(), 2);
    EXPECT_TRUE(object->IsModulo());

    // A missing picture makes nothing and leaves the active object alone.
    const std::string err = RunCapturing("BackgroundManager_SpawnObject('Nope', 'Missing', 0, 0, 1, 1, 0)");
    EXPECT_NE(err, "") << "the catalogue reports the miss";
    EXPECT_EQ(backgrounds->GetCount(), 1);
    EXPECT_EQ(backgrounds->GetActiveObject(), object);
}

TEST_F(BackgroundManagerTest, BadCallsAnswerWithTheirLines) {
    struct Case {
        const char* call;
        const char* line;
    };
    // In order: six arguments where seven are needed, nil as the image name, two colour
    // components, one speed, and then the two steering calls with nothing spawned yet.
    const Case cases[] = {
        {"BackgroundManager_SpawnObject('a', 'Stripes', 0, 0, 1, 1)",
         "BackgroundManager SpawnObject:  Failed, invalid argument list\n"},
        {"BackgroundManager_SpawnObject('a', nil, 0, 0, 1, 1, 0)",
         "BackgroundManager SpawnObject:  Failed, invalid argument list\n"},
        {"BackgroundManager_SetFillColor(1, 2)", "BackgroundManager SetFillColor:  Failed, invalid argument list\n"},
        {"BackgroundObject_SetSpeed(1)", "BackgroundObject SetSpeed:  Failed, invalid argument list\n"},
        {"BackgroundObject_SetSpeed(1, 2)", "BackgroundObject SetSpeed:  Failed, no active object\n"},
        {"BackgroundObject_SetModuloMode()", "BackgroundObject SetModuloMode:  Failed, no active object\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(RunCapturing(c.call), c.line) << c.call;
    EXPECT_EQ(backgrounds->GetCount(), 0);
    // None of the failed calls spawned an object or turned the fill on.
    EXPECT_FALSE(backgrounds->IsFillEnabled());
}

TEST_F(BackgroundManagerTest, SteeringAfterTheActiveObjectDiedReportsNoActiveObject) {
    ASSERT_EQ(RunCapturing("BackgroundManager_SpawnObject('Bird', 'Stripes', 0, 0, 1, 1, 0)\n"
                           "BackgroundObject_SetSpeed(-100, 0)"),
              "");
    // From x = 0 at speed -100, one update leaves x = -100 and a right edge of -92, so the bird
    // goes and takes the active object with it.
    backgrounds->Update();
    EXPECT_EQ(backgrounds->GetCount(), 0);
    EXPECT_EQ(RunCapturing("BackgroundObject_SetSpeed(1, 1)"),
              "BackgroundObject SetSpeed:  Failed, no active object\n");
}

TEST_F(BackgroundManagerTest, WithoutTheManagerTheFunctionsSayTheirLines) {
    g().Destroy(g().backgroundManager);
    ASSERT_EQ(g().backgroundManager, nullptr);
    // Without the manager, SetFillColor prints the same line as a wrong argument count.
    // DisableFill stays silent, SetModuloMode reports no active object, and the offset properties
    // are no longer routed.
    EXPECT_EQ(RunCapturing("BackgroundManager_SetFillColor(1, 2, 3)"),
              "BackgroundManager SetFillColor:  Failed, invalid argument list\n");
    EXPECT_EQ(RunCapturing("BackgroundManager_DisableFill()"), "");
    EXPECT_EQ(RunCapturing("BackgroundObject_SetModuloMode()"),
              "BackgroundObject SetModuloMode:  Failed, no active object\n");
    EXPECT_FALSE(g().propertyManager->RoutingFunction("BackgroundManager", "Base", "FixedOffsetX").Found());
}

}  // namespace
