// The command window, the target window and the status panels; the combat
// buttons' callbacks; GUICCD_SetBaseImage and the combat manager's script
// functions.

#include "combat/BattleTestSupport.h"
#include "combat/GUICombatWindows.h"
#include "gui/widgets/GUIButton.h"
#include "world/Transition.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using combattest::BattleTest;
using combattest::ButtonInteger;
using testsupport::PixelOf;
using testsupport::OutputCapture;
using Texts = std::vector<std::string>;

// Each test starts a battle with two party members and three enemies, two of them of the same
// kind. The manager's and the debug script functions are registered so that Run can call them. The
// tests reach the windows that InitiateCombat builds through the manager and the GUI manager. They
// inspect buttons through the child list and read each button's integer argument with
// ButtonInteger. Script functions are checked by running script text and comparing stderr exactly.
class CombatWindowsTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        testsupport::RegisterFamilies(L, {CombatManagerScriptRows(), DebugCombatScriptRows()});
        for (const char* name : {"Marzipel", "Kestivan"}) Add(name);
        for (const char* name : {"Metaform", "Metalite", "Metaform"}) Kind(name, {});
        manager->InitiateCombat();
    }
    GUICombatTargetWindow& Targets() { return *manager->GetTargetWindow(); }
    GUIButton* Child(GUIBaseObject& window, int32_t index) {
        // dynamic_cast yields null for a child that is not a button, which is why tests assert
        // against null.
        return dynamic_cast<GUIButton*>(window.GetChildList().GetAt(index));
    }
};

// ---- the target window ----

TEST_F(CombatWindowsTest, TheEnemiesTargetWindowHasOneButtonPerEnemyInAColumn) {
    // The return value is the number of buttons made.
    ASSERT_EQ(Targets().BuildTargets(GUICombatTargetWindow::kEnemies, 1, -1), 3);
    // An 8-pixel margin around 29-pixel buttons: the width is 8 + 128 + 8 = 144 and the height is
    // 16 + 3 × 29 = 103.
    EXPECT_EQ(Targets().GetWidth(), 144);
    EXPECT_EQ(Targets().GetHeight(), 103);
    // Each top is the 8-pixel margin plus 29 per earlier button.
    const int32_t tops[] = {8, 37, 66};
    for (int32_t i = 0; i < 3; ++i) {
        GUIButton* button = Child(Targets(), i);
        ASSERT_NE(button, nullptr);
        const GUIRect& r = button->GetRect();
        EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right - r.left, r.bottom - r.top}),
                  (std::vector<int32_t>{8, tops[i], 128, 29}));
        EXPECT_EQ(ButtonInteger(*button), 2 + i) << "the enemy's combat id";
        EXPECT_TRUE(button->OwnsImages()) << "pictures made from the name";
    }
    // A fallen enemy is no target.
    enemies->GetEnemyAt(1)->GetStats()[Character::kHP] = 0;
    // With enemy 1 at 0 HP, two buttons remain, and the second one carries combat id 4, skipping
    // 3.
    EXPECT_EQ(Targets().BuildTargets(GUICombatTargetWindow::kEnemies, 1, -1), 2);
    EXPECT_EQ(Targets().GetHeight(), 16 + 2 * 29);
    EXPECT_EQ(ButtonInteger(*Child(Targets(), 1)), 4);
}

TEST_F(CombatWindowsTest, EachModeListsItsTargets) {
    // Ids 0–1 are the party and 2–4 the enemies. Whole-side modes and the self mode give one entry
    // with id -1, and modes outside 0–5 give none. Two enemies of one kind get letter suffixes.
    const struct {
        int32_t mode;
        Texts names;
        std::vector<int32_t> ids;
    } cases[] = {
        {0, {"Marzipel Pie", "Kestivan"}, {0, 1}},
        {1, {"All Friendlies"}, {-1}},
        {2, {"Metaform A", "Metalite", "Metaform B"}, {2, 3, 4}},
        {3, {"All Enemies"}, {-1}},
        {4, {"Yourself"}, {-1}},
        {5, {"Marzipel Pie", "Kestivan", "Metaform A", "Metalite", "Metaform B"}, {0, 1, 2, 3, 4}},
        {6, {}, {}},
        {-1, {}, {}},
    };
    for (const auto& c : cases) {
        Texts names;
        std::vector<int32_t> ids;
        for (const TargetRecord& target : GUICombatTargetWindow::ListTargets(g().combat, c.mode, 1, -1)) {
            names.push_back(target.name);
            ids.push_back(target.combatId);
        }
        EXPECT_EQ(names, c.names) << "mode " << c.mode;
        EXPECT_EQ(ids, c.ids) << "mode " << c.mode;
        // BuildTargets must make as many buttons as ListTargets lists, and the height is 16 plus
        // 29 per entry, so it is 16 when there are no entries.
        EXPECT_EQ(Targets().BuildTargets(c.mode, 1, -1), static_cast<int32_t>(c.names.size()));
        EXPECT_EQ(Targets().GetHeight(), 16 + 29 * static_cast<int32_t>(c.names.size())) << "mode " << c.mode;
    }
    Targets().BuildTargets(GUICombatTargetWindow::kYourself, 1, -1);
    // The single Yourself button carries -1 rather than a member id.
    EXPECT_EQ(ButtonInteger(*Child(Targets(), 0)), -1);
}

TEST_F(CombatWindowsTest, TheTargetWindowIsOpaqueBlackBehindItsButtons) {
    Targets().BuildTargets(GUICombatTargetWindow::kEnemies, 1, -1);
    Targets().Show();
    auto target = BitmapWrapper::Create(800, 600, nullptr);
    target->ClearToTransparent();
    Targets().Draw(target.get());
    // The window's origin is at (500, 429). (502, 431) falls in its margin, and (572, 452) falls
    // in the middle of the first button.
    const testsupport::Rgba edge = PixelOf(*target, 502, 431);
    EXPECT_EQ(edge.a, 255);
    EXPECT_EQ(edge.r + edge.g + edge.b, 0);
    const testsupport::Rgba face = PixelOf(*target, 500 + 72, 429 + 8 + 15);
    EXPECT_GT(face.r + face.g + face.b, 0) << "a button";
}

// Drawn only where something changed, the window shows what rendering it
// and all its buttons afresh shows, as the mouse moves over the buttons and
// the targets are listed again.
TEST_F(CombatWindowsTest, TheTargetWindowShowsTheSamePixelsWhenOnlyChangesAreRendered) {
    Targets().BuildTargets(GUICombatTargetWindow::kEnemies, 1, -1);
    Targets().Show();
    auto tracked = BitmapWrapper::Create(800, 600, nullptr);
    auto fresh = BitmapWrapper::Create(800, 600, nullptr);
    // Marks the window and every descendant for redraw, recursing over a snapshot of each child
    // list.
    const std::function<void(GUIBaseObject&)> markAll = [&markAll](GUIBaseObject& object) {
        object.SetRedraw();
        for (GUIBaseObject* child : SnapshotChildren(object.GetChildList())) markAll(*child);
    };
    auto frame = [&](const char* what, int x, int y) {
        Targets().HandleInput(GUIEvent::Tick, x, y);
        tracked->ClearToTransparent();
        // Comparing renderCount before and after counts only the renders done by the tracked draw.
        const uint64_t before = g().guiRender.renderCount;
        Targets().Draw(tracked.get());
        const uint64_t renders = g().guiRender.renderCount - before;
        markAll(Targets());
        // forceFullRender makes the second draw render everything, which gives the reference
        // picture. It is switched off again so the next tracked draw is incremental.
        g().guiRender.forceFullRender = true;
        fresh->ClearToTransparent();
        Targets().Draw(fresh.get());
        g().guiRender.forceFullRender = false;
        int differing = 0;
        // Only the area around the window is compared.
        for (int py = 400; py < 600; ++py)
            for (int px = 480; px < 800; ++px) {
                const testsupport::Rgba p = PixelOf(*tracked, px, py);
                const testsupport::Rgba q = PixelOf(*fresh, px, py);
                differing += p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a;
            }
        EXPECT_EQ(differing, 0) << what;
        return renders;
    };
    frame("first", 0, 0);
    EXPECT_EQ(frame("still", 0, 0), 0u) << "nothing to render anew";
    const int buttonX = 500 + 72;
    const int buttonY = 429 + 8 + 15;
    EXPECT_GT(frame("hovered", buttonX, buttonY), 0u);
    frame("still hovered", buttonX, buttonY);
    // A press between frames; the pressed look must come out the same whether drawn incrementally
    // or in full.
    Targets().HandleInput(GUIEvent::MouseDown, buttonX, buttonY);
    frame("pressed", buttonX, buttonY);
    frame("mouse gone", 0, 0);
    // Rebuilding replaces the buttons, and the incremental draw must still match the full one.
    Targets().BuildTargets(GUICombatTargetWindow::kEnemies, 1, -1);
    frame("listed again", 0, 0);
}

// ---- the command window ----

TEST_F(CombatWindowsTest, CommandButtonsCarryTheirCommandAndTheCombatPictures) {
    GUICombatCommandWindow& window = *manager->GetCommandWindow();
    // Removing the buttons empties the child list, so the new button becomes child 0.
    window.RemoveButtons();
    EXPECT_EQ(window.GetChildList().Count(), 0);
    window.AddCommandButton(0, 40, 107, 33, "Defend", 2);
    GUIButton* button = Child(window, 0);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetRect().top, 40);
    EXPECT_EQ(button->GetWidth(), 107);
    EXPECT_EQ(ButtonInteger(*button), 2);
    EXPECT_EQ(button->GetNormalImage(), g().dataLibrary->Peek<BitmapWrapper>("Images", "GUI", "Combat", "ButtonN"));
    EXPECT_EQ(button->GetPressedImage(), g().dataLibrary->Peek<BitmapWrapper>("Images", "GUI", "Combat", "ButtonD"));
    // The images come from the shared library, so the button does not own them, unlike the target
    // buttons.
    EXPECT_FALSE(button->OwnsImages());
    // The label sits 8 pixels down and is centred horizontally on x 54 by half its text width.
    EXPECT_EQ(button->GetLabelY(), 8);
    EXPECT_EQ(button->GetLabelX(), 54 - al_get_text_width(guitest::SystemFont(), "Defend") / 2);

    // Its colours are kept for the members that bring their own.
    window.SetColors({1, 2, 3}, {4, 5, 6}, {7, 8, 9});
    unsigned char r = 0, g = 0, b = 0;
    // The colours are kept in the order given, so index 2 is the third colour.
    al_unmap_rgb(window.GetColors()[2], &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{7, 8, 9}));
}

// ---- the status panels ----

TEST_F(CombatWindowsTest, APanelDrawsItsBaseImageOnlyWhileOneIsSet) {
    auto* panel = dynamic_cast<GUICombatCharDisplay*>(gm->FindObject("CombatCharDisplay0"));
    ASSERT_NE(panel, nullptr);
    auto target = BitmapWrapper::Create(800, 600, nullptr);
    const auto drawn = [&] {
        // The blue fill before each draw shows whether the panel covered pixel (50, 160).
        target->Fill(0, 0, 255, 255);
        panel->DrawBaseImage();
        panel->Draw(target.get());
        return PixelOf(*target, 50, 160);
    };
    EXPECT_EQ(drawn().b, 255) << "without a base image nothing covers the field";

    // Files a 113×66 image named Panel; its colour is the one the panel pixel is expected to show.
    FileCombatImage("Panel", 113, 66);
    ASSERT_TRUE(Run(R"(GUICCD_SetBaseImage("Images", "GUI", "Combat", "Panel"))"));
    EXPECT_NE(GUICombatCharDisplay::GetBaseImage(g()), nullptr);
    const testsupport::Rgba panelPixel = drawn();
    EXPECT_EQ((std::vector<int>{panelPixel.r, panelPixel.g, panelPixel.b}), (std::vector<int>{120, 80, 160}));

    // A path that holds no image leaves the panels without one.
    OutputCapture capture;
    ASSERT_TRUE(Run(R"(GUICCD_SetBaseImage("Images", "GUI", "Combat", "Nothing"))"));
    EXPECT_EQ(GUICombatCharDisplay::GetBaseImage(g()), nullptr);
    ASSERT_TRUE(Run(R"(GUICCD_SetBaseImage("Images", "GUI"))"));
    ASSERT_TRUE(Run(R"(GUICCD_SetBaseImage() GUICCD_SetBaseImage("a", "b", "c", "d", "e"))"));
    EXPECT_EQ(capture.Stderr(), "GUICCD_SetBaseImage:  Failed, invalid argument list\n"
                                "GUICCD_SetBaseImage:  Failed, invalid argument list\n");
}

TEST_F(CombatWindowsTest, AMembersPanelShowsItsNameAndHP) {
    FileCombatImage("Panel", 113, 66);
    // Set directly instead of through the script function; every panel then draws it as its base.
    GUICombatCharDisplay::SetBaseImage(g(), {"Images", "GUI", "Combat", "Panel"});
    // The panels' font is the combat manager's, loaded from the game folder;
    // here a stand-in font is handed to the member directly.
    auto* panel = dynamic_cast<GUICombatCharDisplay*>(gm->FindObject("CombatCharDisplay1"));
    ASSERT_NE(panel, nullptr);
    panel->DrawBaseImage();
    // Text drawn at (3, 19) inside the panel; the loop below places this panel's top at y 212 on
    // the target.
    panel->DrawText(*guitest::SystemFont(), 3, 19, "HP 60/60");
    auto target = BitmapWrapper::Create(800, 600, nullptr);
    panel->Draw(target.get());
    int dark = 0;
    // Counts low-red pixels in the 16 rows of the text band.
    for (int y = 212 + 19; y < 212 + 35; ++y)
        for (int x = 3; x < 60; ++x) dark += PixelOf(*target, x, y).r < 60 ? 1 : 0;
    EXPECT_GT(dark, 20) << "black text on the panel";
}

// ---- the callbacks ----

TEST_F(CombatWindowsTest, TheCombatCallbacksAreFoundByName) {
    for (const char* name : {"CombatButton_OrderCommand", "CombatButton_OrderTarget", "CombatButton_IncrementPage",
                             "CombatButton_DecrementPage"}) {
        EXPECT_NE(GetButtonFunction(g(), name), nullptr) << name;
    }
    EXPECT_EQ(GetButtonFunction(g(), "CombatButton_Unknown"), nullptr);
    // The CombatButton_ prefix is required, so the plain name finds nothing.
    EXPECT_EQ(GetButtonFunction(g(), "Button_OrderCommand"), nullptr);
    // Without combat's table in the record no combat name has an action.
    g().combatButtons = nullptr;
    EXPECT_EQ(GetButtonFunction(g(), "CombatButton_OrderCommand"), nullptr);
}

TEST_F(CombatWindowsTest, AnOrderCallbackReadsTheClickedButtonsArgument) {
    const ButtonCallback order = GetButtonFunction(g(), "CombatButton_OrderCommand");
    // A null argument is refused, and the ordered command stays -1.
    EXPECT_FALSE(order(g(), nullptr));
    EXPECT_EQ(manager->GetOrderedCommand(), -1);

    GUIButton button(g());
    button.SetDimensions(0, 0, 10, 10);
    // The clicked button is set before the callback runs and reset to null at the end, so no
    // pointer to this local button is left behind.
    SetButtonInteger(button, 2);
    gm->SetClickedButton(&button);
    EXPECT_TRUE(order(g(), button.GetArgument()->c_str()));
    EXPECT_EQ(manager->GetOrderedCommand(), 2);

    // A script's button with a short argument: nothing is read past it.
    button.ResizeArgument(1);
    // A single byte is too short to hold an integer, so the target is read as 0.
    button.GetArgument()->assign(1, '\x07');
    EXPECT_TRUE(GetButtonFunction(g(), "CombatButton_OrderTarget")(g(), button.GetArgument()->c_str()));
    EXPECT_EQ(manager->GetOrderedTarget(), 0) << "too short for an integer: 0";
    gm->SetClickedButton(nullptr);
}

// The page buttons are made without an argument; they act all the same, or
// the second page could never be reached.
TEST_F(CombatWindowsTest, ThePageCallbacksActWithoutAnArgument) {
    // Each page callback moves the page by one, from 0 to 1 and back again.
    EXPECT_TRUE(GetButtonFunction(g(), "CombatButton_IncrementPage")(g(), nullptr));
    EXPECT_EQ(manager->GetCommandPage(), 1);
    EXPECT_TRUE(GetButtonFunction(g(), "CombatButton_DecrementPage")(g(), nullptr));
    EXPECT_EQ(manager->GetCommandPage(), 0);
}

// ---- the script functions ----

TEST_F(CombatWindowsTest, ScriptsFillThePreloadListAndRequestTheBattle) {
    // Files the two enemy kinds so that AddPreloadEnemy can find them by path.
    DataLibrary& library = *g().dataLibrary;
    library.AddSection("Enemies");
    library.AddCatalogue("Enemies", "StratumZero");
    library.AddHeading("Enemies", "StratumZero", "Normal");
    library.Register("Enemies", "StratumZero", "Normal", "Metaform", &Kind("Metaform", {}, false));
    library.Register("Enemies", "StratumZero", "Normal", "Metalite", &Kind("Metalite", {}, false));

    ASSERT_TRUE(Run(R"(
        CombatManager_ClearPreloadList()
        CombatManager_AddPreloadEnemy("Enemies", "StratumZero", "Normal", "Metalite")
    )"));
    ASSERT_NE(manager->GetPreloadList().Get(), nullptr);
    // After the clear and one add the list holds one entry, and filling the list requests no
    // battle.
    EXPECT_EQ(manager->GetPreloadList().Get()->size(), 1u);
    EXPECT_FALSE(g().transitionRequested);

    OutputCapture capture;
    ASSERT_TRUE(Run(R"(
        CombatManager_AddPreloadEnemy("Enemies", "StratumZero", "Normal", "Nobody")
        CombatManager_AddPreloadEnemy("Enemies", "StratumZero", "Normal")
        CombatManager_AddPreloadEnemy("Enemies", "StratumZero", "Normal", nil)
    )"));
    // A name that is not there warns twice, first from the library and then from the function. A
    // missing or nil name fails on the argument list. None of these calls adds an entry.
    EXPECT_EQ(capture.Stderr(), "DataLibrary:  Warning, Root/Enemies/StratumZero/Normal/Nobody does not exist\n"
                                "CombatManager_AddPreloadEnemy:  Failed, enemy not found\n"
                                "CombatManager_AddPreloadEnemy:  Failed, invalid argument list\n"
                                "CombatManager_AddPreloadEnemy:  Failed, invalid argument list\n");
    EXPECT_EQ(manager->GetPreloadList().Get()->size(), 1u);

    // From a script, InitiateCombat requests a transition to combat mode with holdMap set.
    ASSERT_TRUE(Run("CombatManager_InitiateCombat()"));
    EXPECT_TRUE(g().transitionRequested);
    EXPECT_EQ(g().transitionRequest.targetMode, kModeCombat);
    EXPECT_TRUE(g().transitionRequest.holdMap);

    g().transitionRequested = false;
    // The debug function requests a battle as well.
    ASSERT_TRUE(Run("DEBUG_ActivateCombat()"));
    EXPECT_TRUE(g().transitionRequested);
    // After a direct InitiateCombat, the enemy list names the three enemies from SetUp, with the
    // duplicate kind lettered.
    manager->InitiateCombat();
    Texts names;
    for (const auto& enemy : enemies->GetEnemyList()) names.push_back(enemy->GetName());
    EXPECT_EQ(names, (Texts{"Metaform A", "Metalite", "Metaform B"}));
}

TEST_F(CombatWindowsTest, WithoutACombatManagerNoBattleIsRequested) {
    // With no manager, each of the three functions fails with the argument-list message, and no
    // transition is requested.
    g().combat.combatManager = nullptr;
    OutputCapture capture;
    ASSERT_TRUE(Run("CombatManager_InitiateCombat() DEBUG_ActivateCombat() CombatManager_ClearPreloadList()"));
    EXPECT_EQ(capture.Stderr(), "CombatManager_InitiateCombat:  Failed, invalid argument list\n"
                                "DEBUG_ActivateCombat:  Failed, invalid argument list\n"
                                "CombatManager_ClearPreloadList:  Failed, invalid argument list\n");
    EXPECT_FALSE(g().transitionRequested);
}

}  // namespace
