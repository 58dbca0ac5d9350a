// The demo game's welcome window, built by its own start-up script and
// clicked as a player would.

#include "gui/GUITestSupport.h"
#include "gui/widgets/GUITextLine.h"

#include <string>

namespace {

using guitest::GUIScriptTest;
using guitest::PixelAt;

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
    ClickAt(70.0f, 75.0f);  // the button: window (10, 10) + (20, 50)
    EXPECT_EQ(TextOf("WelcomeReply"), "Clicked once. Hello!");
    ClickAt(70.0f, 75.0f);
    EXPECT_EQ(TextOf("WelcomeReply"), "Clicked 2 times.");
    ClickAt(700.0f, 500.0f);  // elsewhere: no answer
    EXPECT_EQ(TextOf("WelcomeReply"), "Clicked 2 times.");
}

TEST_F(WelcomeWindowTest, TheCheckBoxSaysWhichWayItIs) {
    auto target = BitmapWrapper::Create(800, 600, nullptr);
    const int faceX = 10 + 20 + 10;
    const int faceY = 10 + 130 + 10;
    gm->Draw(target.get());
    EXPECT_EQ(PixelAt(*target, faceX, faceY).g, 200);

    ClickAt(static_cast<float>(faceX), static_cast<float>(faceY));
    EXPECT_EQ(TextOf("WelcomeCheckLabel"), "Hints: off");
    gm->Draw(target.get());
    EXPECT_EQ(PixelAt(*target, faceX, faceY).g, 120);

    ClickAt(static_cast<float>(faceX), static_cast<float>(faceY));
    EXPECT_EQ(TextOf("WelcomeCheckLabel"), "Hints: on");
}

}  // namespace
