// The demo game's conversation with Oswin: his own script, clicked through
// its branches in the dialogue window, and the real program opening and
// closing it under an X server of its own.

#include "core/script/ScriptVariableList.h"
#include "gui/dialogue/DialogueTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::Shell;
using testsupport::WaitFor;

namespace fs = std::filesystem;
using dialoguetest::DialogueTest;

class DemoConversationTest : public DialogueTest {
protected:
    void SetUp() override {
        DialogueTest::SetUp();
        g().globalVariables = g().Own(std::make_unique<ScriptVariableList>());
        dialoguetest::CharacterScriptPath() = VANTREL_SOURCE_DIR "/data/Data/Scripts/NPCs/Oswin/Dialogue.lua";
        g().entityManager->SetDialogueNPC(AddCharacter("Oswin"));
    }

    // The lines of the page once it has played out.
    std::vector<std::string> Page() {
        PlayAll();
        std::vector<std::string> page;
        for (int i = 0; i < dm->GetLineCount(); ++i) {
            const std::string text = LineText(i);
            if (text.empty()) continue;
            page.push_back(dm->GetResponseId(i) != -1 ? text + " [" + std::to_string(dm->GetResponseId(i)) + "]"
                                                      : text);
        }
        return page;
    }
    // Clicks the response line with that value.
    bool Choose(int32_t value) {
        for (int i = 0; i < dm->GetLineCount(); ++i) {
            if (dm->GetResponseId(i) == value) return Click(kTextX, RowY(i));
        }
        ADD_FAILURE() << "no response " << value;
        return false;
    }
};

TEST_F(DemoConversationTest, BranchesLeadOnAndOswinRemembersThePromise) {
    dm->OpenConversation(dialoguetest::CharacterScriptPath());
    EXPECT_TRUE(dm->IsVisible());
    EXPECT_EQ(Page(), (std::vector<std::string>{"Hello there! I am Oswin.", "I look after this room.",
                                                "What is this room? [1]", "Where does the river go? [2]",
                                                "Will you remember me? [3]", "Goodbye. [-3]"}));
    EXPECT_TRUE(Choose(2));
    EXPECT_EQ(Page(), (std::vector<std::string>{"East of here, past the bridge, lies Riverside.",
                                                "The water is cold, but the meadow is lovely.",
                                                "Something else. [4]", "Goodbye. [-3]"}));
    EXPECT_TRUE(Choose(4));
    EXPECT_EQ(Page().front(), "Hello there! I am Oswin.");
    EXPECT_TRUE(Choose(3));
    EXPECT_EQ(Page(), (std::vector<std::string>{"Then I shall remember you, traveller.",
                                                "Come and talk to me again some time.", "Something else. [4]",
                                                "Goodbye. [-3]"}));
    EXPECT_TRUE(Choose(-3));
    EXPECT_FALSE(dm->IsVisible());
    EXPECT_FALSE(g().player->HasInputLock("Dialogue"));

    // The next conversation: he remembers, and asks no more for a promise.
    dm->OpenConversation(dialoguetest::CharacterScriptPath());
    EXPECT_EQ(Page(), (std::vector<std::string>{"Ah, you came back! I did remember you.", "What is this room? [1]",
                                                "Where does the river go? [2]", "Goodbye. [-3]"}));
    EXPECT_TRUE(g().player->HasInputLock("Dialogue"));
}

// The welcome window's "Talk" button in DebugRoom: Oswin becomes the one who
// answers, so his responses lead on as after a click on him.
TEST_F(DemoConversationTest, TheTalkButtonMakesOswinTheOneWhoAnswers) {
    g().entityManager->SetDialogueNPC(nullptr);
    lm->SetBasePath(VANTREL_SOURCE_DIR "/data/");
    testsupport::OutputCapture capture;
    lua_pushstring(L, "DebugRoom");
    lua_setglobal(L, "WelcomeMap");
    ASSERT_TRUE(lm->ExecuteScript("Data/Scripts/GUI/WelcomeTalk.lua", -1));
    lm->SetBasePath("");  // the character's script path is a whole one
    EXPECT_TRUE(dm->IsVisible());
    const std::vector<std::string> first = Page();
    ASSERT_FALSE(first.empty()) << capture.Stderr();
    EXPECT_EQ(first.front(), "Hello there! I am Oswin.");
    EXPECT_TRUE(Choose(1));
    EXPECT_EQ(Page().front(), "This is the debug room. Builders test things here.");
    // (This fixture files no portraits: only their absence is reported.)
    const std::string log = capture.Stderr();
    EXPECT_EQ(log.find("Dialogue NPC wasn't set"), std::string::npos) << log;
    EXPECT_EQ(log.find("Lua Error"), std::string::npos) << log;
}

// ---- the real program ----

// The colour of one screen pixel as "r,g,b", read from a capture of the
// whole X screen.
std::string ScreenPixel(const fs::path& folder, int x, int y) {
    const fs::path shot = folder / "screen.png";
    const fs::path answer = folder / "pixel.txt";
    const std::string command = "import -window root " + shot.string() + " && convert " + shot.string() +
                                " -format '%[fx:int(255*p{" + std::to_string(x) + "," + std::to_string(y) +
                                "}.r)],%[fx:int(255*p{" + std::to_string(x) + "," + std::to_string(y) +
                                "}.g)],%[fx:int(255*p{" + std::to_string(x) + "," + std::to_string(y) +
                                "}.b)]' info: > " + answer.string();
    if (!Shell(command)) return "";
    std::ifstream in(answer);
    std::string text;
    std::getline(in, text);
    return text;
}

TEST(DemoConversation, TheTalkButtonOpensOswinsConversationAndGoodbyeClosesIt) {
    if (!testsupport::HasXDisplay()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    if (!Shell("command -v xdotool >/dev/null && command -v import >/dev/null && command -v convert >/dev/null")) {
        GTEST_SKIP() << "xdotool or ImageMagick is not installed";
    }
    testsupport::PrivateXServer xserver;
    ASSERT_TRUE(xserver.Started()) << "Xvfb could not be started";
    testsupport::TempDir root;
    const fs::path folder = root.path() / "game";
    testsupport::CopyGameFolder(folder);

    testsupport::BackgroundProcess game({VANTREL_BINARY, "-nonetwork", "-skiptitle"}, folder);
    ASSERT_TRUE(WaitFor(30.0, [&] { return game.Err().find("Begin primary game loop") != std::string::npos; }))
        << game.Err();
    const std::string window = "$(xdotool search --sync --pid " + std::to_string(game.Pid()) + " | tail -1)";
    auto click = [&](int x, int y) {
        Shell("timeout 5 xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
              " click 1");
    };

    // Oswin's face (his cheek) in the portrait frame shows once the
    // conversation is open; the button is the welcome window's "Talk"
    // (window at (8, 8), button at (128, 34) in it).
    constexpr int kCheekX = 75, kCheekY = 480;
    const std::string skin = "232,192,152";
    const bool opened = WaitFor(20.0, [&] {
        click(190, 54);
        return WaitFor(2.0, [&] { return ScreenPixel(root.path(), kCheekX, kCheekY) == skin; });
    });
    EXPECT_TRUE(opened) << game.Err();

    // "Goodbye." is the fourth response, on line 6 once the page is out.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    click(300, 380 + 13 + 6 * 18 + 5);
    EXPECT_TRUE(WaitFor(5.0, [&] { return ScreenPixel(root.path(), kCheekX, kCheekY) != skin; }));

    EXPECT_TRUE(testsupport::CloseGameWindowOf(game.Pid()));
    EXPECT_TRUE(game.Wait(15.0));
    EXPECT_EQ(game.ExitCode(), 0) << game.Err();
    const std::string log = game.Err();
    EXPECT_EQ(log.find("Lua Error"), std::string::npos) << log;
    EXPECT_EQ(log.find("Failed"), std::string::npos) << log;
    EXPECT_EQ(log.find("does not exist"), std::string::npos) << log;
}

}  // namespace
