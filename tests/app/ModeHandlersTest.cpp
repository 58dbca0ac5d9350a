/*
 * Tests the per-mode event handlers, the frame handlers, DispatchEvent and the main loop's
 * starting tick, with the engine's own queue and timer, or a queue fed by a user event source. The
 * fixture installs Record as the engine's tickObserver, so every step a tick runs is appended to
 * g_trace in order, and each test compares that trace with the expected step list. SetUp clears
 * the trace first, so a test sees only its own steps. The handlers share the fixture's LoopRecord:
 * event handlers set its redraw flag and frame handlers clear it when they draw.
 */
#include "core/Clock.h"
#include "app/Engine.h"
#include "app/ModeHandlers.h"
#include "resources/DisplayManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts one user event of the tests' own type in the queues the source feeds.
void EmitTestEvent(ALLEGRO_EVENT_SOURCE& source) {
    // Zero-initialised so every field other than the type is empty; the null destructor means
    // there is no user data to free.
    ALLEGRO_EVENT event{};
    // A user event type built from four characters, so no handler can take it for a tick or a
    // display close.
    event.user.type = ALLEGRO_GET_EVENT_TYPE('T', 'E', 'S', 'T');
    al_emit_user_event(&source, &event, nullptr);
}

// Shared by every test in the file; it holds the step names reported since the last SetUp.
std::vector<std::string> g_trace;
void Record(const char* step) { g_trace.emplace_back(step); }

class ModeHandlersTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Later fixtures create queues, timers and user sources, so Allegro has to be running.
        ASSERT_TRUE(testsupport::EnsureAllegro());
        g_trace.clear();
        g().tickObserver = Record;
    }
    // Built fresh for each test; OnlyTimerEventsTick relies on redraw starting false.
    LoopRecord loop;
};

TEST_F(ModeHandlersTest, WorldTickRunsItsFifteenStepsInOrder) {
    // One timer event is one world tick; its last step, Redraw, is what sets loop.redraw.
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
    // A title tick runs only the menu, input, sound and fade steps, and ends by clearing the
    // pause.
    TitleEventHandler(testsupport::MakeTimerEvent(), &loop);
    const std::vector<std::string> expected = {"KeyboardManager::UpdateActions", "GUIManager::HandleMenuKeys",
                                               "GUIManager::HandleInput",        "SoundManager::Update",
                                               "DisplayManager::UpdateFade",     "Redraw",
                                               "ClearPaused"};
    EXPECT_EQ(g_trace, expected);
    EXPECT_FALSE(g().paused);
}

TEST_F(ModeHandlersTest, TransitionTickUpdatesActionsTwice) {
    // Keyboard state is read before actions are updated, and actions are updated twice in the one
    // tick.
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
        // Each handler gets every listed non-timer, non-close type; none of them may record a step
        // or ask for a redraw.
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
        // Reset before each handler so that each one is checked on its own.
        g().quit = false;
        handler(testsupport::MakeEvent(ALLEGRO_EVENT_DISPLAY_CLOSE), &loop);
        EXPECT_TRUE(g().quit);
    }
}

TEST_F(ModeHandlersTest, NullLoopRecordDoesNothing) {
    for (EventHandler handler : {DefaultEventHandler, TitleEventHandler, TransitionEventHandler}) {
        // Even a display close does nothing without a loop record.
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
        // Registering the source is what lets Emit make an event wait in the queue.
        al_register_event_source(queue, &source);
    }
    void TearDown() override {
        al_destroy_event_queue(queue);
        al_destroy_user_event_source(&source);
        ModeHandlersTest::TearDown();
    }
    void Emit() { EmitTestEvent(source); }
    ALLEGRO_EVENT_QUEUE* queue = nullptr;
    ALLEGRO_EVENT_SOURCE source{};
};

TEST_F(FrameHandlerTest, DrawsOnlyWhenDueAndTheQueueIsEmpty) {
    for (FrameHandler handler : {DefaultFrameHandler, TitleFrameHandler, TransitionFrameHandler}) {
        loop.redraw = false;
        handler(queue, &loop);  // nothing due
        EXPECT_FALSE(loop.redraw);

        // A due draw with an event waiting keeps the flag set, so the draw happens on a later
        // pass.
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
    // Emitting before the handler leaves an event waiting, so the frame handler puts its draw off;
    // the flush makes each pass start with an empty queue. Trace: the first tick sets redraw, five
    // mouse passes and the second tick keep it pending, and only the last pass, with nothing
    // waiting, draws, so the count is 1.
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
    // A key-char event is not a tick, so only the handler installation is checked.
    g().currentEvent = testsupport::MakeEvent(ALLEGRO_EVENT_KEY_CHAR);
    DispatchEvent(g(), loop);
    EXPECT_EQ(g().eventHandler, &DefaultEventHandler);
    EXPECT_EQ(g().frameHandler, &DefaultFrameHandler);
}

TEST_F(ModeHandlersTest, DispatchMeasuresSpareTimeOnTimerEventsOnly) {
    // Sentinels: a non-timer event must leave tickTime at -1.
    loop.passStart = 0.0;
    loop.tickTime = -1.0;
    g().currentEvent = testsupport::MakeEvent(ALLEGRO_EVENT_MOUSE_AXES);
    DispatchEvent(g(), loop);
    EXPECT_EQ(loop.tickTime, -1.0);

    loop.passStart = MonotonicMilliseconds();
    g().currentEvent = testsupport::MakeTimerEvent();
    DispatchEvent(g(), loop);
    EXPECT_GE(loop.tickTime, loop.passStart);
    // Spare time must be positive and at most 0.01666 s, just under 1/60 of a second.
    EXPECT_LE(loop.spareTime, 0.01666);
    EXPECT_GT(loop.spareTime, 0.0);
}

TEST_F(ModeHandlersTest, DispatchRunsTheInstalledModeAndClearsATransitionRequest) {
    g().eventHandler = TitleEventHandler;
    g().frameHandler = TitleFrameHandler;
    g().paused = true;
    // Dispatch must clear the request even though the title tick itself ran.
    g().transitionRequested = true;
    g().currentEvent = testsupport::MakeTimerEvent();
    DispatchEvent(g(), loop);
    EXPECT_FALSE(g().paused);  // the title tick ran
    EXPECT_FALSE(g().transitionRequested);
}

// The main loop's first pass takes a tick at once: the first frame is drawn
// as soon as start-up is done, not one timer period later.
class StartingTickTest : public ModeHandlersTest {
protected:
    void SetUp() override {
        ModeHandlersTest::SetUp();
        // A long period: any tick seen within the test is the starting one.
        g().timer.reset(al_create_timer(30.0));
        g().eventQueue.reset(al_create_event_queue());
        ASSERT_TRUE(g().timer && g().eventQueue);
        // The timer and the user source feed the same engine queue, so Emit can place events ahead
        // of the timer's tick.
        al_register_event_source(g().eventQueue.get(), al_get_timer_event_source(g().timer.get()));
        al_init_user_event_source(&source);
        al_register_event_source(g().eventQueue.get(), &source);
        s_seen.clear();
    }
    void TearDown() override {
        g().eventQueue.reset();
        al_destroy_user_event_source(&source);
        ModeHandlersTest::TearDown();
    }
    void Emit() { EmitTestEvent(source); }
    // The title pair, watched: every event seen, and whether a frame was due
    // with nothing waiting; the loop stops once a tick was handled.
    static void Watch(ALLEGRO_EVENT event, LoopRecord* loop) {
        s_seen.push_back(event);
        TitleEventHandler(event, loop);
        // A static handler has no fixture, so it reaches quit through the engine singleton; the
        // loop stops after the first tick.
        if (event.type == ALLEGRO_EVENT_TIMER) EngineGlobals::Instance()->quit = true;
    }
    static void WatchFrame(ALLEGRO_EVENT_QUEUE* queue, LoopRecord* loop) {
        // Counts only frames due with nothing waiting, and clears the flag so each due frame is
        // counted once.
        if (loop->redraw && al_is_event_queue_empty(queue)) s_drawsDue++;
        loop->redraw = false;
    }
    ALLEGRO_EVENT_SOURCE source{};
    // Static because the handlers are installed as plain functions with no fixture pointer.
    static inline std::vector<ALLEGRO_EVENT> s_seen;
    static inline int s_drawsDue = 0;
};

TEST_F(StartingTickTest, IsATickOfTheGameTimerNumberedZero) {
    // An unstarted timer and an empty queue are the conditions in which a starting tick is made
    // up.
    ASSERT_TRUE(TakeStartingTick(g()));
    const ALLEGRO_EVENT& tick = g().currentEvent;
    EXPECT_EQ(tick.type, static_cast<unsigned>(ALLEGRO_EVENT_TIMER));
    EXPECT_EQ(tick.timer.source, g().timer.get());
    EXPECT_EQ(tick.timer.count, 0);
    EXPECT_NEAR(tick.timer.timestamp, al_get_time(), 1.0);
}

TEST_F(StartingTickTest, NoneWhileEventsWaitOrOnceTheTimerTicked) {
    Emit();
    EXPECT_FALSE(TakeStartingTick(g()));  // what came during start-up goes first
    al_flush_event_queue(g().eventQueue.get());
    // A count of 1 stands for the timer's own first tick having come already.
    al_set_timer_count(g().timer.get(), 1);
    EXPECT_FALSE(TakeStartingTick(g()));  // the timer's own tick came already
    g().timer.reset();
    EXPECT_FALSE(TakeStartingTick(g()));
}

TEST_F(StartingTickTest, TheLoopHandlesWaitingEventsThenTicksAndDrawsWithoutWaitingForTheTimer) {
    g().eventHandler = Watch;
    g().frameHandler = WatchFrame;
    s_drawsDue = 0;
    // Two events are queued before the timer starts. The loop handles both, then takes the
    // starting tick at once instead of waiting 30 s, so three events are seen in all.
    Emit();
    Emit();
    al_start_timer(g().timer.get());
    const double start = al_get_time();
    RunMainLoop(g(), loop);
    EXPECT_LT(al_get_time() - start, 10.0);  // far from the timer's 30 s
    ASSERT_EQ(s_seen.size(), 3u);
    EXPECT_NE(s_seen[0].type, static_cast<unsigned>(ALLEGRO_EVENT_TIMER));
    EXPECT_NE(s_seen[1].type, static_cast<unsigned>(ALLEGRO_EVENT_TIMER));
    EXPECT_EQ(s_seen[2].type, static_cast<unsigned>(ALLEGRO_EVENT_TIMER));
    // Exactly one title tick's steps: the starting tick was the only update.
    EXPECT_EQ(g_trace.size(), TitleTickSteps().size());  // one tick, one update
    EXPECT_EQ(s_drawsDue, 1);
}

}  // namespace
