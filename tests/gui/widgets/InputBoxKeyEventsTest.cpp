// Key events from the window reach the focused input box through the mode
// handlers in the order a real keyboard sends them.

#include "app/ModeHandlers.h"
#include "gui/widgets/GUITextLine.h"
#include "gui/widgets/GUIWindow.h"
#include "core/KeyboardTestSupport.h"

#include "gui/GUITestSupport.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

class InputBoxKeyEventsTest : public guitest::GUITest {
protected:
    void SetUp() override {
        GUITest::SetUp();
        gm->ResetActiveList();
        GUIBaseObject* window = gm->AddObject("W", std::make_unique<GUIWindow>(g()));
        window->SetDimensions(0, 0, 400, 100);
        box = new GUIInputTextBox(g());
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

// Events as the platform delivers them, each with its time in seconds: 'D'
// down, 'U' up, 'C' a character, 'R' a repeated character.
struct TimedKey {
    char kind;
    int code;
    double time;
};

struct Burst {
    const char* name;
    const char* typed;
    std::vector<TimedKey> keys;
};

void PrintTo(const Burst& burst, std::ostream* out) { *out << burst.name; }

class TypingBurstTest : public InputBoxKeyEventsTest, public ::testing::WithParamInterface<Burst> {};

TEST_P(TypingBurstTest, EveryPressTypesOnceInOrder) {
    loop.keyboardState = keyboardtest::StateWith({});
    for (const TimedKey& key : GetParam().keys) {
        const unsigned type = key.kind == 'D'   ? ALLEGRO_EVENT_KEY_DOWN
                              : key.kind == 'U' ? ALLEGRO_EVENT_KEY_UP
                                                : ALLEGRO_EVENT_KEY_CHAR;
        ALLEGRO_EVENT event = testsupport::MakeKeyEvent(type, key.code);
        event.any.timestamp = key.time;
        event.keyboard.repeat = key.kind == 'R';
        handler(event, &loop);
    }
    EXPECT_EQ(box->GetBuffer(), GetParam().typed);
}

constexpr int kA = ALLEGRO_KEY_A, kB = ALLEGRO_KEY_B, kE = ALLEGRO_KEY_E, kR = ALLEGRO_KEY_R;
constexpr int kL = ALLEGRO_KEY_L, kShift = ALLEGRO_KEY_LSHIFT, k1 = ALLEGRO_KEY_1, k2 = ALLEGRO_KEY_2;

INSTANTIATE_TEST_SUITE_P(
    Bursts, TypingBurstTest,
    ::testing::Values(
        // Two keys down within one tick, released in the other order.
        Burst{"TwoKeysInOneTick", "ab", {{'D', kA, 1.0}, {'D', kB, 1.001}, {'U', kA, 1.002}, {'U', kB, 1.003}}},
        // Shifted symbols typed fast, the shift held across both.
        Burst{"ShiftedSymbols",
              "!@",
              {{'D', kShift, 1.0}, {'D', k1, 1.001}, {'U', k1, 1.002}, {'D', k2, 1.003}, {'U', k2, 1.004},
               {'U', kShift, 1.005}}},
        // The release of the first e never arrives: the platform merged it.
        Burst{"LostRelease",
              "ere",
              {{'D', kE, 1.0}, {'D', kR, 1.001}, {'U', kR, 1.002}, {'D', kE, 1.003}, {'U', kE, 1.004}}},
        // A letter typed twice within a few milliseconds comes as one press
        // and a repeated character.
        Burst{"DoubleLetter", "ll", {{'D', kL, 1.0}, {'C', kL, 1.0}, {'R', kL, 1.002}, {'U', kL, 1.003}}},
        // A held key's own repeat from the system types nothing more: the
        // game repeats held keys itself, on its ticks.
        Burst{"HeldKey",
              "l",
              {{'D', kL, 1.0}, {'C', kL, 1.0}, {'R', kL, 1.5}, {'R', kL, 1.54}, {'R', kL, 1.58}, {'U', kL, 1.6}}}),
    [](const ::testing::TestParamInfo<Burst>& burst) { return std::string(burst.param.name); });

TEST_F(InputBoxKeyEventsTest, LosingTheKeyboardReleasesEveryKey) {
    handler(testsupport::MakeKeyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_LSHIFT), &loop);
    ASSERT_TRUE(g().keyboardManager->IsShiftDown());
    handler(testsupport::MakeEvent(ALLEGRO_EVENT_DISPLAY_SWITCH_OUT), &loop);
    EXPECT_FALSE(g().keyboardManager->IsShiftDown());
}

}  // namespace
