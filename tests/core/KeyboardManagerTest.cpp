/*
 * Drives KeyboardManager with synthetic Allegro keyboard states from the test-support helpers and
 * checks the flags on its key records. Named keys and actions sit in two tables that advance
 * separately. UpdateKeys moves the named keys, along with shift, control, caps lock and the
 * last-key listener, while UpdateActions moves only the actions. Most tests record on which
 * 1-based update each flag showed, so the expected vectors are update counts. Each case builds a
 * fresh manager, so countdowns and toggles never carry over between cases.
 */
#include "core/KeyboardManager.h"
#include "core/KeyboardTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using keyboardtest::SetKey;
using keyboardtest::StateWith;

namespace {

// Which flags a record showed on each update, 1-based.
struct Trace {
    // Each vector lists update numbers in ascending order; notHeld gathers the updates on which
    // held was false, which is wider than released.
    std::vector<int> pressed, repeat, released, notHeld;
};

// Holds `code` down for `downUpdates` key-table updates, then lets it go for
// `upUpdates` more, recording the flags of the named key.
Trace HoldKey(KeyboardManager& km, const std::string& name, int code, int downUpdates, int upUpdates) {
    Trace trace;
    // The same down state is reused on every held update, so any change in the flags comes from
    // the manager's own counters and not from the input.
    const ALLEGRO_KEYBOARD_STATE down = StateWith({code});
    const ALLEGRO_KEYBOARD_STATE up{};
    // The name must exist in the key table, since the pointer is read after every update without a
    // null check.
    KeyRecord* record = km.FindKey(name);
    for (int n = 1; n <= downUpdates + upUpdates; ++n) {
        // Updates 1 to downUpdates see the key down and the rest see an empty state; with 60 and
        // 2, updates 61 and 62 form the up phase.
        km.UpdateKeys(n <= downUpdates ? down : up);
        if (record->pressed) trace.pressed.push_back(n);
        if (record->repeat) trace.repeat.push_back(n);
        if (record->released) trace.released.push_back(n);
        if (!record->held) trace.notHeld.push_back(n);
    }
    return trace;
}

using Ints = std::vector<int>;

// Held for 60 updates, the key presses on update 1 and first repeats on update 30, then every 15
// updates at 45 and 60. Released shows on 61 only, while not-held covers both 61 and 62.
TEST(KeyboardManagerTest, HeldLetterPressesOnceThenRepeatsAfterDelayThenEveryFifteen) {
    KeyboardManager km;
    const Trace t = HoldKey(km, "A", ALLEGRO_KEY_A, 60, 2);
    EXPECT_EQ(t.pressed, Ints({1}));
    EXPECT_EQ(t.repeat, Ints({30, 45, 60}));
    EXPECT_EQ(t.released, Ints({61}));
    EXPECT_EQ(t.notHeld, Ints({61, 62}));
}

// Each key is held for 100 updates, well past the first repeat at update 30, so a typing key must
// show some repeat and the others none; every key still presses exactly once, on update 1.
TEST(KeyboardManagerTest, OnlyTypingKeysRepeat) {
    struct Case {
        const char* name;
        int code;
        bool repeats;
    };
    const Case cases[] = {
        {"ENTER", ALLEGRO_KEY_ENTER, false},   {"TAB", ALLEGRO_KEY_TAB, false},
        {"ARROW_UP", ALLEGRO_KEY_UP, false},   {"LSHIFT", ALLEGRO_KEY_LSHIFT, false},
        {"PAD7", ALLEGRO_KEY_PAD_7, true},     {"BACKSPACE", ALLEGRO_KEY_BACKSPACE, true},
        {"SPACE", ALLEGRO_KEY_SPACE, true},    {"SLASH", ALLEGRO_KEY_SLASH, true},
        {"BACKSLASH", ALLEGRO_KEY_BACKSLASH, true}, {"DELETE", ALLEGRO_KEY_DELETE, false},
    };
    // A fresh manager per case keeps one key's countdown out of the next case.
    for (const Case& c : cases) {
        KeyboardManager km;
        const Trace t = HoldKey(km, c.name, c.code, 100, 0);
        EXPECT_EQ(t.pressed, Ints({1})) << c.name;
        EXPECT_EQ(!t.repeat.empty(), c.repeats) << c.name;
    }
}

TEST(KeyboardManagerTest, ActionRepeatsByItsFirstKeyAlone) {
    // "Up" is ARROW_UP and W: held through W (a typing key) it still never
    // repeats, because only the first key decides. "Weapon1" (the 1 key) does.
    KeyboardManager km;
    // W and 1 stay down together for all 45 updates, which puts W under Up's second binding and 1
    // under Weapon1.
    const ALLEGRO_KEYBOARD_STATE state = StateWith({ALLEGRO_KEY_W, ALLEGRO_KEY_1});
    KeyRecord* upAction = km.FindAction("Up");
    KeyRecord* weapon = km.FindAction("Weapon1");
    Ints upRepeats, weaponRepeats;
    // 45 updates reach the first repeat at 30 and exactly one more step of 15, at 45.
    for (int n = 1; n <= 45; ++n) {
        km.UpdateActions(state);
        if (upAction->repeat) upRepeats.push_back(n);
        if (weapon->repeat) weaponRepeats.push_back(n);
    }
    EXPECT_TRUE(upRepeats.empty());
    EXPECT_EQ(weaponRepeats, Ints({30, 45}));
}

// Steps through the states none, W, W+Up, Up and none again. The action's pressed and released
// flags fire only when the pair as a whole goes down or up, not when either key alone changes.
TEST(KeyboardManagerTest, ActionIsDownWhileEitherOfItsKeysIs) {
    KeyboardManager km;
    KeyRecord* up = km.FindAction("Up");
    ALLEGRO_KEYBOARD_STATE state{};

    SetKey(state, ALLEGRO_KEY_W);
    km.UpdateActions(state);
    EXPECT_TRUE(up->pressed);
    EXPECT_TRUE(up->held);

    SetKey(state, ALLEGRO_KEY_UP);  // second key joins: no new press
    km.UpdateActions(state);
    EXPECT_FALSE(up->pressed);
    EXPECT_TRUE(up->held);

    SetKey(state, ALLEGRO_KEY_W, false);  // first key leaves: still held
    km.UpdateActions(state);
    EXPECT_FALSE(up->pressed);
    EXPECT_FALSE(up->released);
    EXPECT_TRUE(up->held);

    // With the last key gone, the action shows released, held turns false and up turns true on the
    // same update.
    SetKey(state, ALLEGRO_KEY_UP, false);
    km.UpdateActions(state);
    EXPECT_TRUE(up->released);
    EXPECT_FALSE(up->held);
    EXPECT_TRUE(up->up);
}

// The two tables keep separate histories of one keyboard state. The Jump action sees SPACE on
// UpdateActions while the SPACE named key stays unheld until UpdateKeys runs, and UpdateKeys in
// turn leaves Jump's pressed flag as it was.
TEST(KeyboardManagerTest, ActionsAndNamedKeysAdvanceOnlyWithTheirOwnUpdate) {
    KeyboardManager km;
    const ALLEGRO_KEYBOARD_STATE space = StateWith({ALLEGRO_KEY_SPACE});
    km.UpdateActions(space);
    EXPECT_TRUE(km.FindAction("Jump")->pressed);
    EXPECT_FALSE(km.FindKey("SPACE")->held);
    km.UpdateKeys(space);
    EXPECT_TRUE(km.FindKey("SPACE")->pressed);
    EXPECT_TRUE(km.FindAction("Jump")->pressed);  // unchanged until the next action update
}

// ResetActions clears pressed, held and up and rearms the countdown, so a key still down on the
// next update reads as held without a fresh press and does not trigger again.
TEST(KeyboardManagerTest, ResetActionsTurnsAHeldKeyIntoHeldWithoutPress) {
    KeyboardManager km;
    const ALLEGRO_KEYBOARD_STATE space = StateWith({ALLEGRO_KEY_SPACE});
    KeyRecord* jump = km.FindAction("Jump");
    km.UpdateActions(space);
    ASSERT_TRUE(jump->pressed);

    km.ResetActions();
    EXPECT_FALSE(jump->pressed);
    EXPECT_FALSE(jump->held);
    EXPECT_FALSE(jump->up);
    EXPECT_EQ(jump->countdown, KeyboardManager::kRepeatDelay);

    km.UpdateActions(space);
    EXPECT_FALSE(jump->pressed);
    EXPECT_TRUE(jump->held);

    // A reset while nothing is down gives no release afterwards.
    km.ResetActions();
    // After a reset, up is false, so an empty update turns it true without going through released.
    km.UpdateActions(ALLEGRO_KEYBOARD_STATE{});
    EXPECT_FALSE(jump->released);
    EXPECT_TRUE(jump->up);
}

// Caps lock toggles on the press edge only. 50 held updates toggle it once to on, releasing keeps
// it on, and the next press turns it off.
TEST(KeyboardManagerTest, EachCapsLockPressTogglesOnce) {
    KeyboardManager km;
    const ALLEGRO_KEYBOARD_STATE caps = StateWith({ALLEGRO_KEY_CAPSLOCK});
    const ALLEGRO_KEYBOARD_STATE none{};
    // Only update 1 of these 50 is a press edge; the other 49 are held and must not toggle.
    for (int n = 0; n < 50; ++n) km.UpdateKeys(caps);
    EXPECT_TRUE(km.IsCapsLockOn());
    km.UpdateKeys(none);
    EXPECT_TRUE(km.IsCapsLockOn());
    km.UpdateKeys(caps);
    EXPECT_FALSE(km.IsCapsLockOn());
    // The action bound to the same key ("RunToggle") does not toggle it.
    km.UpdateKeys(none);
    km.UpdateActions(caps);
    EXPECT_FALSE(km.IsCapsLockOn());
}

// For each modifier, an action update alone leaves both flags false. A named-key update with the
// key down sets shift for either shift key and control for either control key, ALT sets neither,
// and an empty named-key update clears both again.
TEST(KeyboardManagerTest, ShiftAndControlFollowEitherKeyOnNamedKeyUpdates) {
    struct Case {
        int code;
        bool shift, control;
    };
    const Case cases[] = {
        {ALLEGRO_KEY_LSHIFT, true, false}, {ALLEGRO_KEY_RSHIFT, true, false},
        {ALLEGRO_KEY_LCTRL, false, true},  {ALLEGRO_KEY_RCTRL, false, true},
        {ALLEGRO_KEY_ALT, false, false},
    };
    for (const Case& c : cases) {
        KeyboardManager km;
        const ALLEGRO_KEYBOARD_STATE state = StateWith({c.code});
        km.UpdateActions(state);
        EXPECT_FALSE(km.IsShiftDown() || km.IsControlDown()) << c.code;
        km.UpdateKeys(state);
        EXPECT_EQ(km.IsShiftDown(), c.shift) << c.code;
        EXPECT_EQ(km.IsControlDown(), c.control) << c.code;
        km.UpdateKeys(ALLEGRO_KEYBOARD_STATE{});
        EXPECT_FALSE(km.IsShiftDown() || km.IsControlDown()) << c.code;
    }
}

// The listener gets a named key's code only on its press edge: Q on its first update, not on the
// held second, then ENTER once it joins, while the action update in between reports nothing.
TEST(KeyboardManagerTest, FreshNamedKeyPressesReachTheLastKeyListener) {
    KeyboardManager km;
    struct Recorder final : LastKeyListener {
        void NoteLastKey(int32_t key) override { seen.push_back(key); }
        Ints seen;
    } recorder;
    Ints& seen = recorder.seen;
    // The recorder must outlive every update below, since the manager is given only its address.
    km.SetLastKeyListener(&recorder);
    ALLEGRO_KEYBOARD_STATE state = StateWith({ALLEGRO_KEY_Q});
    km.UpdateKeys(state);
    km.UpdateKeys(state);  // held: not again
    // Q stays down, so the next named-key update sees ENTER as the only new press.
    SetKey(state, ALLEGRO_KEY_ENTER);
    km.UpdateActions(state);  // actions never report a last key
    km.UpdateKeys(state);
    EXPECT_EQ(seen, Ints({ALLEGRO_KEY_Q, ALLEGRO_KEY_ENTER}));
}

// Each named key starts with its code in key1, -1 in key2, a full countdown and up set. FindKey is
// case-sensitive, and FindKeyByCode returns the same record pointer FindKey gives for a known
// code; -1 maps to NONE, and a code no named key carries gives null.
TEST(KeyboardManagerTest, NamedKeysCarryTheirCodes) {
    KeyboardManager km;
    struct Case {
        const char* name;
        int code;
    };
    const Case cases[] = {
        {"NONE", -1},     {"ARROW_UP", 84}, {"ESCAPE", 59},  {"BACKQUOTE", 104}, {"PADEQUALS", 103},
        {"A", 1},         {"Z", 26},        {"0", 27},       {"PAD0", 37},       {"9", 36},
        {"PAD9", 46},     {"F1", 47},       {"F12", 58},     {"CAPSLOCK", 226},  {"FULLSTOP", 73},
    };
    for (const Case& c : cases) {
        const KeyRecord* record = km.FindKey(c.name);
        // ASSERT ends this iteration on a missing name before the record is dereferenced.
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_EQ(record->key1, c.code) << c.name;
        EXPECT_EQ(record->key2, -1) << c.name;
        EXPECT_EQ(record->countdown, KeyboardManager::kRepeatDelay) << c.name;
        EXPECT_TRUE(record->up) << c.name;
    }
    EXPECT_EQ(km.FindKey("a"), nullptr);  // names are case-sensitive
    EXPECT_EQ(km.FindKey("F13"), nullptr);
    EXPECT_EQ(km.FindKeyByCode(-1), km.FindKey("NONE"));
    EXPECT_EQ(km.FindKeyByCode(ALLEGRO_KEY_PAD_3), km.FindKey("PAD3"));
    EXPECT_EQ(km.FindKeyByCode(71), nullptr);  // no named key has that code
}

// Checks both bindings of each listed action, with -1 meaning no second key. Buck and Rise share
// key 26, so one code can drive two actions. The table holds 19 actions, more than the 16 listed
// here.
TEST(KeyboardManagerTest, DefaultActionBindings) {
    KeyboardManager km;
    struct Case {
        const char* name;
        int key1, key2;
    };
    const Case cases[] = {
        {"Up", 84, 23},       {"Down", 85, 19},       {"Left", 82, 1},      {"Right", 83, 4},
        {"RunHold", 215, 216}, {"RunToggle", 226, -1}, {"TrotToggle", 20, -1}, {"Jump", 75, -1},
        {"Buck", 26, -1},     {"Rise", 26, -1},       {"Drop", 24, -1},     {"Weapon1", 28, -1},
        {"Weapon5", 32, -1},  {"Menu", 59, -1},       {"Inventory", 9, -1}, {"Chat", 67, -1},
    };
    for (const Case& c : cases) {
        const KeyRecord* record = km.FindAction(c.name);
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_EQ(record->key1, c.key1) << c.name;
        EXPECT_EQ(record->key2, c.key2) << c.name;
    }
    EXPECT_EQ(km.FindAction("Weapon6"), nullptr);
    EXPECT_EQ(km.GetActionTable().Count(), 19);
}

TEST(KeyboardManagerTest, BindingsOutsideTheKeyRangeAreNeverDown) {
    // A record holding a code outside Allegro's key range reads as up
    // instead of reading past the state's bit field.
    KeyboardManager km;
    KeyRecord* jump = km.FindAction("Jump");
    // kKeyCodeCount is one past the last code the loop below sets, so this binding lies just
    // outside the state's range.
    jump->key1 = KeyboardManager::kKeyCodeCount;
    jump->key2 = -1;
    ALLEGRO_KEYBOARD_STATE all{};
    // Every in-range code is set. Chat turning held proves the state is full, while Jump, bound
    // only outside the range, still reads as up.
    for (int code = 0; code < KeyboardManager::kKeyCodeCount; ++code) SetKey(all, code);
    km.UpdateActions(all);
    EXPECT_FALSE(jump->held);
    EXPECT_TRUE(km.FindAction("Chat")->held);
}

// Shift comes from a held RSHIFT named-key update and caps lock from one press-and-release.
// Letters flip case under either and flip back under both, digits and punctuation follow shift
// alone, and keys with no character, -1 and kKeyCodeCount all give 0.
TEST(KeyboardManagerTest, CharacterTableFollowsShiftAndCapsLock) {
    struct Case {
        int code;
        bool shift, caps;
        char expected;
    };
    const Case cases[] = {
        {ALLEGRO_KEY_A, false, false, 'a'},     {ALLEGRO_KEY_A, true, false, 'A'},
        {ALLEGRO_KEY_A, false, true, 'A'},      {ALLEGRO_KEY_A, true, true, 'a'},
        {ALLEGRO_KEY_Z, false, true, 'Z'},      {ALLEGRO_KEY_2, false, false, '2'},
        {ALLEGRO_KEY_2, true, false, '@'},      {ALLEGRO_KEY_2, false, true, '2'},
        {ALLEGRO_KEY_2, true, true, '@'},       {ALLEGRO_KEY_0, true, false, ')'},
        {ALLEGRO_KEY_TILDE, false, false, '`'}, {ALLEGRO_KEY_TILDE, true, false, '~'},
        {ALLEGRO_KEY_QUOTE, true, false, '"'},  {ALLEGRO_KEY_QUOTE, false, true, '\''},
        {ALLEGRO_KEY_BACKSLASH, true, false, '|'}, {ALLEGRO_KEY_SPACE, true, false, ' '},
        {ALLEGRO_KEY_SLASH, true, false, '?'},  {ALLEGRO_KEY_PAD_5, false, false, 0},
        {ALLEGRO_KEY_ENTER, true, false, 0},    {-1, false, false, 0},
        {KeyboardManager::kKeyCodeCount, true, false, 0},
    };
    for (const Case& c : cases) {
        KeyboardManager km;
        if (c.caps) {
            // Pressing then releasing caps lock turns it on without leaving any key held for the
            // CharacterFor call.
            km.UpdateKeys(StateWith({ALLEGRO_KEY_CAPSLOCK}));
            km.UpdateKeys(ALLEGRO_KEYBOARD_STATE{});
        }
        // No release update follows, so shift is still down when CharacterFor runs.
        if (c.shift) km.UpdateKeys(StateWith({ALLEGRO_KEY_RSHIFT}));
        EXPECT_EQ(km.CharacterFor(c.code), c.expected) << "code " << c.code << " shift " << c.shift << " caps " << c.caps;
    }
}

TEST(KeyboardManagerTest, CharacterTableRows) {
    KeyboardManager km;
    const KeyboardManager::CharTable& table = km.GetCharTable();
    std::string unshifted, shifted;
    // The table is indexed directly by key code, and the digit codes are contiguous, so this loop
    // reads both rows across the whole digit range in order.
    for (int code = ALLEGRO_KEY_0; code <= ALLEGRO_KEY_9; ++code) {
        unshifted += table[code].unshifted;
        shifted += table[code].shifted;
    }
    EXPECT_EQ(unshifted, "0123456789");
    EXPECT_EQ(shifted, ")!@#$%^&*(");
    // Keys outside letters, digits and the listed punctuation type nothing.
    int typing = 0;
    // Counts entries with a nonzero unshifted character over the whole table: 26 letters, 10
    // digits and 12 punctuation keys.
    for (const KeyboardManager::CharPair& pair : table) typing += pair.unshifted != 0 ? 1 : 0;
    EXPECT_EQ(typing, 26 + 10 + 12);
}

}  // namespace
