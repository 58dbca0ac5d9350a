// The dialogue window without scripts of its own: where it is made, how its
// queue paces text out tick by tick, wraps it and offers responses, and what
// clicks on it do.

#include "gui/dialogue/DialogueTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using dialoguetest::DialogueTest;
using testsupport::OutputCapture;

// ---- the window as start-up makes it ----

TEST_F(DialogueTest, MadeAtTheBottomInFrontAndHiddenForEachScreenSize) {
    // Each row gives a screen size and the window's expected y and height; the heights are 220/600
    // of the screen height, truncated (768 gives 281.6, so 281), and y plus height always equals
    // the screen height (487 + 281 = 768), so the window ends at the bottom edge.
    struct Case {
        int32_t width, height, expectedY, expectedHeight;
    };
    // Each pass creates a new window from the screen size just set, so each case checks a window
    // made for that size.
    for (const Case c : {Case{800, 600, 380, 220}, Case{1024, 768, 487, 281}, Case{640, 480, 304, 176}}) {
        g().screenWidth = c.width;
        g().screenHeight = c.height;
        GUIBaseObject* window = gm->CreateDialogueManager();
        EXPECT_EQ(window->GetX(), 0) << c.height;
        EXPECT_EQ(window->GetY(), c.expectedY) << c.height;
        EXPECT_EQ(window->GetWidth(), c.width) << c.height;
        EXPECT_EQ(window->GetHeight(), c.expectedHeight) << c.height;
        EXPECT_FALSE(window->IsVisible());
        // The window just made must head the top-level list, which is what puts it in front of the
        // others.
        EXPECT_EQ(gm->GetTopLevelList().First(), window);
        EXPECT_EQ(std::string(gm->GetTopLevelList().CurrentName()), "DialogueManager");
        EXPECT_EQ(window->GetType(), GUIType::DialogueManager);
    }
}

TEST_F(DialogueTest, HasTenBlankVisibleLines) {
    // A new window has ten lines, each holding a single blank, visible, and carrying the response
    // id -1, which marks a line that is not a response.
    ASSERT_EQ(dm->GetLineCount(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(dm->GetLine(i)->GetText(), " ");
        EXPECT_TRUE(dm->GetLine(i)->IsVisible());
        EXPECT_EQ(dm->GetResponseId(i), -1);
    }
    // Index 10 is one past the last line, so GetLine returns null there instead of reading past
    // the end.
    EXPECT_EQ(dm->GetLine(10), nullptr);
    EXPECT_EQ(FindDialogueManager(g()), dm);
}

// Show takes the player's "Dialogue" input lock. Each way of hiding the window, whether Flip or
// HideAllObjects, must give the lock back, or the player would stay frozen after the window
// closes.
TEST_F(DialogueTest, ShowingLocksThePlayersInputAndHidingGivesItBack) {
    dm->Show();
    EXPECT_TRUE(g().player->HasInputLock("Dialogue"));
    dm->Flip();
    EXPECT_FALSE(dm->IsVisible());
    EXPECT_FALSE(g().player->HasInputLock("Dialogue"));
    dm->Flip();
    EXPECT_TRUE(g().player->HasInputLock("Dialogue"));
    gm->HideAllObjects();
    EXPECT_FALSE(g().player->HasInputLock("Dialogue"));
}

// ---- pacing ----

TEST_F(DialogueTest, HelloPacesOutInTicksByItsSpeed) {
    struct Case {
        const char* name;
        std::function<void(GUIDialogueManager&)> setSpeed;
        int completeOnTick;
        const char* speedLine;  // printed when the speed action is played
    };
    const Case cases[] = {
        {"default", [](GUIDialogueManager&) {}, 7, ""},
        {"speed 2", [](GUIDialogueManager& w) { w.QueueSetSpeed(2.0f); }, 13, "Speed set to 2.000000\n"},
        {"speed 0", [](GUIDialogueManager& w) { w.QueueSetSpeed(0.0f); }, 7, "Speed set to 0.500000\n"},
        {"speed -1", [](GUIDialogueManager& w) { w.QueueSetSpeed(-1.0f); }, 7, "Speed set to 0.500000\n"},
        {"no extra ticks", [](GUIDialogueManager& w) { w.SetSpeed(0.0f); }, 5, ""},
    };
    for (const Case& c : cases) {
        dm->Show();
        dm->Clear();
        // Clear and the default speed are restored on each pass, because the speed and any queue
        // left by the previous case would otherwise carry over into this one.
        dm->SetSpeed(GUIDialogueManager::kDefaultSpeed);
        audio.ClearCalls();
        c.setSpeed(*dm);
        dm->QueueText("Hello");
        // The capture starts after setSpeed has queued its action, so the "Speed set to" line is
        // expected while the action plays, not when it is queued. Zero and -1 are raised to 0.5
        // there, matching the default's 7 ticks, while SetSpeed(0) takes effect directly and
        // prints nothing.
        OutputCapture capture;
        int tick = 0;
        // The 50-tick cap makes a stalled queue fail with tick 50 instead of hanging the test.
        while (LineText(0) != "Hello" && tick < 50) {
            Tick();
            ++tick;
        }
        EXPECT_EQ(tick, c.completeOnTick) << c.name;
        EXPECT_EQ(capture.Stderr(), c.speedLine) << c.name;
        // "Hello" has five non-blank characters, so five tick sounds play at every speed, whatever
        // the pace.
        EXPECT_EQ(TickSounds(), 5) << c.name;
    }
}

TEST_F(DialogueTest, DefaultSpeedShowsTwoCharactersThenSkipsATick) {
    dm->Show();
    dm->QueueText("abcdef");
    std::vector<std::string> seen;
    for (int i = 0; i < 8; ++i) {
        Tick();
        seen.push_back(LineText(0));
    }
    // Trace at the default speed: ticks 1 and 2 add "a" and "b", tick 3 waits, ticks 4 and 5 add
    // "c" and "d", tick 6 waits, and ticks 7 and 8 add "e" and "f".
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "ab", "ab", "abc", "abcd", "abcd", "abcde", "abcdef"}));
}

TEST_F(DialogueTest, NothingPlaysWhileHidden) {
    dm->QueueText("Hi");
    Tick();
    EXPECT_EQ(LineText(0), "");
    // While the window is hidden the queue is not consumed, and the whole text stays as a single
    // queued action.
    EXPECT_EQ(dm->GetActionQueue().GetCount(), 1);
}

// A text is one action that plays, per character, the character, a tick
// sound unless it is a blank, and a pace: with no extra ticks, one
// character a tick.
TEST_F(DialogueTest, ATextIsOneActionPlayedACharacterASoundAndAPaceAtATime) {
    dm->Show();
    // With speed 0 no pace ticks are added, so only characters and blanks advance the line.
    dm->SetSpeed(0.0f);
    dm->QueueText("Hi there");
    ASSERT_EQ(dm->GetActionQueue().GetCount(), 1);
    const DataBlock* block = dm->GetActionQueue().Peek();
    EXPECT_EQ(block->type, GUIDialogueManager::kPutText);
    EXPECT_EQ(std::string(block->data.begin(), block->data.end()), "Hi there");
    std::vector<std::string> lines;
    std::vector<int> sounds;
    for (int tick = 0; tick < 9; ++tick) {
        Tick();
        lines.push_back(LineText(0));
        sounds.push_back(TickSounds());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"H", "Hi", "Hi", "Hi t", "Hi th", "Hi the", "Hi ther", "Hi there",
                                               "Hi there"}));
    // The blank at tick 3 changes nothing visible and plays no sound, so the count stays at 2. The
    // ninth tick finds an empty queue and adds nothing.
    EXPECT_EQ(sounds, (std::vector<int>{1, 2, 2, 3, 4, 5, 6, 7, 7}));
    EXPECT_EQ(dm->GetActionQueue().GetCount(), 0);
}

// A text of megabytes once queued three actions per character (1.28 GB for
// 4 MB). It is one action now, cut to what the window's lines hold.
TEST_F(DialogueTest, ALongTextIsOneActionCutToWhatTheWindowHolds) {
    const int32_t limit = dm->GetMaxTextLength();
    // The warnings below show the limit as 790, which is ten lines of 79 characters.
    ASSERT_EQ(limit, 10 * ChatBubble::kCapacity);
    struct Case {
        size_t length;
        const char* warning;
    };
    // Exactly the limit passes without a warning. One over, and 4u << 20 (4194304), are both cut
    // to 790 with a warning naming the original length, and in every case the single queued action
    // holds exactly the limit.
    const Case cases[] = {
        {static_cast<size_t>(limit), ""},
        {static_cast<size_t>(limit) + 1, "GUIDialogueManager::QueueText:  Warning, a text of 791 characters was cut to 790\n"},
        {4u << 20, "GUIDialogueManager::QueueText:  Warning, a text of 4194304 characters was cut to 790\n"},
    };
    for (const Case& c : cases) {
        dm->Clear();
        OutputCapture capture;
        dm->QueueText(std::string(c.length, 'x'));
        EXPECT_EQ(capture.Stderr(), c.warning) << c.length;
        ASSERT_EQ(dm->GetActionQueue().GetCount(), 1) << c.length;
        EXPECT_EQ(dm->GetActionQueue().Peek()->data.size(), static_cast<size_t>(limit)) << c.length;
    }
    // Responses are cut to a line before they are queued.
    dm->Clear();
    dm->QueueResponse(std::string(5000, 'r'), 3);
    // The bound leaves room for a few bytes beyond one line's capacity next to the cut text, but
    // it stays far below the 5000 characters passed in.
    EXPECT_LE(dm->GetActionQueue().Peek()->data.size(), static_cast<size_t>(ChatBubble::kCapacity) + 5);
}

TEST_F(DialogueTest, DelaysPauseTheTextAndZeroQueuesNothing) {
    // Zero and negative delays are dropped before queuing, so the queue is still empty afterwards.
    dm->QueueDelay(0);
    dm->QueueDelay(-4);
    EXPECT_EQ(dm->GetActionQueue().GetCount(), 0);
    dm->Show();
    dm->SetSpeed(0.0f);
    dm->QueueText("A");
    // The delay of 3 sits between two one-character texts at speed 0, so any wait seen comes from
    // the delay alone.
    dm->QueueDelay(3);
    dm->QueueText("B");
    std::vector<std::string> seen;
    for (int i = 0; i < 6; ++i) {
        Tick();
        seen.push_back(LineText(0));
    }
    // Tick 2 takes the delay action; three ticks wait; tick 6 shows "B".
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "A", "A", "A", "A", "AB"}));
}

// ---- the cursor ----

TEST_F(DialogueTest, AHundredAndFiftyCharactersWrapAtSeventySlots) {
    std::string text;
    // Cycling through a to z makes each position's character predictable, so a character that
    // lands in the wrong place shows up in the substrings compared below.
    for (int i = 0; i < 150; ++i) text += static_cast<char>('a' + i % 26);
    dm->Show();
    dm->QueueText(text);
    PlayAll();
    EXPECT_EQ(LineText(0), text.substr(0, 70));
    EXPECT_EQ(LineText(1), text.substr(70, 70));
    EXPECT_EQ(LineText(2), text.substr(140));
    EXPECT_EQ(dm->GetCursorLine(), 2);
    EXPECT_EQ(dm->GetCursorSlot(), 10);
}

TEST_F(DialogueTest, CursorPositionsAreCheckedAndNothingIsSilentlyDropped) {
    struct Case {
        int32_t line, slot;
        int32_t expectedLine, expectedSlot;
        const char* warning;
    };
    const Case cases[] = {
        {3, 40, 3, 40, ""},
        {-2, -7, 0, 0, ""},
        {10, 0, 10, 0, ""},
        {11, 5, 0, 5, "GUIDialogueManager::SetCursor:  Warning, pLine should not exceed 10\n"},
        {2, 81, 2, 0, "GUIDialogueManager::SetCursor:  Warning, pSlot should not exceed 80\n"},
        {2, 80, 2, 80, ""},
    };
    for (const Case& c : cases) {
        OutputCapture capture;
        dm->SetCursor(c.line, c.slot);
        EXPECT_EQ(dm->GetCursorLine(), c.expectedLine) << c.line << "," << c.slot;
        EXPECT_EQ(dm->GetCursorSlot(), c.expectedSlot) << c.line << "," << c.slot;
        EXPECT_EQ(capture.Stderr(), c.warning) << c.line << "," << c.slot;
    }

    // A cursor set past the wrap width takes one character, then wraps; one
    // past what the line holds wraps first.
    dm->Show();
    dm->QueueSetCursor(0, 75);
    dm->QueueText("AB");
    dm->QueueSetCursor(4, 79);
    dm->QueueText("C");
    PlayAll();
    // The raw line text is indexed here because the blank slots before 75 are part of it.
    EXPECT_EQ(dm->GetLine(0)->GetText()[75], 'A');
    EXPECT_EQ(LineText(1), "B");
    EXPECT_EQ(LineText(4), "");
    EXPECT_EQ(LineText(5), "C");
}

TEST_F(DialogueTest, RunningPastTheLastLineWarnsAndStartsAgainAtTheTop) {
    dm->Show();
    dm->QueueSetCursor(10, 68);
    dm->QueueText("xyz");
    OutputCapture capture;
    PlayAll();
    EXPECT_EQ(capture.Stderr(),
              "GUIDialogueManager::PerformQueueAction:  Warning, 10x68 is out of range!\n"
              "GUIDialogueManager::PerformQueueAction:  Warning, 10x69 is out of range!\n"
              "Warning:  Script AddText overruns line limit.  Please revise!\n");
    EXPECT_EQ(LineText(0), "z");
}

// ---- lines and responses ----

TEST_F(DialogueTest, ResponsesTakeTheCursorLineAndKeepTheirValues) {
    dm->Show();
    dm->QueueText("Pick one:");
    dm->QueueBreakLine();
    dm->QueueResponse("Yes", 4);
    dm->QueueResponse("Goodbye", -3);
    PlayAll();
    EXPECT_EQ(LineText(0), "Pick one:");
    EXPECT_EQ(dm->GetLine(1)->GetText(), "Yes");
    EXPECT_EQ(dm->GetLine(2)->GetText(), "Goodbye");
    const std::vector<int32_t> ids{dm->GetResponseId(0), dm->GetResponseId(1), dm->GetResponseId(2),
                                   dm->GetResponseId(9), dm->GetResponseId(10), dm->GetResponseId(-1)};
    EXPECT_EQ(ids, (std::vector<int32_t>{-1, 4, -3, -1, -1, -1}));
    EXPECT_EQ(dm->GetCursorLine(), 3);
}

TEST_F(DialogueTest, LineTextsAreCutAtSeventyNineCharactersAndBlankOnRequest) {
    const std::string longText(100, 'q');
    // Text is cut to 79 characters, the capacity of a line.
    dm->SetLineText(0, longText);
    EXPECT_EQ(dm->GetLine(0)->GetText(), std::string(79, 'q'));
    dm->SetLineResponse(1, longText + "tail", 2);
    EXPECT_EQ(dm->GetLine(1)->GetText(), std::string(79, 'q'));
    EXPECT_EQ(dm->GetResponseId(1), 2);
    // "~BLANK" fills the line with 79 blanks and also clears the line's response id back to -1.
    dm->SetLineText(1, "~BLANK");
    EXPECT_EQ(dm->GetLine(1)->GetText(), std::string(79, ' '));
    EXPECT_EQ(dm->GetResponseId(1), -1);
    // An index past the lines is ignored, and no line is added for it.
    dm->SetLineText(42, "nowhere");  // no such line: nothing
    EXPECT_EQ(dm->GetLineCount(), 10);

    // A queued response longer than a line is cut the same way.
    dm->Show();
    dm->QueueResponse(longText, 5);
    PlayAll();
    EXPECT_EQ(dm->GetLine(0)->GetText(), std::string(79, 'q'));
}

TEST_F(DialogueTest, ClearStartsAFreshPageWithNothingLeftOver) {
    dm->Show();
    // A speed of 2.6 makes a single tick leave both a pending delay and a pace remainder. The
    // assertions confirm that both are non-zero before Clear, so the checks after it show Clear
    // resetting them.
    dm->QueueSetSpeed(2.6f);
    dm->QueueText("Slow words");
    Tick();
    ASSERT_GT(dm->GetDelayCounter(), 0);
    ASSERT_GT(dm->GetPaceAccumulator(), 0.0f);
    // The click fast-forwards the text and turns on tick suppression. Clear must undo both, or the
    // next page would play instantly and silently.
    ASSERT_FALSE(Click(kTextX, RowY(0)));  // fast-forward
    ASSERT_TRUE(TickSuppressed());

    dm->Clear();
    EXPECT_EQ(dm->GetActionQueue().GetCount(), 0);
    EXPECT_EQ(dm->GetDelayCounter(), 0);
    EXPECT_EQ(dm->GetPaceAccumulator(), 0.0f);
    EXPECT_FALSE(dm->IsFastForward());
    EXPECT_FALSE(TickSuppressed());
    EXPECT_EQ(dm->GetCursorLine(), 0);
    EXPECT_EQ(dm->GetCursorSlot(), 0);
    // After Clear a line holds 79 blanks, not the single blank that a newly made window has.
    EXPECT_EQ(dm->GetLine(0)->GetText(), std::string(79, ' '));

    // The next page starts on the next tick, not after the old delay.
    dm->QueueText("N");
    // Because Clear zeroed the delay counter, "N" appears on the very first tick.
    Tick();
    EXPECT_EQ(LineText(0), "N");
}

// ---- clicks ----

TEST_F(DialogueTest, AClickWhileTextPlaysShowsThePageAtOnceWithoutTicks) {
    dm->Show();
    dm->QueueText("First part");
    dm->QueueDelay(40);
    dm->QueueText(" and the rest");
    Tick();
    Tick();
    // Two ticks at the default speed show two characters, "Fi".
    EXPECT_EQ(LineText(0), "Fi");
    // The recorded calls are cleared here so that only sounds after the click are counted.
    audio.ClearCalls();

    // The click returns false: it is not consumed, so it still passes on. It sets fast-forward,
    // and the next tick plays the rest of the queue, including the 40-tick delay, at once and with
    // no tick sounds.
    EXPECT_FALSE(Click(kTextX, RowY(2)));  // not taken: the world may see it
    EXPECT_TRUE(dm->IsFastForward());
    EXPECT_TRUE(TickSuppressed());
    EXPECT_FALSE(dm->IsPressed());
    Tick();
    EXPECT_EQ(LineText(0), "First part and the rest");
    EXPECT_EQ(dm->GetActionQueue().GetCount(), 0);
    EXPECT_EQ(TickSounds(), 0);
}

TEST_F(DialogueTest, ClicksOutsideTheTextAreaDoNothing) {
    dm->Show();
    dm->QueueText("Still going");
    // Each point misses the text area on one side: x 224 to the left, x 677 to the right, y + 12
    // above the first row, y + 205 below the last, and x 100 to the left on row 3.
    for (const auto& [x, y] : {std::pair{224, RowY(0)}, std::pair{677, RowY(0)}, std::pair{300, dm->GetY() + 12},
                               std::pair{300, dm->GetY() + 205}, std::pair{100, RowY(3)}}) {
        EXPECT_FALSE(Click(x, y)) << x << "," << y;
        EXPECT_FALSE(dm->IsFastForward()) << x << "," << y;
        EXPECT_FALSE(dm->IsPressed()) << x << "," << y;
    }
    // A press above the window is not the window's: the release is ignored.
    gm->SetMousePosition(300.0f, 100.0f);
    EXPECT_FALSE(gm->HandleInput(GUIEvent::MouseDown));
    gm->SetMousePosition(static_cast<float>(kTextX), static_cast<float>(RowY(0)));
    EXPECT_FALSE(gm->HandleInput(GUIEvent::MouseUp));
    EXPECT_FALSE(dm->IsFastForward());
}

TEST_F(DialogueTest, AGoodbyeResponseClosesTheWindowAndGivesInputBack) {
    dm->Show();
    dm->QueueText("Farewell?");
    dm->QueueBreakLine();
    dm->QueueResponse("Goodbye", GUIDialogueManager::kCloseResponse);
    PlayAll();
    // The text has fully played and the window still holds the input lock before any click.
    ASSERT_TRUE(g().player->HasInputLock("Dialogue"));

    EXPECT_FALSE(Click(kTextX, RowY(0)));  // a plain line: nothing
    EXPECT_EQ(dm->GetLastChatResponse(), -1);
    EXPECT_TRUE(dm->IsVisible());
    // y + 200 would be row 10, which does not exist, so the click misses every line.
    EXPECT_FALSE(Click(kTextX, dm->GetY() + 200));  // line 10 does not exist
    EXPECT_TRUE(dm->IsVisible());

    // A click on the close response is consumed. It hides the window, records -3 and releases the
    // input lock.
    EXPECT_TRUE(Click(kTextX, RowY(1)));
    EXPECT_FALSE(dm->IsVisible());
    EXPECT_FALSE(dm->IsPressed());
    EXPECT_EQ(dm->GetLastChatResponse(), -3);
    EXPECT_FALSE(g().player->HasInputLock("Dialogue"));
}

// ---- the conversation script ----

class DialogueScriptTest : public DialogueTest {
protected:
    // The character's script notes why it ran and queues a page of two
    // responses.
    void WriteCharacterScript() {
        // Each run of the script appends "script code:last response;" to Runs, so the sequence of
        // runs can be read back afterwards. The script then clears the dialogue, queues a page,
        // and shows the window.
        dir.Write("Talk.lua",
                  "Runs = (Runs or '') .. GetScriptCode() .. ':' .. GetLastChatResponse() .. ';'\n"
                  "ClearDialogue()\n"
                  "DM_AddText('Well?')\n"
                  "DM_BreakLine()\n"
                  "DM_AddResponse('Tell me more', 7)\n"
                  "DM_AddResponse('Bye', -3)\n"
                  "GUI_SetActiveObjectAndListFromBase('DialogueManager')\n"
                  "GUIG_Show()\n");
        // The path is stored where the tests read it back: OpenConversation receives it directly,
        // and the click test relies on it being set.
        dialoguetest::CharacterScriptPath() = Dir() + "Talk.lua";
    }
};

TEST_F(DialogueScriptTest, AConversationStartsWithMinusTwoAndAResponseRunsTheScriptAgain) {
    WriteCharacterScript();
    // The character must be set as the dialogue NPC before opening; without one, a response click
    // only warns, as the next test shows.
    g().entityManager->SetDialogueNPC(AddCharacter("Oswin"));
    dm->OpenConversation(dialoguetest::CharacterScriptPath());
    // The first run sees the code -100 and the response -2, yet once opening returns the window
    // reports -1.
    EXPECT_EQ(Text("Runs"), "-100:-2;");
    EXPECT_EQ(dm->GetLastChatResponse(), -1);
    EXPECT_TRUE(dm->IsVisible());
    PlayAll();

    // Row 1 is "Tell me more", because "Well?" sits on row 0 and the break moves the responses
    // down. Clicking it runs the script again with 7.
    EXPECT_TRUE(Click(kTextX, RowY(1)));
    EXPECT_EQ(Text("Runs"), "-100:-2;-100:7;");
    // The clicked value stays until the next conversation starts.
    EXPECT_EQ(dm->GetLastChatResponse(), 7);
    EXPECT_FALSE(dm->IsPressed());
}

TEST_F(DialogueScriptTest, AResponseWithoutACharacterOrItsScriptOnlyWarns) {
    dm->Show();
    dm->QueueResponse("Anything", 1);
    PlayAll();
    OutputCapture capture;
    // With no dialogue NPC set, the click is still consumed but only prints a warning.
    EXPECT_TRUE(Click(kTextX, RowY(0)));
    EXPECT_EQ(capture.Stderr(), "DialogueManager::SubUpdate:  Warning, Dialogue NPC wasn't set during response!\n");

    g().entityManager->SetDialogueNPC(AddCharacter("Mute"));
    OutputCapture second;
    EXPECT_TRUE(Click(kTextX, RowY(0)));
    EXPECT_EQ(second.Stderr(), "DialogueManager::SubUpdate:  Warning, Dialogue NPC has no dialogue path!\n");
    // The clicked value is recorded even though the script could not run.
    EXPECT_EQ(dm->GetLastChatResponse(), 1);
}

// ---- pictures ----

class DialoguePictureTest : public DialogueTest {
protected:
    // Registers a solid red 10×10 bubble, a dark blue 800×220 pane, two portrait holders, Face (20
    // wide, green) and Sky (40 wide, blue), and a bare bitmap, Plain, under the portrait path.
    void PrepareCatalogue() override {
        DataLibrary& library = *g().dataLibrary;
        auto bubble = BitmapWrapper::Create(10, 10, nullptr);
        bubble->Fill(255, 0, 0, 255);
        library.Register("Images", "GUI", "Bubbles", "ResponseBubble", std::move(bubble));
        auto pane = BitmapWrapper::Create(800, 220, nullptr);
        pane->Fill(0, 0, 90, 255);
        library.Register("Images", "GUI", "Chat", "ChatPane", std::move(pane));
        for (const auto& [name, r, gr, b] : {std::tuple{"Face", 0, 255, 0}, std::tuple{"Sky", 0, 0, 255}}) {
            auto holder = std::make_unique<PortraitHolder>();
            holder->image = BitmapWrapper::Create(name == std::string("Face") ? 20 : 40, 30, nullptr);
            holder->image->Fill(static_cast<unsigned char>(r), static_cast<unsigned char>(gr),
                                static_cast<unsigned char>(b), 255);
            library.Register("Images", "Portraits", "People", name, std::move(holder));
        }
        // A plain image where a portrait is expected.
        library.Register("Images", "Portraits", "People", "Plain", BitmapWrapper::Create(8, 8, nullptr));
    }

    std::unique_ptr<BitmapWrapper> DrawScreen() {
        // The screen is drawn at 800×600, so the window made for that size sits at the y that GetY
        // reports.
        auto screen = BitmapWrapper::Create(800, 600, nullptr);
        gm->Draw(screen.get());
        return screen;
    }
    static PortraitPath Path(const char* name) { return PortraitPath{{"Images", "Portraits", "People", name}}; }
};

TEST_F(DialoguePictureTest, AResponseLineShowsTheBubbleAndItsTextOneLineHeightRight) {
    dm->Show();
    dm->SetLineResponse(0, "MMMM", 1);
    auto screen = DrawScreen();
    // The first row starts 13 pixels below the window's top.
    const int top = dm->GetY() + 13;
    EXPECT_EQ(testsupport::PixelOf(*screen, 226, top + 2).r, 255);
    bool textBetween = false, textAfter = false;
    // Between the bubble and x 243 only the pane shows.
    for (int x = 236; x < 243; ++x)
        for (int y = top; y < top + 18; ++y) textBetween |= testsupport::PixelOf(*screen, x, y).r != 0;
    for (int x = 243; x < 270; ++x)
        for (int y = top; y < top + 18; ++y) textAfter |= testsupport::PixelOf(*screen, x, y).r > 100;
    EXPECT_FALSE(textBetween);
    EXPECT_TRUE(textAfter);
}

TEST_F(DialoguePictureTest, PortraitDrawsOverTheBackgroundAndOnlyPortraitEntriesCount) {
    dm->Show();
    dm->QueueSetBackground(Path("Sky"));
    dm->QueueSetPortrait(Path("Face"));
    PlayAll();
    ASSERT_NE(dm->GetPortrait(), nullptr);
    auto screen = DrawScreen();
    const int y = dm->GetY();
    // Face is 20 wide, so x 11 falls inside the portrait (green). Sky is 40 wide, so x 35 shows
    // the background beside the portrait (blue). The row just above the top shows the pane's blue
    // of 90.
    EXPECT_EQ(testsupport::PixelOf(*screen, 11, y + 13).g, 255);   // portrait
    EXPECT_EQ(testsupport::PixelOf(*screen, 35, y + 13).b, 255);   // background beside it
    EXPECT_EQ(testsupport::PixelOf(*screen, 10, y + 12).b, 90);    // the pane

    // Neither a path with a part left out nor a plain image changes anything.
    PortraitHolder* before = dm->GetPortrait();
    OutputCapture capture;
    // An empty name, an entry that is not a portrait holder, and a name that is not registered
    // each leave the current portrait unchanged.
    dm->QueueSetPortrait(PortraitPath{{"Images", "Portraits", "People", ""}});
    dm->QueueSetPortrait(Path("Plain"));
    dm->QueueSetPortrait(Path("Nobody"));
    PlayAll();
    EXPECT_EQ(dm->GetPortrait(), before);
    // A path with an empty middle part finds nothing, even though the other parts match Face.
    EXPECT_EQ(dm->FindPortrait(PortraitPath{{"Images", "", "People", "Face"}}), nullptr);
}

class DialogueWithoutFontTest : public DialogueTest {
protected:
    void SetUp() override {
        // The flag is set before the base SetUp is called, so the setup that follows runs without
        // a font.
        withFont = false;
        DialogueTest::SetUp();
    }
};

TEST_F(DialogueWithoutFontTest, TextIsSkippedWithOneLine) {
    dm->Show();
    dm->SetLineText(0, "Unseen");
    OutputCapture capture;
    auto screen = BitmapWrapper::Create(800, 600, nullptr);
    gm->Draw(screen.get());
    dm->SetLineText(0, "Still unseen");
    gm->Draw(screen.get());
    // Two draws with changed text produce a single warning line, so the missing font is reported
    // once, not on every draw.
    EXPECT_EQ(testsupport::Lines(capture.Stderr()),
              std::vector<std::string>{"GUIDialogueManager::Render:  Warning, no DialogueFont, text not drawn"});
}

}  // namespace
