/*
 * Checks the game's standard windows as BuildGameWindows, BuildTitleScreen and the GUIDoor calls
 * leave them: where they lie on three screen sizes, their order in the top-level list, their
 * visible and locked flags, and what clicks, drags and keys do to them. Each test runs in a GUI
 * world with its own game folder as the working directory and the widget pictures filed, so the
 * windows find the files and images they load.
 */
#include "gui/GameWindows.h"

#include "core/KeyboardTestSupport.h"
#include "gui/GUITestSupport.h"
#include "gui/GameFolderSupport.h"
#include "gui/chat/GUIChatWindow.h"
#include "gui/widgets/GUIButton.h"
#include "gui/widgets/GUIImage.h"
#include "gui/widgets/GUIItemSlot.h"
#include "gui/widgets/GUITextLine.h"
#include "gui/widgets/GUIWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::PixelOf;

class GameWindowsTest : public guitest::GUITest {
protected:
    // The game folder reads and fills the engine record through EngineGlobals::Instance, so it is
    // made only after the base SetUp has built that record. The pictures then go into the
    // catalogue that BuildGUIWorld made.
    void SetUp() override {
        GUITest::SetUp();
        folder = std::make_unique<guitest::GameFolder>();
        guitest::FileWidgetPictures(*g().dataLibrary);
    }
    void TearDown() override {
        // The folder goes first, so the old working directory is back before the base teardown
        // runs.
        folder.reset();
        GUITest::TearDown();
    }

    GUIBaseObject* Find(const char* name) { return gm->FindObject(name); }
    // The list is walked with its own cursor, First and then GetNext until null, and CurrentName
    // gives the name under that cursor, so the names come out front to back.
    std::vector<std::string> TopLevelNames() {
        std::vector<std::string> names;
        GUIManager::ObjectList& list = gm->GetTopLevelList();
        for (GUIBaseObject* object = list.First(); object != nullptr; object = list.GetNext()) {
            names.push_back(list.CurrentName());
        }
        return names;
    }
    void Click(int x, int y) {
        gm->SetMousePosition(static_cast<float>(x), static_cast<float>(y));
        gm->HandleInput(GUIEvent::MouseDown);
        gm->HandleInput(GUIEvent::MouseUp);
    }

    std::unique_ptr<guitest::GameFolder> folder;
};

// Text lines are as tall as the font's line height, so descenders show.
int32_t TextLineHeight() { return std::max(16, al_get_font_line_height(guitest::SystemFont())); }

void ExpectRect(GUIBaseObject* object, int32_t x, int32_t y, int32_t w, int32_t h) {
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetRect().left, x) << object->GetName();
    EXPECT_EQ(object->GetRect().top, y) << object->GetName();
    EXPECT_EQ(object->GetWidth(), w) << object->GetName();
    EXPECT_EQ(object->GetHeight(), h) << object->GetName();
}

TEST_F(GameWindowsTest, MenusAreCentredOnTheScreenAndTheChatStaysPut) {
    // The expected corners centre each menu. Pause is 200 by 300, so on 800 by 600 it sits at
    // ((800-200)/2, (600-300)/2) = (300, 150), and on 1024 by 768 at (412, 234). Options is 400 by
    // 200, so it sits at (200, 200) and (312, 284).
    const struct {
        int32_t w, h;
        int32_t pauseX, pauseY, optionsX, optionsY;
    } screens[] = {{800, 600, 300, 150, 200, 200}, {1024, 768, 412, 234, 312, 284}, {640, 480, 220, 90, 120, 140}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.w);
        gm->HideAllObjects();
        // Every top-level object is taken off and deleted, so that the next build makes all
        // windows anew at the new size. BuildGameWindows keeps any window already present under
        // its name, as the later tests show.
        for (GUIBaseObject* object = gm->GetTopLevelList().RemoveFirst(); object != nullptr;
             object = gm->GetTopLevelList().RemoveFirst()) {
            delete object;
        }
        g().screenWidth = s.w;
        g().screenHeight = s.h;
        BuildGameWindows(g());
        ExpectRect(Find("PauseMenu"), s.pauseX, s.pauseY, 200, 300);
        ExpectRect(Find("OptionsMenu"), s.optionsX, s.optionsY, 400, 200);
        ExpectRect(Find("InventoryWindow"), 0, 0, 400, 300);
        ExpectRect(Find("DefaultChatWindow"), 0, 400, 600, 202);
        ExpectRect(BuildTitleScreen(g()), 0, 0, 800, 600);
        // The title screen is destroyed in each case, so the next case's BuildTitleScreen makes a
        // new one instead of returning the old one.
        DestroyTitleScreen(g());
    }
}

TEST_F(GameWindowsTest, EachWindowIsBuiltOnceAtTheFront) {
    gm->ResetActiveList();
    // Added before the build, it ends behind all four built windows.
    gm->AddObject("Older", std::make_unique<GUIWindow>(g()));
    BuildGameWindows(g());
    const std::vector<std::string> order = {"DefaultChatWindow", "InventoryWindow", "OptionsMenu", "PauseMenu",
                                            "Older"};
    EXPECT_EQ(TopLevelNames(), order);
    GUIBaseObject* pause = Find("PauseMenu");
    // The test expects a second build to change neither the order nor the objects.
    BuildGameWindows(g());
    EXPECT_EQ(TopLevelNames(), order);
    EXPECT_EQ(Find("PauseMenu"), pause);
    for (const char* hidden : {"PauseMenu", "OptionsMenu", "InventoryWindow"}) EXPECT_FALSE(Find(hidden)->IsVisible());
    EXPECT_TRUE(Find("DefaultChatWindow")->IsVisible());
    EXPECT_EQ(gm->GetStandardUIList().First(), Find("DefaultChatWindow"));
    for (const char* locked : {"PauseMenu", "OptionsMenu", "DefaultChatWindow"}) EXPECT_TRUE(Find(locked)->IsLocked());
    EXPECT_FALSE(Find("InventoryWindow")->IsLocked());
    EXPECT_TRUE(Find("PauseMenu")->IsBordered());
}

TEST_F(GameWindowsTest, AWindowAScriptBuiltFirstIsKept) {
    gm->ResetActiveList();
    // A script's own window under the options menu's name. The build must leave it in place and
    // add none of its children, such as the close button.
    GUIBaseObject* own = gm->AddObject("OptionsMenu", std::make_unique<GUIWindow>(g()));
    BuildGameWindows(g());
    EXPECT_EQ(Find("OptionsMenu"), own);
    EXPECT_EQ(own->FindChild("Close_Menu_Button"), nullptr);
}

TEST_F(GameWindowsTest, ThePauseMenuOpensTheOptionsClosesAndQuits) {
    BuildGameWindows(g());
    GUIBaseObject* pause = Find("PauseMenu");
    GUIBaseObject* options = Find("OptionsMenu");
    // Children are placed relative to their window. The name line's height comes from
    // TextLineHeight, so it follows the font.
    ExpectRect(Find("GUIPauseMenu_NameLine"), 12, 12, 100, TextLineHeight());
    ExpectRect(Find("GUIPauseMenu_Button_OpenOptionsMenu"), 12, 28, 69, 29);
    ExpectRect(Find("GUIPauseMenu_Button_QuitGame"), 12, 57, 90, 29);
    ExpectRect(Find("GUIPauseMenu_Button_CloseMenu"), 12, 259, 69, 29);
    ExpectRect(Find("GUIOptionsMenu NameLine"), 12, 12, 110, TextLineHeight());
    ExpectRect(Find("Close_Menu_Button"), 12, 159, 69, 29);
    EXPECT_TRUE(static_cast<GUIButton*>(Find("GUIPauseMenu_Button_QuitGame"))->OwnsImages());
    EXPECT_NE(static_cast<GUIButton*>(Find("Close_Menu_Button"))->GetNormalImage(), nullptr);

    gm->OpenMenu(pause);
    // Each point is the menu's corner, plus the child's offset, plus (30, 10), which lands inside
    // a 69 by 29 button. Opening the options pushes a second menu and hides the pause menu at
    // (300, 150).
    Click(300 + 12 + 30, 150 + 28 + 10);  // Options
    EXPECT_FALSE(pause->IsVisible());
    EXPECT_TRUE(options->IsVisible());
    EXPECT_EQ(gm->GetMenuStack().Count(), 2);
    // The options menu lies at (200, 200), so its close button at offset (12, 159) is hit at (242,
    // 369). Closing it goes back to the pause menu.
    Click(200 + 12 + 30, 200 + 159 + 10);  // the options menu's close button
    EXPECT_FALSE(options->IsVisible());
    EXPECT_TRUE(pause->IsVisible());
    Click(300 + 12 + 30, 150 + 259 + 10);  // the pause menu's close button
    EXPECT_FALSE(pause->IsVisible());
    EXPECT_EQ(gm->GetMenuStack().Count(), 0);

    gm->OpenMenu(pause);
    testsupport::OutputCapture quiet;
    Click(300 + 12 + 30, 150 + 57 + 10);  // Exit Game
    EXPECT_TRUE(g().quit);
}

TEST_F(GameWindowsTest, TheInventoryHoldsItsBarsSlotsAndPlaceholder) {
    BuildGameWindows(g());
    ExpectRect(Find("InventoryTitleWindow"), 0, 0, 400, 45);
    ExpectRect(Find("InventoryTitleLine"), 12, 12, 160, TextLineHeight());
    // The bars overlap. The items window starts at 31, inside the 45-high title bar, and ends at
    // 31 + 238 = 269. The count bar starts at 255 and ends at 255 + 45 = 300, the inventory's
    // height.
    ExpectRect(Find("InventoryItemsWindow"), 0, 31, 400, 238);
    ExpectRect(Find("BitAndItemCountWindow"), 0, 255, 400, 45);
    ExpectRect(Find("ItemCountLine"), 17, 12, 40, TextLineHeight());
    ExpectRect(Find("CurrentBitsLine"), 238, 12, 150, TextLineHeight());
    ExpectRect(Find("ItemSlot1"), 17, 17, 60, 60);
    ExpectRect(Find("ItemSlot2"), 17, 17, 60, 60);
    // The placeholder goes only into the first slot; the second stays empty.
    GUIBaseObject* item = Find("Temp Item");
    ExpectRect(item, 17, 17, 48, 48);
    EXPECT_EQ(item->GetParent(), Find("ItemSlot1"));
    EXPECT_TRUE(static_cast<GUIButton*>(item)->OwnsImages());
    EXPECT_EQ(Find("ItemSlot2")->GetChildList().Count(), 0);
    EXPECT_EQ(*static_cast<GUITextLine*>(Find("CurrentBitsLine"))->GetText(), "Bits: 000000000");
    FillInventoryItemsWindow(g(), nullptr);

    // Dragged by its border, it follows the mouse.
    GUIBaseObject* inventory = Find("InventoryWindow");
    inventory->Show();
    // The press at (200, 2) lands on the top border of the window at (0, 0). After a move to (260,
    // 42) and a tick, the window has moved by the pointer's offset, (60, 40).
    gm->SetMousePosition(200.0f, 2.0f);
    gm->HandleInput(GUIEvent::MouseDown);
    gm->SetMousePosition(260.0f, 42.0f);
    gm->HandleInput(GUIEvent::Tick);
    gm->HandleInput(GUIEvent::MouseUp);
    EXPECT_EQ(inventory->GetRect().left, 60);
    EXPECT_EQ(inventory->GetRect().top, 40);
}

TEST_F(GameWindowsTest, TheChatWindowOpensWithItsFiveLines) {
    BuildGameWindows(g());
    auto* chat = static_cast<GUIChatWindow*>(Find("DefaultChatWindow"));
    ASSERT_EQ(chat->GetType(), GUIType::ChatWindow);
    EXPECT_TRUE(chat->IsInputReady());
    ASSERT_NE(Find("DefaultChatWindowInputBox"), nullptr);
    std::vector<std::pair<std::string, uint32_t>> lines;
    // Each line pairs a name with one category bit, from 16 down to 1, newest first.
    for (const GUIChatWindow::Line& line : chat->GetLines()) lines.emplace_back(line.text, line.categories);
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {"Network", 16}, {"Debug", 8}, {"Server", 4}, {"Whisper", 2}, {"Spatial", 1}};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(chat->GetChannelCount(), 1);
}

TEST_F(GameWindowsTest, MenusTheKeysOpenComeToTheFront) {
    BuildGameWindows(g());
    GUIBaseObject* dialogue = gm->CreateDialogueManager();
    KeyboardManager& keyboard = *g().keyboardManager;
    // An empty state is fed before each key, so between the two updates the key goes from up to
    // down.
    keyboard.UpdateActions(keyboardtest::StateWith({}));
    keyboard.UpdateActions(keyboardtest::StateWith({ALLEGRO_KEY_ESCAPE}));
    testsupport::OutputCapture quiet;
    gm->HandleMenuKeys();
    EXPECT_EQ(gm->GetTopLevelList().First(), Find("PauseMenu"));
    gm->OpenMenu(Find("OptionsMenu"));
    EXPECT_EQ(gm->GetTopLevelList().First(), Find("OptionsMenu"));
    keyboard.UpdateActions(keyboardtest::StateWith({}));
    keyboard.UpdateActions(keyboardtest::StateWith({ALLEGRO_KEY_I}));
    gm->HandleMenuKeys();
    EXPECT_EQ(gm->GetTopLevelList().First(), Find("InventoryWindow"));
    // A conversation goes in front of the chat pane built after it.
    dialogue->Show();
    EXPECT_EQ(gm->GetTopLevelList().First(), dialogue);
}

TEST_F(GameWindowsTest, TheTitleScreenShowsItsBackgroundAndIsBuiltOnce) {
    folder->WriteTitleArchive();
    std::string err;
    GUIBaseObject* title = nullptr;
    {
        testsupport::OutputCapture capture;
        // The second call returns the same object and writes only the start of its message,
        // without "Done".
        title = BuildTitleScreen(g());
        EXPECT_EQ(BuildTitleScreen(g()), title);
        err = capture.Stderr();
    }
    EXPECT_EQ(err, "Building TitleScreen - Done\nBuilding TitleScreen - ");
    EXPECT_EQ(gm->GetTopLevelList().First(), title);
    auto* image = static_cast<GUIImage*>(title->FindChild("TS_BGImage"));
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->GetImage(), nullptr);
    // Filed in the catalogue, under levels made for it.
    EXPECT_EQ(g().dataLibrary->Get<BitmapWrapper>("Images", "TitleScreen", "General", "Background"),
              image->GetImage());
    auto target = BitmapWrapper::Create(800, 600, nullptr);
    gm->Draw(target.get());
    // The blue channel tells the picture from the black clear: the 40 by 30 background covers (5,
    // 5) but not (100, 100).
    EXPECT_EQ(PixelOf(*target, 5, 5).b, guitest::GameFolder::kBackground.b);
    EXPECT_EQ(PixelOf(*target, 100, 100).b, 0) << "black beyond the picture";
    EXPECT_FALSE(g().imageManager->IsFileOpen());
}

TEST_F(GameWindowsTest, LeavingTheTitleDestroysItAndItsBackgroundEveryTime) {
    folder->WriteTitleArchive();
    BuildGameWindows(g());
    testsupport::OutputCapture quiet;
    // Three visits check that every leave empties the title's catalogue heading, not only the
    // first.
    for (int visit = 0; visit < 3; ++visit) {
        GUIDoor::EnterTitleScreen(g());
        ASSERT_NE(Find("TitleScreen"), nullptr);
        GUIDoor::LeaveTitleScreen(g());
        EXPECT_EQ(Find("TitleScreen"), nullptr);
        HeadingList* heading = g().dataLibrary->GetHeading("Images", "TitleScreen", "General");
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->Count(), 0) << "visit " << visit;
    }
    // The game's standard windows show again; the menus stay hidden.
    EXPECT_TRUE(Find("DefaultChatWindow")->IsVisible());
    EXPECT_FALSE(Find("PauseMenu")->IsVisible());
    DestroyTitleScreen(g());
}

TEST_F(GameWindowsTest, WithoutACatalogueTheTitleKeepsItsOwnBackground) {
    folder->WriteTitleArchive();
    // The catalogue is destroyed and its pointer cleared, so the title screen must build with
    // nowhere to file its background.
    g().Destroy(g().dataLibrary);
    g().dataLibrary = nullptr;
    testsupport::OutputCapture quiet;
    GUIBaseObject* title = BuildTitleScreen(g());
    ASSERT_NE(title, nullptr);
    EXPECT_NE(static_cast<GUIImage*>(title->FindChild("TS_BGImage"))->GetImage(), nullptr);
    DestroyTitleScreen(g());
    EXPECT_EQ(Find("TitleScreen"), nullptr);
}

}  // namespace
