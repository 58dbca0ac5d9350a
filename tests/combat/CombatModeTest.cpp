// The combat mode's handler pair: what a timer tick runs and in which order,
// where keys and the mouse go, and when a frame is drawn.

#include "combat/BattleTestSupport.h"
#include "combat/CombatMode.h"
#include "world/Transition.h"

#include <gtest/gtest.h>

namespace {

using testsupport::MakeEvent;
using testsupport::MakeKeyEvent;
using testsupport::MakeMouseEvent;
using testsupport::MakeTimerEvent;

class CombatModeTest : public combattest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        Add("Marzipel");
        Kind("Wisp", {1, 1, 1, 0, 1, 4});
        manager->InitiateCombat();
    }
    void Handle(const ALLEGRO_EVENT& event) { CombatMode::HandleEvent(g(), event, &loop); }
    LoopRecord loop;
};

// The GUI tick plays the report before the battle steps: the tick that
// plays the result also takes the battle back to the world.
TEST_F(CombatModeTest, ATimerTickPlaysTheReportBeforeTheBattleSteps) {
    GUICombatMessageWindow& window = *manager->GetMessageWindow();
    window.Show();
    window.GetQueue().Push(kCmwSetResult, 1);
    window.Start();
    Handle(MakeTimerEvent());
    EXPECT_EQ(manager->GetResult(), 1);
    EXPECT_TRUE(g().transitionRequested) << "the same tick asked for the world";
    EXPECT_TRUE(loop.redraw);
}

TEST_F(CombatModeTest, KeysAndButtonsReachTheBattleScreen) {
    // The mouse: a click on Attack through the events.
    float x = 0.0f;
    float y = 0.0f;
    combattest::MiddleOf(*CommandButton(Character::kCommandAttack), x, y);
    Handle(MakeMouseEvent(ALLEGRO_EVENT_MOUSE_AXES, static_cast<int>(x), static_cast<int>(y)));
    EXPECT_EQ(gm->GetMouseX(), x);
    Handle(MakeMouseEvent(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, static_cast<int>(x), static_cast<int>(y)));
    Handle(MakeMouseEvent(ALLEGRO_EVENT_MOUSE_BUTTON_UP, static_cast<int>(x), static_cast<int>(y)));
    EXPECT_EQ(manager->GetOrderedCommand(), Character::kCommandAttack);
    EXPECT_TRUE(manager->GetTargetWindow()->IsVisible());

    // A key: the end of a wait for a key.
    GUICombatMessageWindow& window = *manager->GetMessageWindow();
    window.Show();
    window.GetQueue().Push(kCmwWaitForKey);
    window.Start();
    Handle(MakeTimerEvent());
    ASSERT_TRUE(window.IsWaitingForKey());
    Handle(MakeKeyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_SPACE));
    EXPECT_TRUE(IsKeyDown(loop.keyboardState, ALLEGRO_KEY_SPACE));
    Handle(MakeKeyEvent(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_SPACE));
    EXPECT_FALSE(window.IsWaitingForKey());

    Handle(MakeEvent(ALLEGRO_EVENT_DISPLAY_CLOSE));
    EXPECT_TRUE(g().quit);
    CombatMode::HandleEvent(g(), MakeTimerEvent(), nullptr);  // nothing without a loop record
}

TEST_F(CombatModeTest, AFrameIsDrawnOnlyWhenDueAndNoEventWaits) {
    ALLEGRO_EVENT_QUEUE* queue = al_create_event_queue();
    ALLEGRO_EVENT_SOURCE source;
    al_init_user_event_source(&source);
    al_register_event_source(queue, &source);

    loop.redraw = true;
    ALLEGRO_EVENT waiting{};
    waiting.user.type = ALLEGRO_GET_EVENT_TYPE('T', 'e', 's', 't');
    al_emit_user_event(&source, &waiting, nullptr);
    CombatMode::HandleRedraw(g(), queue, &loop);
    EXPECT_TRUE(loop.redraw) << "an event waits: the draw is put off";
    al_flush_event_queue(queue);
    CombatMode::HandleRedraw(g(), queue, &loop);
    EXPECT_FALSE(loop.redraw);
    CombatMode::HandleRedraw(g(), queue, nullptr);

    al_destroy_event_queue(queue);
    al_destroy_user_event_source(&source);
}

}  // namespace
