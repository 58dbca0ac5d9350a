// Key events from the window reach the focused input box through the mode
// handlers in the order a real keyboard sends them.

#include "app/ModeHandlers.h"
#include "gui/widgets/GUITextLine.h"
#include "gui/widgets/GUIWindow.h"
#include "core/KeyboardTestSupport.h"

#include "gui/GUITestSupport.h"

namespace {

class InputBoxKeyEventsTest : public guitest::GUITest {
protected:
    void SetUp() override {
        GUITest::SetUp();
        gm->ResetActiveList();
        GUIBaseObject* window = gm->AddObject("W", std::make_unique<GUIWindow>());
        window->SetDimensions(0, 0, 400, 100);
        box = new GUIInputTextBox;
        window->RegisterObject("Box", box);
        box->SetDimensions(10, 10, 300, 21);
        gm->SetMousePosition(20.0f, 20.0f);
        gm->HandleInput(GUIEvent::MouseDown);
        gm->HandleInput(GUIEvent::MouseUp);
    }

    // One key event with the keyboard state as it is after the event.
    void Key(unsigned type, int code, std::initializer_list<int> downAfter) {
        loop.keyboardState = keyboardtest::StateWith(downAfter);
        handler(testsupport::MakeKeyEvent(type, code), &loop);
    }
    void Tick() { handler(testsupport::MakeTimerEvent(), &loop); }

    // The order a typing tool sends for "aD": shift comes up before the d.
    void TypeAD() {
        Key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_A, {ALLEGRO_KEY_A});
        Key(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_A, {});
        Tick();
        Key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_LSHIFT, {ALLEGRO_KEY_LSHIFT});
        Key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_D, {ALLEGRO_KEY_LSHIFT, ALLEGRO_KEY_D});
        Key(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_LSHIFT, {ALLEGRO_KEY_D});
        Key(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_D, {});
        for (int i = 0; i < 5; ++i) Tick();
    }

    EventHandler handler = TitleEventHandler;
    LoopRecord loop;
    GUIInputTextBox* box = nullptr;
};

TEST_F(InputBoxKeyEventsTest, ShiftReleasedBeforeTheLetterTypesOneCapitalOnTheTitle) {
    handler = TitleEventHandler;
    TypeAD();
    EXPECT_EQ(box->GetBuffer(), "aD");
}

TEST_F(InputBoxKeyEventsTest, ShiftReleasedBeforeTheLetterTypesOneCapitalInTheWorld) {
    handler = DefaultEventHandler;
    TypeAD();
    EXPECT_EQ(box->GetBuffer(), "aD");
}

// The keyboard state is read when an event is handled, so a burst of events
// sees keys that went down later: the shift's event already finds the d down.
TEST_F(InputBoxKeyEventsTest, LateHandledBurstTypesEachKeyOnce) {
    Key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_LSHIFT, {ALLEGRO_KEY_LSHIFT, ALLEGRO_KEY_D});
    Key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_D, {ALLEGRO_KEY_LSHIFT, ALLEGRO_KEY_D});
    Key(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_LSHIFT, {ALLEGRO_KEY_D});
    Key(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_D, {});
    Tick();
    EXPECT_EQ(box->GetBuffer(), "D");
}

TEST_F(InputBoxKeyEventsTest, ModifierPressedWhileALetterIsHeldTypesNothing) {
    Key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_A, {ALLEGRO_KEY_A});
    Key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_LSHIFT, {ALLEGRO_KEY_A, ALLEGRO_KEY_LSHIFT});
    Key(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_LSHIFT, {ALLEGRO_KEY_A});
    Key(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_A, {});
    EXPECT_EQ(box->GetBuffer(), "a");
}

// The handlers keep the keyboard state from the events themselves, so keys
// whose events are handled after they were already released still type.
TEST_F(InputBoxKeyEventsTest, KeyEventsAloneKeepTheKeyboardStateInStep) {
    const std::pair<unsigned, int> events[] = {
        {ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_A},      {ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_A},
        {ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_LSHIFT}, {ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_D},
        {ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_LSHIFT},   {ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_D},
        {ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_A},      {ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_A},
    };
    loop.keyboardState = keyboardtest::StateWith({});
    for (const auto& [type, code] : events) handler(testsupport::MakeKeyEvent(type, code), &loop);
    EXPECT_EQ(box->GetBuffer(), "aDa");
    EXPECT_FALSE(g().keyboardManager->IsShiftDown());
}

TEST_F(InputBoxKeyEventsTest, LosingTheKeyboardReleasesEveryKey) {
    handler(testsupport::MakeKeyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_LSHIFT), &loop);
    ASSERT_TRUE(g().keyboardManager->IsShiftDown());
    handler(testsupport::MakeEvent(ALLEGRO_EVENT_DISPLAY_SWITCH_OUT), &loop);
    EXPECT_FALSE(g().keyboardManager->IsShiftDown());
}

}  // namespace
