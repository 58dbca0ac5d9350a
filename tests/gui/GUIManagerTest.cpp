/*
 * Tests how GUIManager routes mouse and tick events through top-level windows, finds objects by
 * name and tracks the active list, drives the menu stack from the menu keys, ends drags, drops
 * pointers into destroyed widgets, and draws windows back to front. Each test uses the GUITest
 * fixture's manager `gm` and engine `g()`. AddTop builds each window, Click sends a press and a
 * release, and PressKeys feeds the keyboard. Recorder logs which object saw which event, so tests
 * can check the order in which windows were offered it.
 */
#include "gui/GUIManager.h"

#include "core/KeyboardTestSupport.h"
#include "gui/widgets/GUIButton.h"
#include "gui/GUITestSupport.h"
#include "gui/widgets/GUITextLine.h"
#include "gui/widgets/GUIWindow.h"
#include "resources/DrawingState.h"
#include "support/Pixels.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using guitest::GUITest;
using testsupport::PixelOf;

// Records, in one shared log, which object saw which event; a taker takes
// the button events that hit it.
class Recorder : public GUIBaseObject {
public:
    // The log is borrowed, not owned; several recorders may share one vector, so it must outlive
    // them.
    Recorder(EngineGlobals& engine, std::vector<std::string>* log, bool takes)
        : GUIBaseObject(engine), log_(log), takes_(takes) {}
    // Every offered event is logged as "name:event", even if it is then refused; the tests expect
    // MouseDown to show as 0 and Tick as -1. The event is taken only when the recorder is a taker
    // and the stored mouse position is inside it.
    bool OnInput(int event, int, int) override {
        log_->push_back(GetName() + ":" + std::to_string(event));
        return takes_ && IsMouseInside();
    }

private:
    std::vector<std::string>* log_;
    bool takes_;
};

// The active list is reset first so the new object is added at the top level, not to a child list
// left active by an earlier GetObjectList call. The returned pointer is cast back to T so tests
// can configure the widget directly.
template <class T, class... Args>
T* AddTop(GUIManager& gm, const char* name, int x, int y, int w, int h, Args&&... args) {
    gm.ResetActiveList();
    auto* object =
        static_cast<T*>(gm.AddObject(name, std::make_unique<T>(gm.GetEngine(), std::forward<Args>(args)...)));
    object->SetDimensions(x, y, w, h);
    return object;
}

// The position is set before both events because hit tests read the stored mouse position, not the
// event.
void Click(GUIManager& gm, float x, float y) {
    gm.SetMousePosition(x, y);
    gm.HandleInput(GUIEvent::MouseDown);
    gm.HandleInput(GUIEvent::MouseUp);
}

// One tick of the action table with exactly these keys down.
void PressKeys(std::initializer_list<int> codes) {
    // An empty state is sent first so the wanted keys count as a fresh press even if they were
    // already down; a held key acts only once.
    KeyboardManager& keyboard = *EngineGlobals::Instance()->keyboardManager;
    keyboard.UpdateActions(keyboardtest::StateWith({}));
    keyboard.UpdateActions(keyboardtest::StateWith(codes));
}

// Raw key codes as the keyboard test state takes them.
constexpr int kEscape = 59;
constexpr int kKeyI = 9;
constexpr int kEnter = 67;

// Both recorders cover the same square. Only Late is logged because it is in front and takes the
// click, so Back is never offered it. Neither idle recorder takes the Tick, which still reaches
// both in the order they were added.
TEST_F(GUITest, FrontWindowGetsTheClickFirstAndTheTickReachesAll) {
    std::vector<std::string> log;
    AddTop<Recorder>(*gm, "Back", 0, 0, 100, 100, &log, true);
    AddTop<Recorder>(*gm, "Late", 0, 0, 100, 100, &log, true);
    // Appended windows go to the back until something brings them forward.
    gm->BringToFront(nullptr, gm->FindObject("Late"));
    gm->SetMousePosition(50.0f, 50.0f);
    EXPECT_TRUE(gm->HandleInput(GUIEvent::MouseDown));
    EXPECT_EQ(log, (std::vector<std::string>{"Late:0"}));

    log.clear();
    std::vector<std::string> tickLog;
    AddTop<Recorder>(*gm, "Idle", 0, 0, 10, 10, &tickLog, false);
    AddTop<Recorder>(*gm, "Idle2", 0, 0, 10, 10, &tickLog, false);
    gm->HandleInput(GUIEvent::Tick);
    EXPECT_EQ(tickLog, (std::vector<std::string>{"Idle:-1", "Idle2:-1"}));
}

// At (500, 500) no window is hit, so both events return false, yet the manager still records that
// the button is down and then up.
TEST_F(GUITest, AClickNobodyTakesIsLeftForTheWorld) {
    std::vector<std::string> log;
    AddTop<Recorder>(*gm, "W", 0, 0, 100, 100, &log, false);
    gm->SetMousePosition(500.0f, 500.0f);
    EXPECT_FALSE(gm->HandleInput(GUIEvent::MouseDown));
    EXPECT_TRUE(gm->IsMouseDown());
    EXPECT_FALSE(gm->HandleInput(GUIEvent::MouseUp));
    EXPECT_FALSE(gm->IsMouseDown());
}

// A hidden window is not even offered the event: the log stays empty.
TEST_F(GUITest, HiddenWindowsTakeNothing) {
    std::vector<std::string> log;
    AddTop<Recorder>(*gm, "W", 0, 0, 100, 100, &log, true)->Hide();
    gm->SetMousePosition(50.0f, 50.0f);
    EXPECT_FALSE(gm->HandleInput(GUIEvent::MouseDown));
    EXPECT_TRUE(log.empty());
}

// The search is depth first, so the "B" nested inside A is found before the top-level "B".
// GetObjectList makes the owner of the list it returns active. A failed lookup keeps the previous
// owner, and "Base" returns the top-level list and clears the owner.
TEST_F(GUITest, FindObjectSearchesByListNameDepthFirst) {
    auto* a = AddTop<GUIWindow>(*gm, "A", 0, 0, 10, 10);
    auto* b = AddTop<GUIWindow>(*gm, "B", 0, 0, 10, 10);
    auto* inner = new GUIWindow(g());
    a->RegisterObject("B", inner);
    EXPECT_EQ(gm->FindObject("B"), inner);
    EXPECT_EQ(gm->FindObject("A"), a);
    static_cast<void>(b);
    EXPECT_EQ(gm->GetObjectList("A"), &a->GetChildList());
    EXPECT_EQ(gm->GetActiveOwner(), a);
    EXPECT_EQ(gm->GetObjectList("Nobody"), nullptr);
    EXPECT_EQ(gm->GetActiveOwner(), a);
    EXPECT_EQ(gm->GetObjectList("Base"), &gm->GetTopLevelList());
    EXPECT_EQ(gm->GetActiveOwner(), nullptr);
}

// The pause menu with an "Options" button that opens the options menu.
struct Menus {
    GUIWindow* pause;
    GUIWindow* options;
};
// Both menus start hidden. The button sits at (10, 10) inside the pause menu at (100, 100), so on
// screen it spans x 110–190 and y 110–130. A click at (150, 120) hits it, and it opens the window
// named by its target.
Menus BuildMenus(GUIManager& gm) {
    Menus menus{AddTop<GUIWindow>(gm, "PauseMenu", 100, 100, 200, 200),
                AddTop<GUIWindow>(gm, "OptionsMenu", 100, 100, 200, 200)};
    menus.pause->Hide();
    menus.options->Hide();
    auto* button = new GUIButton(gm.GetEngine());
    menus.pause->RegisterObject("Options", button);
    button->SetDimensions(10, 10, 80, 20);
    button->SetFunctionData("Button_Open_Menu");
    button->SetTargetName("OptionsMenu");
    return menus;
}

// Each Escape prints the stack size once. The first opens the pause menu (stack 1), the click
// pushes the options menu (stack 2), the next Escape steps back to the pause menu, and the last
// one closes it.
TEST_F(GUITest, MenuKeyOpensOptionsThenStepsBack) {
    Menus menus = BuildMenus(*gm);
    testsupport::OutputCapture capture;
    PressKeys({kEscape});
    gm->HandleMenuKeys();
    EXPECT_TRUE(menus.pause->IsVisible());

    // Clicking the pause menu's Options button opens the options menu.
    gm->BringToFront(nullptr, menus.pause);
    Click(*gm, 150.0f, 120.0f);
    EXPECT_FALSE(menus.pause->IsVisible());
    EXPECT_TRUE(menus.options->IsVisible());
    EXPECT_EQ(gm->GetMenuStack().Count(), 2);

    PressKeys({kEscape});
    gm->HandleMenuKeys();
    EXPECT_FALSE(menus.options->IsVisible());
    EXPECT_TRUE(menus.pause->IsVisible());

    PressKeys({kEscape});
    gm->HandleMenuKeys();
    EXPECT_FALSE(menus.pause->IsVisible());
    EXPECT_EQ(capture.Stderr(), "size of menu stack: 1\nsize of menu stack: 1\nsize of menu stack: 0\n");
}

// The second call sees Escape still held and does nothing, so the pause menu stays open. After
// HideAllObjects the stack is empty; a pause menu shown outside the stack stays visible when
// Escape is pressed.
TEST_F(GUITest, HeldMenuKeyActsOnceAndScriptShownPauseMenuClosesNothing) {
    Menus menus = BuildMenus(*gm);
    testsupport::OutputCapture capture;
    PressKeys({kEscape});
    gm->HandleMenuKeys();
    g().keyboardManager->UpdateActions(keyboardtest::StateWith({kEscape}));  // still held
    gm->HandleMenuKeys();
    EXPECT_TRUE(menus.pause->IsVisible());

    gm->HideAllObjects();
    menus.pause->Show();  // shown by a script: the stack is empty
    PressKeys({kEscape});
    gm->HandleMenuKeys();
    EXPECT_TRUE(menus.pause->IsVisible());
    EXPECT_EQ(capture.Stderr(), "size of menu stack: 1\nsize of menu stack: 0\n");
}

// HideAllObjects leaves the window named EnvironmentWindow visible and empties the menu stack. A
// single Escape is then enough to reopen the pause menu.
TEST_F(GUITest, HidingAllWindowsEmptiesTheMenuStack) {
    Menus menus = BuildMenus(*gm);
    auto* world = AddTop<GUIWindow>(*gm, "EnvironmentWindow", 0, 0, 10, 10);
    testsupport::OutputCapture capture;
    PressKeys({kEscape});
    gm->HandleMenuKeys();
    gm->HideAllObjects();
    EXPECT_TRUE(world->IsVisible());
    EXPECT_EQ(gm->GetMenuStack().Count(), 0);
    // One press opens the pause menu again: no ESC is lost on a stale stack.
    PressKeys({kEscape});
    gm->HandleMenuKeys();
    EXPECT_TRUE(menus.pause->IsVisible());
}

TEST_F(GUITest, ChatFocusBlocksMenuAndInventoryAndChatTakesItBack) {
    Menus menus = BuildMenus(*gm);
    auto* inventory = AddTop<GUIWindow>(*gm, "InventoryWindow", 0, 0, 10, 10);
    inventory->Hide();
    auto* chat = AddTop<GUIWindow>(*gm, "DefaultChatWindow", 0, 400, 300, 200);
    auto* box = new GUIInputTextBox(g());
    chat->RegisterObject("DefaultChatWindowInputBox", box);
    box->SetDimensions(0, 170, 300, 21);

    PressKeys({kEnter});
    gm->HandleMenuKeys();
    EXPECT_EQ(gm->GetFocusedInput(), box);
    PressKeys({kEscape, kKeyI});
    gm->HandleMenuKeys();
    EXPECT_FALSE(menus.pause->IsVisible());
    EXPECT_FALSE(inventory->IsVisible());

    PressKeys({kEnter});
    gm->HandleMenuKeys();
    EXPECT_EQ(gm->GetFocusedInput(), nullptr);
    PressKeys({kKeyI});
    gm->HandleMenuKeys();
    EXPECT_TRUE(inventory->IsVisible());
}

// With none of the expected windows present, all three keys leave focus empty and print nothing.
TEST_F(GUITest, MenuKeysWithoutTheirWindowsDoNothing) {
    // A window of the wrong class under the input box's name is not touched.
    AddTop<GUIWindow>(*gm, "DefaultChatWindowInputBox", 0, 0, 10, 10);
    testsupport::OutputCapture capture;
    for (int key : {kEnter, kEscape, kKeyI}) {
        PressKeys({key});
        gm->HandleMenuKeys();
    }
    EXPECT_EQ(gm->GetFocusedInput(), nullptr);
    EXPECT_EQ(capture.Stderr(), "");
}

// The 10 by 10 corner image gives the window a border, and the press at x = 2 lands in it. With
// lock 0 this starts a drag. The release over the front window is taken by that window, yet it
// still ends the drag, so a later tick no longer moves the dragged window.
TEST_F(GUITest, AReleaseOverAnotherWindowStillEndsTheDrag) {
    auto corner = BitmapWrapper::Create(10, 10, nullptr);
    auto* dragged = AddTop<GUIWindow>(*gm, "Dragged", 0, 0, 100, 100);
    dragged->SetBorderImages(corner.get(), nullptr, nullptr);
    dragged->SetLock(0);
    std::vector<std::string> log;
    auto* front = AddTop<Recorder>(*gm, "Front", 300, 300, 100, 100, &log, true);
    gm->BringToFront(nullptr, front);

    gm->SetMousePosition(2.0f, 50.0f);
    gm->HandleInput(GUIEvent::MouseDown);
    ASSERT_EQ(gm->GetDraggedObject(), dragged);
    gm->SetMousePosition(350.0f, 350.0f);
    gm->HandleInput(GUIEvent::Tick);
    EXPECT_TRUE(gm->HandleInput(GUIEvent::MouseUp));  // the front window takes it
    EXPECT_EQ(gm->GetDraggedObject(), nullptr);
    EXPECT_FALSE(dragged->IsDragging());
    const int x = dragged->GetX();
    gm->SetMousePosition(100.0f, 100.0f);
    gm->HandleInput(GUIEvent::Tick);
    EXPECT_EQ(dragged->GetX(), x);
}

// Every manager pointer is aimed into the window or its children before the teardown. Clearing the
// children drops the pointers into the button and the box. Removing and deleting the window drops
// the active owner, the active list, the drag, and the menu stack entry.
TEST_F(GUITest, DestroyingAWidgetClearsEveryReferenceIntoIt) {
    auto* window = AddTop<GUIWindow>(*gm, "W", 0, 0, 100, 100);
    auto* button = new GUIButton(g());
    auto* box = new GUIInputTextBox(g());
    window->RegisterObject("B", button);
    window->RegisterObject("I", box);
    gm->GetObjectList("W");
    gm->SetActiveList(&window->GetChildList());
    gm->SetActiveObject(button);
    gm->SetClickedButton(button);
    gm->SetDraggedObject(window);
    gm->SetFocusedInput(box);
    gm->SetActiveScrollBar(box);
    gm->OpenMenu(window);
    gm->AddToStandardUI(box);

    window->ClearChildren();
    EXPECT_EQ(gm->GetActiveObject(), nullptr);
    EXPECT_EQ(gm->GetClickedButton(), nullptr);
    EXPECT_EQ(gm->GetFocusedInput(), nullptr);
    EXPECT_EQ(gm->GetActiveScrollBar(), nullptr);
    EXPECT_EQ(gm->GetStandardUIList().Count(), 0);

    gm->GetTopLevelList().Remove("W");
    delete window;
    EXPECT_EQ(gm->GetActiveOwner(), nullptr);
    EXPECT_EQ(gm->GetActiveList(), nullptr);
    EXPECT_EQ(gm->GetDraggedObject(), nullptr);
    EXPECT_EQ(gm->GetMenuStack().Count(), 0);
}

// Back (red) covers x 0–9 and front (blue) covers x 5–14. Pixel (2, 2) is red, and (7, 2) lies
// where they overlap and shows front's blue. Pixel (18, 18) is outside both, so it shows the black
// clear rather than the green fill.
TEST_F(GUITest, DrawPutsTheFrontWindowOnTopAndClearsFirst) {
    auto* back = AddTop<GUIWindow>(*gm, "Back", 0, 0, 10, 10);
    back->SetBackgroundColor(255, 0, 0);
    auto* front = AddTop<GUIWindow>(*gm, "Front", 5, 0, 10, 10);
    front->SetBackgroundColor(0, 0, 255);
    gm->BringToFront(nullptr, front);
    auto target = BitmapWrapper::Create(20, 20, nullptr);
    target->Fill(0, 255, 0, 255);
    gm->Draw(target.get());
    EXPECT_EQ(PixelOf(*target, 2, 2).r, 255);
    EXPECT_EQ(PixelOf(*target, 7, 2).b, 255);
    EXPECT_EQ(PixelOf(*target, 18, 18).g, 0) << "cleared to black first";

    // With clearing off, the green fill at (18, 18) survives the draw.
    gm->SetClearScreen(false);
    target->Fill(0, 255, 0, 255);
    gm->Draw(target.get());
    EXPECT_EQ(PixelOf(*target, 18, 18).g, 255);
}

// A filled window over the whole screen hides everything behind it: what is
// behind is not drawn (its render waits until it shows again) and the screen
// is the same as when everything is drawn.
TEST_F(GUITest, WindowsBehindOneCoveringTheScreenWaitUntilTheyShow) {
    // Each case draws once with the covered-window shortcut on and once with it off. The screens
    // must match; with the shortcut on, a cover that hides the whole 20 by 20 target leaves only
    // itself to render (1), while any other cover renders both windows (2).
    auto* behind = AddTop<GUIWindow>(*gm, "Behind", 2, 2, 6, 6);
    behind->SetBackgroundColor(255, 0, 0);
    auto target = BitmapWrapper::Create(20, 20, nullptr);

    struct Case {
        const char* name;
        int x, y, w, h;
        bool filled;
        bool covers;
    };
    const std::vector<Case> cases = {
        {"filled, the screen's size", 0, 0, 20, 20, true, true},
        {"filled, larger than the screen", -4, -4, 30, 30, true, true},
        {"transparent", 0, 0, 20, 20, false, false},
        {"filled, one pixel short", 0, 0, 19, 20, true, false},
        {"filled, moved one pixel down", 0, 1, 20, 20, true, false},
    };
    // forceFullRender stays on only for the loop and is turned off before the last part.
    g().guiRender.forceFullRender = true;
    int made = 0;
    for (const Case& c : cases) {
        // Earlier covers are hidden, not removed, so each cover needs a name of its own.
        const std::string name = "Cover" + std::to_string(++made);
        auto* cover = AddTop<GUIWindow>(*gm, name.c_str(), c.x, c.y, c.w, c.h);
        if (c.filled) cover->SetBackgroundColor(0, 0, 255);
        gm->BringToFront(nullptr, cover);
        std::vector<std::vector<testsupport::Rgba>> screens;
        std::vector<uint64_t> renders;
        for (const bool shortcut : {true, false}) {
            GetDrawingShortcuts().coveredWindows = shortcut;
            const uint64_t before = g().guiRender.renderCount;
            gm->Draw(target.get());
            renders.push_back(g().guiRender.renderCount - before);
            screens.push_back(testsupport::AllPixels(*target));
        }
        // The shortcut is switched back on so the next case and the last part start with it
        // enabled.
        GetDrawingShortcuts().coveredWindows = true;
        EXPECT_EQ(screens[0], screens[1]) << c.name;
        EXPECT_EQ(renders[0], c.covers ? 1u : 2u) << c.name;
        EXPECT_EQ(renders[1], 2u) << c.name;
        // Hiding the cover leaves only "Behind" for the next case.
        cover->Hide();
    }
    g().guiRender.forceFullRender = false;

    // Uncovered again, the window behind shows what it holds now.
    auto* cover = AddTop<GUIWindow>(*gm, "LastCover", 0, 0, 20, 20);
    cover->SetBackgroundColor(0, 0, 255);
    gm->BringToFront(nullptr, cover);
    gm->Draw(target.get());
    behind->SetBackgroundColor(0, 255, 0);
    gm->Draw(target.get());
    EXPECT_EQ(testsupport::PixelOf(*target, 4, 4), (testsupport::Rgba{0, 0, 255, 255}));
    cover->Hide();
    gm->Draw(target.get());
    EXPECT_EQ(testsupport::PixelOf(*target, 4, 4), (testsupport::Rgba{0, 255, 0, 255}));
}

// GetLastKey reports the key from the keyboard's latest UpdateKeys.
TEST_F(GUITest, TheLastKeyComesFromTheKeyboard) {
    g().keyboardManager->UpdateKeys(keyboardtest::StateWith({kKeyI}));
    EXPECT_EQ(gm->GetLastKey(), kKeyI);
}

}  // namespace
