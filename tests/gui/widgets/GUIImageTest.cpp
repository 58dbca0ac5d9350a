/*
 * Exercises two picture widgets. GUIImage takes a picture from the data library by name and takes
 * its size. GUISmartImage watches an image property reached through a property router. The fixture
 * registers a 30×20 picture, filled with (200,100,50), under Images/GUI/Misc/Picture.
 */
#include "gui/widgets/GUIImage.h"

#include "gui/GUITestSupport.h"

#include <memory>

namespace {

using testsupport::PixelOf;

class GUIImageTest : public guitest::GUITest {
protected:
    void SetUp() override {
        GUITest::SetUp();
        std::unique_ptr<BitmapWrapper> picture = BitmapWrapper::Create(30, 20, nullptr);
        picture->Fill(200, 100, 50, 255);
        g().dataLibrary->Register("Images", "GUI", "Misc", "Picture", std::move(picture));
        gm->ResetActiveList();
    }
};

TEST_F(GUIImageTest, AnImageFromTheCatalogueTakesItsSizeAndIsDrawn) {
    auto* image = static_cast<GUIImage*>(gm->AddObject("Image", std::make_unique<GUIImage>(g())));
    image->SetDimensions(10, 10, 50, 50);
    // The picture's 30×20 replaces the 50×50 set just before.
    image->SetImageByName("Picture");
    EXPECT_EQ(image->GetWidth(), 30);
    EXPECT_EQ(image->GetHeight(), 20);
    auto target = BitmapWrapper::Create(100, 100, nullptr);
    gm->Draw(target.get());
    EXPECT_EQ(PixelOf(*target, 15, 15).r, 200);

    // An unknown name leaves no image. After a redraw and a cleared target, nothing is drawn.
    image->SetImageByName("NoSuchPicture");
    EXPECT_EQ(image->GetImage(), nullptr);
    image->SetRedraw();
    target->ClearToBlack();
    gm->Draw(target.get());
    EXPECT_EQ(PixelOf(*target, 15, 15).r, 0);
}

TEST_F(GUIImageTest, ASmartImageWatchesOnlyImageProperties) {
    auto* smart = static_cast<GUISmartImage*>(gm->AddObject("Smart", std::make_unique<GUISmartImage>(g())));
    smart->SetDimensions(0, 0, 40, 40);
    auto target = BitmapWrapper::Create(100, 100, nullptr);
    target->Fill(9, 9, 9, 255);
    // With clearing off, the grey fill stays wherever the smart image draws nothing.
    gm->SetClearScreen(false);
    gm->Draw(target.get());
    EXPECT_EQ(PixelOf(*target, 5, 5).r, 9) << "nothing at all while nothing is watched";

    // An image property: a router of this test's own that answers with the
    // display code.
    static BitmapWrapper* watched = nullptr;
    std::unique_ptr<BitmapWrapper> display = BitmapWrapper::Create(16, 16, nullptr);
    display->Fill(0, 180, 0, 255);
    watched = display.get();
    // The lambda has no captures, so it reaches the display picture through the static pointer and
    // keeps the Int through a static of its own.
    PropertyManager::RegisterRouter(g(), "TestImages", [](EngineGlobals&, const std::string&, const std::string& property) {
        if (property == "Display") return PropertyRef::Make(PropertyType::Display, watched);
        if (property == "Number") {
            static int32_t number = 4;
            return PropertyRef::Int(&number);
        }
        return PropertyRef{};
    });
    // An Int property is not watched, so nothing changes.
    smart->SetImage("TestImages", "", "Number");
    EXPECT_EQ(smart->GetWatched(), nullptr);
    smart->SetImage("TestImages", "", "Display");
    EXPECT_EQ(smart->GetWatched(), watched);
    gm->Draw(target.get());
    EXPECT_EQ(PixelOf(*target, 5, 5).g, 180);
    // It follows what the image holds, frame after frame.
    display->Fill(0, 0, 90, 255);
    gm->Draw(target.get());
    EXPECT_EQ(PixelOf(*target, 5, 5).b, 90);
    // A property that answers with nothing leaves the earlier watch in place.
    smart->SetImage("TestImages", "", "Missing");
    EXPECT_EQ(smart->GetWatched(), watched) << "anything else leaves the watch";
}

}  // namespace
