/*
 * Tests of GUITextLine, GUISmartTextLine and GUIInputTextBox. Text lines size themselves to their
 * string, 10 pixels a character with the test font and at least 16 high. Smart lines rewrite their
 * text on each tick from a property that a router resolves by list and field name. In the
 * InputBoxTest fixture the box gets its focus from a mouse click. Press then sets a keyboard
 * state, hands one KeyDown straight to the box and clears the state, so each call is a fresh
 * press, while held keys and the caret blink go through the manager's Tick.
 */
#include "gui/widgets/GUITextLine.h"

#include "core/KeyboardTestSupport.h"
#include "gui/GUITestSupport.h"
#include "gui/widgets/GUIWindow.h"
#include "world/characters/NonPlayingCharacter.h"
#include "world/entities/EntityManager.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace {

using guitest::GUITest;

// Key codes as keyboardtest::StateWith takes them, each marking one key as down in the state it
// builds.
constexpr int kA = 1;
constexpr int kB = 2;
constexpr int kDigit1 = 28;
constexpr int kMinus = 61;
constexpr int kSpace = 75;
constexpr int kBackspace = 63;
constexpr int kDelete = 77;
constexpr int kTab = 64;
constexpr int kEnter = 67;
constexpr int kLShift = 215;
constexpr int kCapsLock = 226;
constexpr int kF1 = 47;

TEST_F(GUITest, AutoSizeFollowsTheLengthOfTheText) {
    GUITextLine line(g());
    line.SetString("Inventory Window");
    // 16 characters at 10 pixels each; the width follows the string's length, not its glyphs.
    EXPECT_EQ(line.GetWidth(), 160);
    EXPECT_EQ(line.GetHeight(), al_get_font_line_height(guitest::SystemFont())) << "as tall as the font's line";
    EXPECT_GT(line.GetHeight(), 16) << "the test font's line is taller than its size";
    const BitmapWrapper* surface = line.GetSurface();
    // A string of the same length keeps the same size, so the surface is not rebuilt.
    line.SetString("Same length text");
    EXPECT_EQ(line.GetSurface(), surface) << "same length: same size and surface";

    line.Hide();
    // 19 characters give 190, and the resize makes the hidden line visible again.
    line.SetString("Longer than before!");
    EXPECT_TRUE(line.IsVisible()) << "the resize shows the line again";
    EXPECT_EQ(line.GetWidth(), 190);
}

// The tail of the "g" in "waiting" hangs below the baseline; a line cut at
// the font's size showed it as a "q".
TEST_F(GUITest, TheTailOfADescenderIsDrawn) {
    GUITextLine line(g());
    line.SetString("waiting");
    // The surface is cleared to transparent first, so any pixel with alpha left after Render was
    // drawn by it.
    line.GetSurface()->Fill(0, 0, 0, 0);
    line.Render();
    ALLEGRO_FONT* font = guitest::SystemFont();
    const int gLeft = al_get_text_width(font, "waitin");
    const int gRight = al_get_text_width(font, "waiting");
    int tail = 0;
    // Only rows below the ascent are scanned, where the g's tail lies; each opaque pixel there
    // must fall between the widths of "waitin" and "waiting", that is inside the g, and at least
    // one must exist.
    for (int y = al_get_font_ascent(font) + 1; y < line.GetHeight(); ++y) {
        for (int x = 0; x < line.GetWidth(); ++x) {
            if (testsupport::PixelOf(*line.GetSurface(), x, y).a == 0) continue;
            EXPECT_GE(x, gLeft) << "only the g reaches below the baseline, row " << y;
            EXPECT_LT(x, gRight) << "row " << y;
            ++tail;
        }
    }
    EXPECT_GT(tail, 0) << "no pixel of the g's tail below the baseline";
}

// A font whose line is shorter than 16 keeps the line 16 tall.
TEST_F(GUITest, ASmallFontKeepsTheLineSixteenTall) {
    // A font of size 8 from the test font file, checked to have a line shorter than 16.
    AllegroFontPtr small(al_load_ttf_font(guitest::kFontFile, 8, 0));
    ASSERT_NE(small, nullptr);
    ASSERT_LT(al_get_font_line_height(small.get()), 16);
    GUITextLine line(g());
    line.SetFont(small.get());
    line.SetString("tiny");
    EXPECT_EQ(line.GetHeight(), 16);
}

TEST_F(GUITest, ALineWithoutAFontTakesNoText) {
    GUITextLine line(g());
    line.SetFont(nullptr);
    line.SetString("Hello");
    // Without a font the string is not taken and the text stays empty.
    EXPECT_FALSE(line.GetText().has_value());
}

// Values a watched line can follow, under the list name "TestValues".
int32_t g_watchedInt = 0;
float g_watchedFloat = 0.0f;
std::string g_watchedText;

// Router for the "TestValues" list: returns a reference to the matching variable, a Double backed
// by a function-local static, and an empty reference for any other name.
PropertyRef RouteTestValues(EngineGlobals&, const std::string&, const std::string& property) {
    if (property == "Int") return PropertyRef::Int(&g_watchedInt);
    if (property == "Float") return PropertyRef::Float(&g_watchedFloat);
    if (property == "Text") return PropertyRef::Text(&g_watchedText);
    if (property == "Double") {
        static double value = 1.0;
        return PropertyRef::Double(&value);
    }
    return {};
}

TEST_F(GUITest, WatchedLinesShowTheirValueOnEveryTick) {
    // Registering the router lets WatchProperty resolve "TestValues" fields.
    PropertyManager::RegisterRouter(g(), "TestValues", RouteTestValues);
    // Each case sets the value after the watch starts, so the shown text can only come from the
    // tick. Floats print with one decimal: 2.25 becomes 2.2, and 3.0e30f prints as the float's
    // full integer value.
    struct Case {
        const char* property;
        void (*set)();
        const char* shown;
    } cases[] = {
        {"Int", [] { g_watchedInt = -42; }, "-42"},
        {"Float", [] { g_watchedFloat = 2.25f; }, "2.2"},
        {"Float", [] { g_watchedFloat = 3.0e30f; }, "2999999894026671207801419726848.0"},
        {"Text", [] { g_watchedText = "Hello"; }, "Hello"},
    };
    for (const Case& c : cases) {
        // Each case starts from an emptied active list with one new line in it.
        gm->ResetActiveList();
        auto* line = static_cast<GUISmartTextLine*>(gm->AddObject("L", std::make_unique<GUISmartTextLine>(g())));
        line->SetDimensions(0, 0, 10, 16);  // only a visible line takes the tick
        line->WatchProperty("TestValues", "", c.property);
        c.set();
        gm->HandleInput(GUIEvent::Tick);
        ASSERT_TRUE(line->GetText().has_value()) << c.property;
        EXPECT_EQ(*line->GetText(), c.shown);
        // The line sizes to its new text at 10 pixels a character, so "-42" gives 30.
        EXPECT_EQ(line->GetWidth(), 10 * static_cast<int>(std::string(c.shown).size()));
        const int32_t watched = line->GetWatchedType();
        line->WatchProperty("TestValues", "", "Double");  // not watchable: the watch stays
        EXPECT_EQ(line->GetWatchedType(), watched);
        gm->GetTopLevelList().Clear();
        delete line;
    }
}

// A line watching a character's field shows its last value once a script has
// removed the character, and reads nothing more from it.
TEST_F(GUITest, AWatchedLineKeepsItsLastValueOnceTheFieldsOwnerIsGone) {
    struct Case {
        const char* property;
        const char* shown;
    } cases[] = {{"AnimTimer", "12"}, {"InternalName", "Ada"}};
    // The entity manager is created for this test and owned by the globals; the characters
    // registered below live in it.
    EntityManager& entities = *(g().entityManager = g().Own(std::make_unique<EntityManager>(g())));
    for (const Case& c : cases) {
        gm->ResetActiveList();
        auto* line = static_cast<GUISmartTextLine*>(gm->AddObject("L", std::make_unique<GUISmartTextLine>(g())));
        line->SetDimensions(0, 0, 10, 16);
        // The character goes to the entity manager when the unique_ptr is released; ada is left as
        // a raw pointer and is not read after the removal.
        std::unique_ptr<RootEntity> made = MakeDialogueCharacter(g(), "Ada");
        auto* ada = static_cast<NonPlayingCharacter*>(made.get());
        entities.RegisterPointer("NPC", "Ada", made.release());
        entities.SetActiveEntity(ada);
        line->WatchProperty("NPC", "", c.property);
        // AnimTimer is set before the tick, so the first read shows 12; InternalName shows the
        // character's name.
        ada->AnimTimer = 12;
        gm->HandleInput(GUIEvent::Tick);
        ASSERT_TRUE(line->GetText().has_value()) << c.property;
        ASSERT_EQ(*line->GetText(), c.shown);

        // After the removal the next tick reads nothing from the character, and the text keeps the
        // value read before.
        ASSERT_TRUE(entities.RemoveEntity("NPC", "Ada"));
        gm->HandleInput(GUIEvent::Tick);
        ASSERT_TRUE(line->GetText().has_value()) << c.property;
        EXPECT_EQ(*line->GetText(), c.shown) << c.property;
        gm->GetTopLevelList().Clear();
        delete line;
    }
}

// An input box, focused by a click, inside a window.
class InputBoxTest : public GUITest {
protected:
    void SetUp() override {
        GUITest::SetUp();
        gm->ResetActiveList();
        // With the window at (0, 0), window and screen coordinates match, so the box spans x 10 to
        // 310 and y 10 to 31.
        window = gm->AddObject("W", std::make_unique<GUIWindow>(g()));
        window->SetDimensions(0, 0, 400, 100);
        box = new GUIInputTextBox(g());
        window->RegisterObject("Box", box);
        box->SetDimensions(10, 10, 300, 21);
        // A click at (20, 20) lands inside the box, which gives it the focus every test starts
        // with.
        gm->SetMousePosition(20.0f, 20.0f);
        gm->HandleInput(GUIEvent::MouseDown);
        gm->HandleInput(GUIEvent::MouseUp);
    }

    // Keys go down together (one key event), then all come up again.
    bool Press(std::initializer_list<int> codes) {
        KeyboardManager& keyboard = *g().keyboardManager;
        keyboard.UpdateKeys(keyboardtest::StateWith(codes));
        // The box's answer is returned; the tests read it as whether the key was taken.
        const bool result = box->HandleInput(GUIEvent::KeyDown, 0, 0);
        keyboard.UpdateKeys(keyboardtest::StateWith({}));
        return result;
    }

    GUIBaseObject* window = nullptr;
    GUIInputTextBox* box = nullptr;
};

TEST_F(InputBoxTest, AClickGivesTheFocus) {
    EXPECT_EQ(gm->GetFocusedInput(), box);
    EXPECT_TRUE(box->IsFocused());
}

// While a box takes the typed keys the player must not walk on them: the
// keyboard manager knows a box holds the focus for as long as one does.
TEST_F(InputBoxTest, TheKeyboardKnowsWhileABoxHoldsTheFocus) {
    KeyboardManager& keyboard = *g().keyboardManager;
    EXPECT_TRUE(keyboard.HasTextFocus()) << "the click gave the focus";
    EXPECT_TRUE(Press({kTab}));
    EXPECT_FALSE(keyboard.HasTextFocus()) << "tab dropped it";
    box->ToggleFocus();
    EXPECT_TRUE(keyboard.HasTextFocus());
    // Removing and deleting the focused box must also clear the keyboard's text focus.
    window->UnRegisterObject("Box");
    delete box;
    box = nullptr;
    EXPECT_FALSE(keyboard.HasTextFocus()) << "the focused box went away";
}

TEST_F(InputBoxTest, ShiftAndCapsLockChooseTheCharacter) {
    // Each press appends at the caret: shift picks the upper character and caps lock flips letters
    // only, so the buffer ends as "aA1!Bb1_ " with length and caret 9.
    Press({kA});
    Press({kLShift, kA});
    Press({kDigit1});
    Press({kLShift, kDigit1});
    Press({kCapsLock});
    Press({kB});
    Press({kLShift, kB});  // caps lock and shift cancel out for letters
    Press({kDigit1});      // caps lock leaves digits alone
    Press({kLShift, kMinus});
    Press({kSpace});
    EXPECT_EQ(box->GetBuffer(), "aA1!Bb1_ ");
    EXPECT_EQ(box->GetLength(), 9);
    EXPECT_EQ(box->GetCaret(), 9);
}

TEST_F(InputBoxTest, BackspaceAndDeleteRemoveTheCharacterBeforeTheCaret) {
    Press({kA});
    Press({kB});
    // With the caret at the end, Delete and Backspace both take the character before it: "ab"
    // gives "a", then "".
    EXPECT_TRUE(Press({kDelete}));
    EXPECT_EQ(box->GetBuffer(), "a");
    EXPECT_TRUE(Press({kBackspace}));
    EXPECT_EQ(box->GetBuffer(), "");
    EXPECT_FALSE(Press({kBackspace})) << "nothing left to delete";
    EXPECT_TRUE(Press({kF1})) << "other keys do nothing and report true";
}

TEST_F(InputBoxTest, HeldKeyRepeatsOnTheTicks) {
    KeyboardManager& keyboard = *g().keyboardManager;
    const ALLEGRO_KEYBOARD_STATE held = keyboardtest::StateWith({kA});
    keyboard.UpdateKeys(held);
    // The first KeyDown types one "a" directly; after that only ticks with the key still held add
    // more.
    box->HandleInput(GUIEvent::KeyDown, 0, 0);
    EXPECT_EQ(box->GetBuffer(), "a");
    int update = 1;
    auto tickUntil = [&](int last) {
        while (update < last) {
            keyboard.UpdateKeys(held);
            gm->HandleInput(GUIEvent::Tick);
            ++update;
        }
    };
    // update counts ticks from 1: 28 ticks add nothing, the 29th adds the first repeat, and one
    // more comes within the next 15.
    tickUntil(29);
    EXPECT_EQ(box->GetBuffer(), "a");
    tickUntil(30);
    EXPECT_EQ(box->GetBuffer(), "aa");
    tickUntil(45);
    EXPECT_EQ(box->GetBuffer(), "aaa");
}

TEST_F(InputBoxTest, TypingIsRefusedWhenTheBoxIsFull) {
    // SetSystemData limits the box to 3 characters here.
    ASSERT_TRUE(box->SetSystemData(3, 0));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Press({kA}));
    EXPECT_FALSE(Press({kA}));
    EXPECT_EQ(box->GetBuffer(), "aaa");

    // Raising the maximum through the property lets more in, safely.
    PropertyRef max = g().propertyManager->RoutingFunction("GUI", "Box", "MaxChars");
    // The "MaxChars" property points at the box's maximum, so writing 5 through it lets a fourth
    // character in.
    ASSERT_NE(max.As<int32_t>(PropertyType::Int), nullptr);
    *max.As<int32_t>(PropertyType::Int) = 5;
    EXPECT_TRUE(Press({kA}));
    EXPECT_EQ(box->GetBuffer(), "aaaa");
    // A negative maximum is refused and the limit stays 5.
    EXPECT_FALSE(box->SetSystemData(-1, 0));
    EXPECT_EQ(box->GetMaximum(), 5);
}

TEST_F(InputBoxTest, TypingIsRefusedWhenTheTextFillsTheWidth) {
    // Room for the text plus "M-": a few characters at most.
    box->SetDimensions(10, 10, 40, 21);
    int typed = 0;
    while (Press({kA}) && typed < 100) ++typed;
    ALLEGRO_FONT* font = guitest::SystemFont();
    EXPECT_LT(typed, 100);
    EXPECT_GT(al_get_text_width(font, box->GetBuffer().c_str()), 40 - al_get_text_width(font, "M-"));
    const std::string shorter = box->GetBuffer().substr(1);
    EXPECT_LE(al_get_text_width(font, shorter.c_str()), 40 - al_get_text_width(font, "M-"));
}

TEST_F(InputBoxTest, EnterSubmitsAndEmptiesTheBoxWhichKeepsTheFocus) {
    // Enter on an empty box is taken but submits nothing.
    EXPECT_TRUE(Press({kEnter}));
    EXPECT_FALSE(box->IsSubmitted()) << "an empty box submits nothing";
    Press({kA});
    Press({kB});
    // With text, Enter empties the buffer and the caret and passes the line on at once, leaving
    // nothing for TakeText; the focus stays, so typing goes on.
    EXPECT_TRUE(Press({kEnter}));
    EXPECT_EQ(box->GetBuffer(), "");
    EXPECT_EQ(box->GetCaret(), 0);
    EXPECT_FALSE(box->TakeText().has_value()) << "the line went to the chat at once";
    EXPECT_EQ(gm->GetFocusedInput(), box);
    Press({kA});
    EXPECT_EQ(box->GetBuffer(), "a");
}

TEST_F(InputBoxTest, TabOrToggleDropsTheFocusAndUnfocusedBoxesIgnoreKeys) {
    EXPECT_TRUE(Press({kTab}));
    EXPECT_EQ(gm->GetFocusedInput(), nullptr);
    // An unfocused box refuses keys and leaves its buffer alone.
    EXPECT_FALSE(Press({kA}));
    EXPECT_EQ(box->GetBuffer(), "");
    box->ToggleFocus();
    EXPECT_EQ(gm->GetFocusedInput(), box);
    box->ToggleFocus();
    EXPECT_EQ(gm->GetFocusedInput(), nullptr);
    gm->HandleInput(GUIEvent::Tick);
    // While unfocused, a tick sets the blink counter to 11, above the 9 or less that the next test
    // counts as the caret shown.
    EXPECT_EQ(box->GetBlinkCounter(), 11);
}

TEST_F(InputBoxTest, TheCaretBlinksWhileFocused) {
    int shown = 0;
    // Over 21 ticks the counter is 9 or less on exactly 10 of them.
    for (int i = 0; i < 21; ++i) {
        gm->HandleInput(GUIEvent::Tick);
        if (box->GetBlinkCounter() <= 9) ++shown;
    }
    EXPECT_EQ(shown, 10);
}

TEST_F(InputBoxTest, RenderDrawsTheFrameAndTheText) {
    Press({kA});
    auto target = BitmapWrapper::Create(400, 100, nullptr);
    gm->Draw(target.get());
    // Just under the box's top edge at y 10, where the test expects the red frame.
    const testsupport::Rgba frame = testsupport::PixelOf(*target, 160, 11);
    EXPECT_EQ(frame.r, 255);
    EXPECT_EQ(frame.g, 0);
    const testsupport::Rgba inside = testsupport::PixelOf(*target, 250, 20);
    EXPECT_EQ(inside.g, 255) << "white fill";
}

}  // namespace
