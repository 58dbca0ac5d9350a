#include "core/Clock.h"
#include "app/Engine.h"
#include "app/ModeHandlers.h"
#include "resources/DisplayManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_trace;
void Record(const char* step) { g_trace.emplace_back(step); }

class ModeHandlersTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        g_trace.clear();
        SetTickObserver(Record);
    }
    void TearDown() override {
        SetTickObserver(nullptr);
        EngineTest::TearDown();
    }
    LoopRecord loop;
};

TEST_F(ModeHandlersTest, WorldTickRunsItsFifteenStepsInOrder) {
    DefaultEventHandler(testsupport::MakeTimerEvent(), &loop);
    const std::vector<std::string> expected = {
        "KeyboardManager::UpdateActions", "GUIManager::HandleMenuKeys", "KeyboardManager::UpdateKeys",
        "TimerManager::Update",           "BackgroundManager::Update",  "ShooterMinigameManager::Update",
        "PlayerTrobin::Update",           "EntityManager::Update",      "AIManager::Update",
        "GUIManager::HandleInput",        "ChatManager::Update",        "MapManager::HandleTransition",
        "SoundManager::Update",           "DisplayManager::UpdateFade", "Redraw"};
    EXPECT_EQ(g_trace, expected);
    EXPECT_TRUE(loop.redraw);
}

TEST_F(ModeHandlersTest, TitleTickHasNoWorldUpdatesAndClearsPause) {
    g().paused = true;
    TitleEventHandler(testsupport::MakeTimerEvent(), &loop);
    const std::vector<std::string> expected = {"KeyboardManager::UpdateActions", "GUIManager::HandleMenuKeys",
                                               "GUIManager::HandleInput",        "SoundManager::Update",
                                               "DisplayManager::UpdateFade",     "Redraw",
                                               "ClearPaused"};
    EXPECT_EQ(g_trace, expected);
    EXPECT_FALSE(g().paused);
}

TEST_F(ModeHandlersTest, TransitionTickUpdatesActionsTwice) {
    TransitionEventHandler(testsupport::MakeTimerEvent(), &loop);
    const std::vector<std::string> expected = {"ReadKeyboardState", "KeyboardManager::UpdateActions",
                                               "KeyboardManager::UpdateActions", "Transition::Update",
                                               "SoundManager::Update", "Redraw"};
    EXPECT_EQ(g_trace, expected);
}

TEST_F(ModeHandlersTest, OnlyTimerEventsTick) {
    const unsigned others[] = {ALLEGRO_EVENT_KEY_DOWN,         ALLEGRO_EVENT_KEY_UP,
                               ALLEGRO_EVENT_MOUSE_AXES,       ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY,
                               ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, ALLEGRO_EVENT_MOUSE_BUTTON_UP,
                               ALLEGRO_EVENT_KEY_CHAR,         ALLEGRO_EVENT_DISPLAY_RESIZE};
    for (EventHandler handler : {DefaultEventHandler, TitleEventHandler, TransitionEventHandler}) {
        for (unsigned type : others) handler(testsupport::MakeEvent(type), &loop);
    }
    EXPECT_TRUE(g_trace.empty());
    EXPECT_FALSE(loop.redraw);
    EXPECT_FALSE(g().quit);

    // A thousand ticks are a thousand single updates: no catch-up, no skips.
    for (int i = 0; i < 1000; ++i) DefaultEventHandler(testsupport::MakeTimerEvent(), &loop);
    EXPECT_EQ(g_trace.size(), 1000u * WorldTickSteps().size());
}

TEST_F(ModeHandlersTest, ClosingTheWindowQuitsInEveryMode) {
    for (EventHandler handler : {DefaultEventHandler, TitleEventHandler, TransitionEventHandler}) {
        g().quit = false;
        handler(testsupport::MakeEvent(ALLEGRO_EVENT_DISPLAY_CLOSE), &loop);
        EXPECT_TRUE(g().quit);
    }
}

TEST_F(ModeHandlersTest, NullLoopRecordDoesNothing) {
    for (EventHandler handler : {DefaultEventHandler, TitleEventHandler, TransitionEventHandler}) {
        handler(testsupport::MakeTimerEvent(), nullptr);
        handler(testsupport::MakeEvent(ALLEGRO_EVENT_DISPLAY_CLOSE), nullptr);
    }
    for (FrameHandler handler : {DefaultFrameHandler, TitleFrameHandler, TransitionFrameHandler}) {
        handler(nullptr, nullptr);
    }
    EXPECT_TRUE(g_trace.empty());
    EXPECT_FALSE(g().quit);
}

// A user event source lets the test fill the queue the frame handler looks at.
class FrameHandlerTest : public ModeHandlersTest {
protected:
    void SetUp() override {
        ModeHandlersTest::SetUp();
        queue = al_create_event_queue();
        ASSERT_NE(queue, nullptr);
        al_init_user_event_source(&source);
        al_register_event_source(queue, &source);
    }
    void TearDown() override {
        al_destroy_event_queue(queue);
        al_destroy_user_event_source(&source);
        ModeHandlersTest::TearDown();
    }
    void Emit() {
        ALLEGRO_EVENT event{};
        event.user.type = ALLEGRO_GET_EVENT_TYPE('T', 'E', 'S', 'T');
        al_emit_user_event(&source, &event, nullptr);
    }
    ALLEGRO_EVENT_QUEUE* queue = nullptr;
    ALLEGRO_EVENT_SOURCE source{};
};

TEST_F(FrameHandlerTest, DrawsOnlyWhenDueAndTheQueueIsEmpty) {
    for (FrameHandler handler : {DefaultFrameHandler, TitleFrameHandler, TransitionFrameHandler}) {
        loop.redraw = false;
        handler(queue, &loop);  // nothing due
        EXPECT_FALSE(loop.redraw);

        loop.redraw = true;
        Emit();
        handler(queue, &loop);  // an event waits: the draw is put off
        EXPECT_TRUE(loop.redraw);

        al_flush_event_queue(queue);
        handler(queue, &loop);  // the queue ran empty: now it draws
        EXPECT_FALSE(loop.redraw);
    }
}

TEST_F(FrameHandlerTest, BurstOfEventsGivesOneUpdatePerTickAndOneDraw) {
    // A burst of mouse motion between ticks: each pass runs the handler pair
    // the way the main loop does.
    int draws = 0;
    auto pass = [&](ALLEGRO_EVENT event, bool moreWaiting) {
        if (moreWaiting) Emit();
        DefaultEventHandler(event, &loop);
        const bool due = loop.redraw;
        DefaultFrameHandler(queue, &loop);
        if (due && !loop.redraw) ++draws;
        al_flush_event_queue(queue);
    };
    pass(testsupport::MakeTimerEvent(), true);
    for (int i = 0; i < 5; ++i) pass(testsupport::MakeMouseEvent(ALLEGRO_EVENT_MOUSE_AXES, i, i), true);
    pass(testsupport::MakeTimerEvent(), true);
    pass(testsupport::MakeMouseEvent(ALLEGRO_EVENT_MOUSE_AXES, 9, 9), false);
    EXPECT_EQ(g_trace.size(), 2 * WorldTickSteps().size());
    EXPECT_EQ(draws, 1);
}

TEST_F(ModeHandlersTest, DispatchInstallsWorldHandlersWhenNoneAreSet) {
    g().currentEvent = testsupport::MakeEvent(ALLEGRO_EVENT_KEY_CHAR);
    DispatchEvent(g(), loop);
    EXPECT_EQ(g().eventHandler, &DefaultEventHandler);
    EXPECT_EQ(g().frameHandler, &DefaultFrameHandler);
}

TEST_F(ModeHandlersTest, DispatchMeasuresSpareTimeOnTimerEventsOnly) {
    loop.passStart = 0.0;
    loop.tickTime = -1.0;
    g().currentEvent = testsupport::MakeEvent(ALLEGRO_EVENT_MOUSE_AXES);
    DispatchEvent(g(), loop);
    EXPECT_EQ(loop.tickTime, -1.0);

    loop.passStart = MonotonicMilliseconds();
    g().currentEvent = testsupport::MakeTimerEvent();
    DispatchEvent(g(), loop);
    EXPECT_GE(loop.tickTime, loop.passStart);
    EXPECT_LE(loop.spareTime, 0.01666);
    EXPECT_GT(loop.spareTime, 0.0);
}

TEST_F(ModeHandlersTest, DispatchRunsTheInstalledModeAndClearsATransitionRequest) {
    g().eventHandler = TitleEventHandler;
    g().frameHandler = TitleFrameHandler;
    g().paused = true;
    g().transitionRequested = true;
    g().currentEvent = testsupport::MakeTimerEvent();
    DispatchEvent(g(), loop);
    EXPECT_FALSE(g().paused);  // the title tick ran
    EXPECT_FALSE(g().transitionRequested);
}

}  // namespace
