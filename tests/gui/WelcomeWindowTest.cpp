// The demo game's welcome window, built by its own start-up script beside
// the engine's windows and with the demo's key bindings, and used as a
// player would: clicked, dragged by its frame, folded, and typed at.

#include "core/KeyboardManager.h"
#include "core/KeyboardTestSupport.h"
#include "gui/GUITestSupport.h"
#include "gui/GameFolderSupport.h"
#include "gui/GameWindows.h"
#include "gui/widgets/GUITextLine.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using guitest::GUIScriptTest;
using testsupport::PixelOf;

// Where Welcome.lua puts the window, open and folded.
constexpr int kWindowX = 8;
constexpr int kWindowY = 8;
constexpr int kWindowWidth = 250;
constexpr int kOpenHeight = 218;
constexpr int kFoldedHeight = 38;
// Points inside the window: the "Click me" button, the check box's face and
// the fold button at the title line's right end.
constexpr int kButtonX = 14 + 40, kButtonY = 34 + 12;
constexpr int kCheckFaceX = 14 + 10, kCheckFaceY = 84 + 10;
constexpr int kFoldX = 216 + 11, kFoldY = 9 + 10;

class WelcomeWindowTest : public GUIScriptTest {
protected:
    void SetUp() override {
        GUIScriptTest::SetUp();
        folder = std::make_unique<guitest::GameFolder>();
        guitest::FileWidgetPictures(*g().dataLibrary);
        testsupport::RegisterFamilies(L, {KeyboardScriptRows()});
        lm->SetBasePath(VANTREL_SOURCE_DIR "/data/");
        testsupport::OutputCapture capture;
        // In the game's order: the settings, the start-up scripts, then the
        // engine's own windows.
        ASSERT_TRUE(lm->ExecuteScript("Configuration.lua", -1));
        ASSERT_TRUE(lm->ExecuteScript("Data/Scripts/GUI/Welcome.lua", -1));
        BuildGameWindows(g());
        // Only the catalogue's notes on check-box pictures, which the demo
        // does without, may appear; no script function may refuse a call.
        ASSERT_EQ(capture.Stderr().find("Failed"), std::string::npos) << capture.Stderr();
        window = gm->FindObject("WelcomeWindow");
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        folder.reset();
        GUIScriptTest::TearDown();
    }

    std::string TextOf(const char* name) {
        auto* line = static_cast<GUITextLine*>(gm->FindObject(name));
        return line != nullptr && line->GetText() ? *line->GetText() : "<none>";
    }

    void ClickAt(int x, int y) {
        gm->SetMousePosition(static_cast<float>(x), static_cast<float>(y));
        gm->HandleInput(GUIEvent::MouseDown);
        gm->HandleInput(GUIEvent::MouseUp);
    }
    // A point of the window, relative to its top left corner wherever it is.
    void ClickInWindow(int x, int y) { ClickAt(window->GetX() + x, window->GetY() + y); }

    // The keyboard as the world mode drives it: each key event updates the
    // named keys and goes to the focused text box; each tick reads the
    // actions, runs the menu keys and ticks the GUI.
    void KeyEvent(int code, bool down) {
        keyboardtest::SetKey(keys, code, down);
        g().keyboardManager->UpdateKeys(keys);
        GUIDoor::KeyToFocusedInput(g(), down ? GUIEvent::KeyDown : GUIEvent::KeyUp, code);
    }
    void Tick() {
        g().keyboardManager->UpdateActions(keys);
        gm->HandleMenuKeys();
        g().keyboardManager->UpdateKeys(keys);
        gm->HandleInput(GUIEvent::Tick);
    }
    void Press(int code) {
        KeyEvent(code, true);
        Tick();
        KeyEvent(code, false);
        Tick();
    }

    // Every text box a player can click: shown, in a shown window.
    std::vector<GUIBaseObject*> VisibleTextBoxes() {
        std::vector<GUIBaseObject*> boxes;
        GUIManager::ObjectList& top = gm->GetTopLevelList();
        std::vector<GUIBaseObject*> windows;
        for (GUIBaseObject* object = top.First(); object != nullptr; object = top.GetNext()) windows.push_back(object);
        for (GUIBaseObject* object : windows) CollectTextBoxes(object, boxes);
        return boxes;
    }
    static void CollectTextBoxes(GUIBaseObject* object, std::vector<GUIBaseObject*>& boxes) {
        if (!object->IsVisible()) return;
        if (object->GetType() == GUIType::InputTextBox) boxes.push_back(object);
        std::vector<GUIBaseObject*> children;
        GUIBaseObject::ChildList& list = object->GetChildList();
        for (GUIBaseObject* child = list.First(); child != nullptr; child = list.GetNext()) children.push_back(child);
        for (GUIBaseObject* child : children) CollectTextBoxes(child, boxes);
    }
    // The box's middle on the screen.
    static void Middle(GUIBaseObject* box, int& x, int& y) {
        x = box->GetX() + box->GetWidth() / 2;
        y = box->GetY() + box->GetHeight() / 2;
        for (GUIBaseObject* parent = box->GetParent(); parent != nullptr; parent = parent->GetParent()) {
            x += parent->GetX();
            y += parent->GetY();
        }
    }

    std::unique_ptr<guitest::GameFolder> folder;
    GUIBaseObject* window = nullptr;
    ALLEGRO_KEYBOARD_STATE keys{};
};

TEST_F(WelcomeWindowTest, TheButtonAnswersEachClick) {
    EXPECT_EQ(TextOf("WelcomeReply"), "The button is waiting.");
    ClickInWindow(kButtonX, kButtonY);
    EXPECT_EQ(TextOf("WelcomeReply"), "Clicked once. Hello!");
    ClickInWindow(kButtonX, kButtonY);
    EXPECT_EQ(TextOf("WelcomeReply"), "Clicked 2 times.");
    ClickAt(700, 300);  // elsewhere: no answer
    EXPECT_EQ(TextOf("WelcomeReply"), "Clicked 2 times.");
}

TEST_F(WelcomeWindowTest, TheCheckBoxSaysWhichWayItIs) {
    auto target = BitmapWrapper::Create(800, 600, nullptr);
    const int faceX = kWindowX + kCheckFaceX;
    const int faceY = kWindowY + kCheckFaceY;
    gm->Draw(target.get());
    EXPECT_EQ(PixelOf(*target, faceX, faceY).g, 200);

    ClickAt(faceX, faceY);
    EXPECT_EQ(TextOf("WelcomeCheckLabel"), "Hints: off");
    gm->Draw(target.get());
    EXPECT_EQ(PixelOf(*target, faceX, faceY).g, 120);

    ClickAt(faceX, faceY);
    EXPECT_EQ(TextOf("WelcomeCheckLabel"), "Hints: on");
}

TEST_F(WelcomeWindowTest, ItKeepsToTheCornerAwayFromThePlayer) {
    // Where the camera puts the player on arriving in a map or walking about
    // (seen from x 280 rightwards, or below y 240 at the maps' western
    // edges), the open window does not reach: it keeps to that corner.
    const GUIRect& open = window->GetRect();
    EXPECT_EQ(open.left, kWindowX);
    EXPECT_EQ(open.top, kWindowY);
    EXPECT_LE(open.right, 280);
    EXPECT_LE(open.bottom, 240);
}

TEST_F(WelcomeWindowTest, ItIsDraggedByItsFrameAndFoldsToItsTitleLineInTheCorner) {
    // A press on the left frame, the pointer moved, a tick, the release.
    gm->SetMousePosition(kWindowX + 3, kWindowY + 120);
    gm->HandleInput(GUIEvent::MouseDown);
    gm->SetMousePosition(kWindowX + 3 + 150, kWindowY + 120 + 60);
    gm->HandleInput(GUIEvent::Tick);
    gm->HandleInput(GUIEvent::MouseUp);
    EXPECT_EQ(window->GetX(), kWindowX + 150);
    EXPECT_EQ(window->GetY(), kWindowY + 60);
    ClickInWindow(kButtonX, kButtonY);
    EXPECT_EQ(TextOf("WelcomeReply"), "Clicked once. Hello!") << "the buttons came along";

    // Folded: only the title line is left, back in the corner, and what was
    // below it takes no clicks.
    ClickInWindow(kFoldX, kFoldY);
    EXPECT_EQ(window->GetX(), kWindowX);
    EXPECT_EQ(window->GetY(), kWindowY);
    EXPECT_EQ(window->GetWidth(), kWindowWidth);
    EXPECT_EQ(window->GetHeight(), kFoldedHeight);
    EXPECT_EQ(TextOf("WelcomeFoldLabel"), "+");
    ClickInWindow(kButtonX, kButtonY);
    EXPECT_EQ(TextOf("WelcomeReply"), "Clicked once. Hello!");

    // Opened again where it was folded.
    ClickInWindow(kFoldX, kFoldY);
    EXPECT_EQ(window->GetHeight(), kOpenHeight);
    EXPECT_EQ(TextOf("WelcomeFoldLabel"), "-");
    ClickInWindow(kButtonX, kButtonY);
    EXPECT_EQ(TextOf("WelcomeReply"), "Clicked 2 times.");
}

TEST_F(WelcomeWindowTest, EnterOpensTheChatLineAndSendingFromAnyTextBoxGivesTheKeysBack) {
    // ENTER in the world puts the cursor in the chat line; ENTER on an empty
    // line takes it out again.
    Press(ALLEGRO_KEY_ENTER);
    EXPECT_EQ(gm->GetFocusedInput(), gm->FindObject("DefaultChatWindowInputBox"));
    Press(ALLEGRO_KEY_ENTER);
    EXPECT_EQ(gm->GetFocusedInput(), nullptr);

    // Every text box on the screen: clicked, a letter typed, ENTER sends the
    // line, and no text box keeps the keyboard afterwards.
    const std::vector<GUIBaseObject*> boxes = VisibleTextBoxes();
    ASSERT_FALSE(boxes.empty());
    for (GUIBaseObject* box : boxes) {
        int x = 0, y = 0;
        Middle(box, x, y);
        ClickAt(x, y);
        ASSERT_EQ(gm->GetFocusedInput(), box) << box->GetPath();
        Press(ALLEGRO_KEY_H);
        EXPECT_EQ(*static_cast<GUITextLine*>(box)->GetText(), "h") << box->GetPath();
        Press(ALLEGRO_KEY_ENTER);
        EXPECT_EQ(*static_cast<GUITextLine*>(box)->GetText(), "") << box->GetPath() << ": the line was not sent";
        EXPECT_EQ(gm->GetFocusedInput(), nullptr) << box->GetPath() << " left the keyboard captured";
    }
}

}  // namespace
