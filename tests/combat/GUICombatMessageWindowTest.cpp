// The combat message window: how it plays its action queue tick by tick
// (the waits for ticks, for a key and for the animations), its lines, and
// how it draws them.

#include "combat/CombatTestSupport.h"
#include "combat/GUICombatMessageWindow.h"
#include "gui/GUITestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using combattest::CombatTest;
using testsupport::PixelOf;

// Each test builds a GUI world, files a 14-point font as DialogueFont in the data library and
// makes an 800×136 window. Actions go into the window's queue and run only when HandleInput
// receives Tick events after Start. Key and mouse events go through the same HandleInput. The
// window is destroyed in TearDown before the base class tears the world down. Lines are kept with
// the newest first, so front() is the line currently being written.
class MessageWindowTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        guitest::PrepareAllegro();
        guitest::BuildGUIWorld(g());
        DataLibrary& library = *g().dataLibrary;
        library.AddHeading("Fonts", "General", "Dialogue");
        // Filed under the path the window's constructor looks up; the last test removes the
        // library to cover the case where the font is missing.
        library.Register("Fonts", "General", "Dialogue", "DialogueFont",
                         AllegroFontPtr(al_load_ttf_font(guitest::kFontFile, 14, 0)));
        window = std::make_unique<GUICombatMessageWindow>(g());
        window->SetDimensions(0, 0, 800, 136);
    }
    void TearDown() override {
        window.reset();
        CombatTest::TearDown();
    }

    GUICMWActionQueue& Queue() { return window->GetQueue(); }
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) window->HandleInput(GUIEvent::Tick, 0, 0);
    }
    void Event(int event) { window->HandleInput(event, 0, 0); }
    // After Reset the deque holds a single empty line, so front() is valid before anything is
    // printed.
    const std::string& Newest() { return window->GetLines().front(); }

    std::unique_ptr<GUICombatMessageWindow> window;
};

TEST_F(MessageWindowTest, AWindowThatIsNotBusyTakesNoAction) {
    Queue().PushText("Hello");
    // The single PushText left five blocks in the queue, and ticks before Start consumed none of
    // them.
    Tick(5);
    EXPECT_EQ(Newest(), "");
    EXPECT_EQ(Queue().GetCount(), 5);
    window->Start();
    Tick();
    EXPECT_EQ(Newest(), "Hello") << "a text shows whole in one tick";
    EXPECT_TRUE(window->IsFinished()) << "the queue ran empty while busy";
    EXPECT_TRUE(window->IsBusy());
}

TEST_F(MessageWindowTest, CodeWaitRunsTheNextBlockOnTheTickAfterItsCount) {
    // For a wait of 3: tick 1 plays the wait, ticks 2–4 show nothing and tick 5 prints x. A wait
    // of 0 prints on tick 2.
    for (const int ticks : {0, 1, 3, 16}) {
        // Reset clears the queue, the lines and the busy state between cases.
        window->Reset();
        Queue().Push(kCmwWait, ticks);
        Queue().PushText("x");
        window->Start();
        Tick();  // plays the wait
        for (int i = 1; i <= ticks; ++i) {
            Tick();
            EXPECT_EQ(Newest(), "") << ticks << " ticks, tick " << i;
        }
        Tick();
        EXPECT_EQ(Newest(), "x") << "on tick " << ticks + 1 << " after the wait of " << ticks;
    }
}

TEST_F(MessageWindowTest, ATextANewLineAPauseAndASecondText) {
    Queue().PushText("First");
    Queue().Push(kCmwNewLine);
    Queue().Push(kCmwWait, 16);
    Queue().PushText("Second");
    window->Start();
    Tick();
    // The newline pushes an empty line to the front, and the wait then ends the tick. Ticks 2–17
    // hold, and Second appears on tick 18.
    EXPECT_EQ(window->GetLines(), (std::deque<std::string>{"", "First"}));
    Tick(16);
    EXPECT_EQ(Newest(), "");
    Tick();
    EXPECT_EQ(window->GetLines(), (std::deque<std::string>{"Second", "First"}));
}

TEST_F(MessageWindowTest, AnUnknownTargetIdIsReportedAndTheQueueGoesOn) {
    Character& member = Add("Kestivan");
    member.SetCombatId(0);
    // Copies the real stats into the displayed ones, so the displayed HP starts from the real HP.
    member.SyncDisplayedValues();
    // No character has combat id 7, so this block warns and is skipped; the next block targets the
    // member with id 0.
    Queue().Push(kCmwLowerDisplayedHP, 7, 10);
    Queue().Push(kCmwLowerDisplayedHP, 0, 25);
    Queue().PushText("on");
    window->Start();
    testsupport::OutputCapture capture;
    // All three blocks run in this one tick, because none of them ends it.
    Tick();
    EXPECT_EQ(capture.Stderr(), "GUICMWActionQueue: Warning, Target ID 7 not found\n");
    EXPECT_EQ(member.GetStat(Character::kDisplayedHP), 35) << "60 shown, 25 taken off the display";
    EXPECT_EQ(member.GetStat(Character::kHP), 60) << "only the shown value changes";
    EXPECT_EQ(Newest(), "on");
}

// The wait for a key ends on a press followed by a release, of a key or of
// a mouse button, and only then.
TEST_F(MessageWindowTest, AWaitForAKeyNeedsAFullPressAndRelease) {
    struct Case {
        const char* name;
        std::vector<int> events;
        bool ends;
    };
    // The press and the release may each come from a key or a mouse button, but the press has to
    // come first.
    const std::vector<Case> cases = {
        {"key down and up", {GUIEvent::KeyDown, GUIEvent::KeyUp}, true},
        {"button down and up", {GUIEvent::MouseDown, GUIEvent::MouseUp}, true},
        {"button down, key up", {GUIEvent::MouseDown, GUIEvent::KeyUp}, true},
        {"a release alone", {GUIEvent::KeyUp}, false},
        {"a press alone", {GUIEvent::KeyDown}, false},
        {"a release before the press", {GUIEvent::MouseUp, GUIEvent::MouseDown}, false},
    };
    for (const Case& c : cases) {
        window->Reset();
        Queue().Push(kCmwWaitForKey);
        Queue().PushText("done");
        window->Start();
        Tick();
        ASSERT_TRUE(window->IsWaitingForKey()) << c.name;
        // Events arrive between the tick that began the wait and the tick that checks it.
        for (const int event : c.events) Event(event);
        Tick();
        EXPECT_EQ(Newest() == "done", c.ends) << c.name;
    }
}

TEST_F(MessageWindowTest, APressBeforeTheWaitDoesNotCount) {
    Event(GUIEvent::KeyDown);
    Queue().Push(kCmwWaitForKey);
    Queue().PushText("done");
    window->Start();
    Tick();
    Event(GUIEvent::KeyUp);
    Tick();
    EXPECT_EQ(Newest(), "") << "the press came before the window waited";
}

TEST_F(MessageWindowTest, AWaitForAnimationsHoldsWhileTheCounterIsAboveZero) {
    Queue().Push(kCmwWaitForAnimations);
    Queue().PushText("after");
    window->Start();
    Tick();
    ASSERT_TRUE(window->IsWaitingForAnimations());
    // The window's own counter. The same reference is still used after the Reset below, and the
    // window reads it there too.
    int32_t& counter = *window->GetAnimationCounter();
    counter = 2;  // two animations counted themselves in
    // While the counter is 2, the wait holds through all three ticks.
    Tick(3);
    EXPECT_EQ(Newest(), "");
    counter = 0;
    Tick();
    EXPECT_EQ(Newest(), "after");
    EXPECT_FALSE(window->IsWaitingForAnimations());

    // A counter below zero (more ends than starts) counts as done and is
    // put back at zero.
    window->Reset();
    Queue().Push(kCmwWaitForAnimations);
    Queue().PushText("again");
    window->Start();
    Tick();
    counter = -3;
    Tick();
    EXPECT_EQ(Newest(), "again");
    EXPECT_EQ(counter, 0);
}

TEST_F(MessageWindowTest, EightyCharactersFillALine) {
    // 81 characters: the first 80 fill the older line, and the 81st starts a new line at the
    // front.
    const std::string full(80, 'a');
    Queue().PushText(full + "b");
    window->Start();
    Tick();
    EXPECT_EQ(window->GetLines(), (std::deque<std::string>{"b", full}));
    EXPECT_EQ(window->GetLines().back().size(), 80u);
}

TEST_F(MessageWindowTest, OnlyTheNewestSevenLinesAreKept) {
    // Ten texts, each followed by a newline, make eleven lines. Only seven survive: the empty
    // current line and texts 9 down to 4.
    for (int i = 0; i < 10; ++i) {
        Queue().PushText(std::to_string(i));
        Queue().Push(kCmwNewLine);
    }
    window->Start();
    Tick();
    EXPECT_EQ(window->GetLines(), (std::deque<std::string>{"", "9", "8", "7", "6", "5", "4"}));
}

TEST_F(MessageWindowTest, ClearingEndsEveryWait) {
    Queue().Push(kCmwWaitForKey);
    Queue().PushText("left over");
    window->Start();
    Tick();
    // Reset during a key wait drops the rest of the queue, including the text that was still
    // waiting to run.
    window->Reset();
    EXPECT_FALSE(window->IsBusy());
    EXPECT_FALSE(window->IsWaitingForKey());
    EXPECT_EQ(Queue().GetCount(), 0);
    EXPECT_EQ(window->GetLines(), (std::deque<std::string>{""}));
}

TEST_F(MessageWindowTest, CommonCodesPlayInTheSameQueue) {
    Queue().Push(kBlockPause);
    Queue().PushText("x");
    window->Start();
    Tick();
    EXPECT_EQ(Newest(), "") << "code 0 ends the tick";
    Tick();
    EXPECT_EQ(Newest(), "x");
}

TEST_F(MessageWindowTest, TheNewestLineIsDrawnAtTheBottomInGold) {
    Queue().PushText("Older");
    Queue().Push(kCmwNewLine);
    Queue().PushText("Newest");
    window->Start();
    Tick();
    auto target = BitmapWrapper::Create(800, 136, nullptr);
    target->ClearToTransparent();
    window->Draw(target.get());
    // Lines are 16 pixels tall counting up from the bottom of the 136-pixel window: the newest
    // fills rows 112–127 and the one before fills rows 96–111. Gold means strong red, some green
    // and little blue anywhere in x 16–79.
    const auto goldIn = [&](int top) {
        for (int y = top; y < top + 16; ++y)
            for (int x = 16; x < 80; ++x) {
                const testsupport::Rgba p = PixelOf(*target, x, y);
                if (p.r > 150 && p.g > 100 && p.b < 80) return true;
            }
        return false;
    };
    EXPECT_TRUE(goldIn(112)) << "the newest line";
    EXPECT_TRUE(goldIn(96)) << "the line before it";
    EXPECT_FALSE(goldIn(80));
    // A point to the right of any text.
    const testsupport::Rgba corner = PixelOf(*target, 700, 10);
    EXPECT_EQ(corner.a, 255) << "the window is opaque black";
    EXPECT_EQ(corner.r, 0);
}

TEST_F(MessageWindowTest, WithoutTheDialogueFontTheWindowIsMadeAndShowsNoText) {
    // Without the library the font lookup fails in the constructor.
    g().dataLibrary = nullptr;
    testsupport::OutputCapture capture;
    GUICombatMessageWindow bare(g());
    EXPECT_EQ(capture.Stderr(), "Error:  Could not locate DialogueFont!!!\n");
    bare.SetDimensions(0, 0, 200, 136);
    bare.GetQueue().PushText("unseen");
    bare.Start();
    bare.HandleInput(GUIEvent::Tick, 0, 0);
    // Lines still fill without the font; only the drawing leaves the text out.
    EXPECT_EQ(bare.GetLines().front(), "unseen");
    auto target = BitmapWrapper::Create(200, 136, nullptr);
    bare.Draw(target.get());
    // Row 120 crosses the newest line's band.
    for (int x = 0; x < 200; x += 3) {
        EXPECT_EQ(PixelOf(*target, x, 120).r, 0) << x;
    }
}

}  // namespace
