// The demo game's welcome window, built by its own start-up script and
// clicked as a player would.

#include "gui/GUITestSupport.h"
#include "gui/widgets/GUITextLine.h"

#include <string>

namespace {

using guitest::GUIScriptTest;
using testsupport::PixelOf;

// Where Welcome.lua puts the window.
constexpr int kWindowX = 472;
constexpr int kWindowY = 8;

class WelcomeWindowTest : public GUIScriptTest {
protected:
    void SetUp() override {
        GUIScriptTest::SetUp();
        lm->SetBasePath(VANTREL_SOURCE_DIR "/data/");
        testsupport::OutputCapture capture;
        ASSERT_TRUE(lm->ExecuteScript("Data/Scripts/GUI/Welcome.lua", -1));
        // Only the catalogue's notes on check-box pictures, which the demo
        // does without, may appear; no script function may refuse a call.
        ASSERT_EQ(capture.Stderr().find("Failed"), std::string::npos) << capture.Stderr();
    }

    std::string TextOf(const char* name) {
        auto* line = static_cast<GUITextLine*>(gm->FindObject(name));
        return line != nullptr && line->GetText() ? *line->GetText() : "<none>";
    }

    void ClickAt(float x, float y) {
        gm->SetMousePosition(x, y);
        gm->HandleInput(GUIEvent::MouseDown);
        gm->HandleInput(GUIEvent::MouseUp);
    }
};

TEST_F(WelcomeWindowTest, TheButtonAnswersEachClick) {
    EXPECT_EQ(TextOf("WelcomeReply"), "The button is waiting.");
    constexpr float kButtonX = kWindowX + 20 + 40;
    constexpr float kButtonY = kWindowY + 50 + 15;
    ClickAt(kButtonX, kButtonY);
    EXPECT_EQ(TextOf("WelcomeReply"), "Clicked once. Hello!");
    ClickAt(kButtonX, kButtonY);
    EXPECT_EQ(TextOf("WelcomeReply"), "Clicked 2 times.");
    ClickAt(700.0f, 500.0f);  // elsewhere: no answer
    EXPECT_EQ(TextOf("WelcomeReply"), "Clicked 2 times.");
}

TEST_F(WelcomeWindowTest, TheCheckBoxSaysWhichWayItIs) {
    auto target = BitmapWrapper::Create(800, 600, nullptr);
    const int faceX = kWindowX + 20 + 10;
    const int faceY = kWindowY + 130 + 10;
    gm->Draw(target.get());
    EXPECT_EQ(PixelOf(*target, faceX, faceY).g, 200);

    ClickAt(static_cast<float>(faceX), static_cast<float>(faceY));
    EXPECT_EQ(TextOf("WelcomeCheckLabel"), "Hints: off");
    gm->Draw(target.get());
    EXPECT_EQ(PixelOf(*target, faceX, faceY).g, 120);

    ClickAt(static_cast<float>(faceX), static_cast<float>(faceY));
    EXPECT_EQ(TextOf("WelcomeCheckLabel"), "Hints: on");
}

}  // namespace
