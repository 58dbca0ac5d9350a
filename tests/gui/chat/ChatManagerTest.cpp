/*
 * Tests the chat manager's script-facing side. It covers reading the log through "Log|n" property
 * names, both directly and through the "ChatLog" routing, and linking an input box from a script.
 * It also checks what happens when that box is destroyed or sends its own line. Before each test
 * the fixture creates the manager through GUIDoor, registers its script functions and resets the
 * GUI's active list.
 */
#include "gui/chat/ChatManager.h"

#include "gui/GUITestSupport.h"
#include "gui/widgets/GUITextLine.h"
#include "gui/widgets/GUIWindow.h"

#include <memory>
#include <string>

namespace {

class ChatManagerTest : public guitest::GUIScriptTest {
protected:
    void SetUp() override {
        GUIScriptTest::SetUp();
        GUIDoor::CreateChatManager(g());
        chat = g().chatManager;
        testsupport::RegisterFamilies(L, {ChatScriptRows()});
        gm->ResetActiveList();
    }

    ChatManager* chat = nullptr;
};

TEST_F(ChatManagerTest, LogNamesReadOneOrTwoDigits) {
    // The cases expect only indices 0 to 9. A leading zero is read past ("03" is 3), text after
    // the digits is ignored, and "10" names nothing. The prefix must start the name and match
    // case.
    const struct {
        const char* name;
        int index;  // -1: names nothing
    } cases[] = {{"Log|0", 0},  {"Log|9", 9},   {"Log|03", 3},  {"Log|3abc", 3}, {"Log|10", -1},
                 {"Log|x", -1}, {"Log|", -1},   {"Log", -1},    {"log|1", -1},   {"Log|-1", -1},
                 {"Log| 1", -1}, {"XLog|1", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The type is reset before each lookup, so the Text type checked below comes from this
        // lookup alone.
        g().propertyManager->SetType(PropertyType::None);
        const PropertyRef ref = chat->GetPropertyAddress(c.name);
        if (c.index < 0) {
            EXPECT_FALSE(ref.Found());
            continue;
        }
        // A found name yields the address of the manager's own string for that entry.
        EXPECT_EQ(ref.As<std::string>(PropertyType::Text), &chat->Latest(c.index));
        EXPECT_EQ(g().propertyManager->GetType(), PropertyType::Text);
    }
}

TEST_F(ChatManagerTest, TheLogIsRoutedAsTheChatLogList) {
    const PropertyRef ref = g().propertyManager->RoutingFunction("ChatLog", "", "Log|3");
    EXPECT_EQ(ref.As<std::string>(PropertyType::Text), &chat->Latest(3));
    EXPECT_EQ(g().propertyManager->GetType(), PropertyType::Text);
    EXPECT_FALSE(g().propertyManager->RoutingFunction("ChatLog", "", "Log|x").Found());
}

TEST_F(ChatManagerTest, WatchPropertyLinksOnlyAnInputBox) {
    auto* box = static_cast<GUIInputTextBox*>(gm->AddObject("Box", std::make_unique<GUIInputTextBox>(g())));
    gm->AddObject("Pane", std::make_unique<GUIWindow>(g()));
    // The cases run in order and share one watch. A failing call keeps the box linked by the first
    // case, while an unknown name prints nothing and clears the watch.
    struct Case {
        const char* script;
        std::string line;
        GUIInputTextBox* watched;
    } cases[] = {
        {"ChatManager_WatchProperty('Box')", "InputBox Linked\n", box},
        {"ChatManager_WatchProperty('Pane')", "ChatManager WatchProperty:  Failed, Pane is not a GUIInputTextBox\n",
         box},
        {"ChatManager_WatchProperty('Box', 2)", "ChatManager WatchProperty:  Failed, invalid argument list\n", box},
        {"ChatManager_WatchProperty(nil)", "ChatManager WatchProperty:  Failed, invalid argument list\n", box},
        {"ChatManager_WatchProperty('Nobody')", "", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunCapturing(c.script), c.line) << c.script;
        EXPECT_EQ(chat->GetWatchedBox(), c.watched) << c.script;
    }
}

TEST_F(ChatManagerTest, WatchPropertyBeforeTheManagersExistSaysSo) {
    // A missing chat manager and a missing GUI manager both give the argument-list failure.
    g().Destroy(g().chatManager);
    ASSERT_EQ(g().chatManager, nullptr);
    EXPECT_EQ(RunCapturing("ChatManager_WatchProperty('Box')"),
              "ChatManager WatchProperty:  Failed, invalid argument list\n");
    GUIDoor::CreateChatManager(g());
    g().Destroy(g().guiManager);
    EXPECT_EQ(RunCapturing("ChatManager_WatchProperty('Box')"),
              "ChatManager WatchProperty:  Failed, invalid argument list\n");
}

TEST_F(ChatManagerTest, ADestroyedBoxIsNoLongerWatched) {
    auto* box = static_cast<GUIInputTextBox*>(gm->AddObject("Box", std::make_unique<GUIInputTextBox>(g())));
    chat->WatchInputBox(box);
    // Destroying the box must clear the watch, and Update afterwards must not reach the freed box.
    gm->GetTopLevelList().Remove("Box");
    delete box;
    EXPECT_EQ(chat->GetWatchedBox(), nullptr);
    chat->Update();
}

TEST_F(ChatManagerTest, ALineTheBoxSendsItselfNeverReachesTheLog) {
    auto* box = static_cast<GUIInputTextBox*>(gm->AddObject("Box", std::make_unique<GUIInputTextBox>(g())));
    box->SetDimensions(0, 0, 300, 21);
    chat->WatchInputBox(box);
    box->SetString("hello");
    // The box needs the focus for ENTER to reach it. When the box sends the line itself, Update
    // finds nothing to log, so the newest entry stays empty.
    box->ToggleFocus();
    gm->SetLastKey(ALLEGRO_KEY_ENTER);
    box->HandleKey();
    chat->Update();
    EXPECT_TRUE(chat->GetLog().empty());
    EXPECT_EQ(chat->Latest(0), "");
}

}  // namespace
