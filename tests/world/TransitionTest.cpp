// Mode switches: the requests, the tick-exact run of a transition through the
// main loop, the mode switch with its map load and player placement, the
// "DebugRoom" fallback, held maps, and the owner ending the transition.

#include "world/Transition.h"

#include "app/Engine.h"
#include "app/ModeHandlers.h"
#include "core/CoreDoor.h"
#include "core/KeyboardManager.h"
#include "gui/GUIDoor.h"
#include "gui/GUIManager.h"
#include "gui/widgets/GUIWindow.h"
#include "resources/DisplayManager.h"
#include "support/ScriptTestSupport.h"
#include "world/view/Camera.h"
#include "world/entities/EntityManager.h"
#include "world/maps/MapManager.h"
#include "world/maps/MapTestSupport.h"
#include "world/characters/PlayerTrobin.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using testsupport::Lines;
using testsupport::OutputCapture;

// Records what a transition asks of the player.
class RecordingPlayer : public TransitionPlayer {
public:
    // Each override appends one string to calls, so a test can compare the exact order of what a
    // transition asked for: "lock" or "unlock" with the lock's name, "at" for a placement and
    // "raw" for a direct position set.
    void AddInputLock(std::string_view name) override { calls.push_back("lock " + std::string(name)); }
    void RemoveInputLock(std::string_view name) override { calls.push_back("unlock " + std::string(name)); }
    void SetPosition(float x, float y, float z) override { calls.push_back("at " + Point(x, y, z)); }
    void SetPositionRaw(float x, float y, float z) override { calls.push_back("raw " + Point(x, y, z)); }
    // Kept in call order; tests clear it between cases so each case sees only its own calls.
    std::vector<std::string> calls;

private:
    // Each coordinate is cast to int, which truncates toward zero, and the three are joined with
    // spaces; (5.9, -6.2, 7) gives "5 -6 7".
    static std::string Point(float x, float y, float z) {
        return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)) + " " +
               std::to_string(static_cast<int>(z));
    }
};

// An entity standing at a fixed point.
class StandingEntity : public RootEntity {
public:
    // Always writes 10, 20, 30, so a placement on this entity shows up in the recorded calls as
    // "at 10 20 30".
    void GetPosition(int32_t* x, int32_t* y, int32_t* z) override {
        *x = 10;
        *y = 20;
        *z = 30;
    }
};

// Map scripts call this to put the entity "Chest" on the freshly loaded map
// (loading deletes every entity there was before).
int PlaceChest(lua_State*) {
    // Registered under the family "Object" with the name "Chest", which the transition requests
    // look up; the binding pushes no results back to Lua.
    EngineGlobals::Instance()->entityManager->RegisterPointer("Object", "Chest", new StandingEntity());
    return 0;
}

class TransitionTest : public testsupport::ScriptTest {
protected:
    // The order matters: the script state exists first, Allegro is needed for events and bitmaps,
    // the map manager reads maps from dir, and the GUI manager's active list is reset before the
    // mode hooks and the transition script functions are installed.
    void SetUp() override {
        ScriptTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        maps = maptest::SetUpMapManager(g(), L, dir, true);
        GUIDoor::CreateGUIManager(g());
        g().guiManager->ResetActiveList();
        InstallModeHooks(g());
        testsupport::RegisterFamilies(L, {TransitionScriptRows()});
        lua_register(L, "PlaceChest", PlaceChest);
        // Transitions lock and place this recorder instead of the engine's player; one test sets
        // it back to null to reach the engine's own player.
        g().transitionPlayer = &player;
    }

    // A map is a two-tile grass floor in maps/<name>.slf plus scripts/<name>.lua, which the map
    // load runs, so a test can make a map place entities or the player.
    void WriteMap(const std::string& name, const std::string& script) {
        maptest::WriteBytes(dir.path() / "maps" / (name + ".slf"), maptest::GrassFloor(2));
        dir.Write("scripts/" + name + ".lua", script);
    }

    // A display manager whose window could not be made: its capture and fade
    // still work on memory images.
    DisplayManager* HeadlessDisplay() {
        // The capture swallows whatever the display manager prints when its 0 by 0 window cannot
        // be made.
        OutputCapture quiet;
        g().displayManager = g().Own(std::make_unique<DisplayManager>(g(), 0, 0));
        // Cleared after construction, so the passes that follow run with quit unset whatever the
        // constructor left.
        g().quit = false;
        return g().displayManager;
    }

    // One pass of the main loop with this event.
    void Pass(const ALLEGRO_EVENT& event) {
        // The event is stored where the handlers read it before dispatch; loop carries state such
        // as the keyboard state from one pass to the next.
        g().currentEvent = event;
        DispatchEvent(g(), loop);
    }

    GUIBaseObject* AddEnvironmentWindow() {
        // The world window's name is "EnvironmentWindow"; the mode switches show or hide it by
        // that name.
        return g().guiManager->AddObject("EnvironmentWindow", std::make_unique<GUIWindow>(g()));
    }

    MapManager* maps = nullptr;
    RecordingPlayer player;
    // One record for the whole test, so state built up over several passes is seen by later ones.
    LoopRecord loop;
};

// ---- requests ----

TEST_F(TransitionTest, RequestsWriteTheirFieldsAndNeverTheCurrentMode) {
    // Each case runs one request on a freshly cleared request and checks every field it could
    // write; nullopt in a case means the request left that field as Clear set it.
    TransitionRequest& request = g().transitionRequest;
    HeadlessDisplay();
    struct Case {
        const char* name;
        void (*request)(EngineGlobals&);
        int32_t target;
        bool hold, entityMode;
        std::optional<std::string> map, entity;
    };
    const Case cases[] = {
        {"map entity", [](EngineGlobals& e) { SetupTransitionToMapEntity(e, "Cave", "Door"); }, kModeWorld, false, true, "Cave", "Door"},
        {"map point", [](EngineGlobals& e) { SetupTransitionToMap(e, "Field", 3, -4, 5); }, kModeWorld, false, false, "Field", {}},
        {"combat", [](EngineGlobals& e) { SetupTransitionToCombat(e); }, kModeCombat, true, false, {}, {}},
        {"title", [](EngineGlobals& e) { SetupTransitionToTitle(e); }, kModeTitle, false, false, {}, {}},
    };
    for (const Case& c : cases) {
        request.Clear();
        // A value none of the requests writes, so the check below shows that a request records
        // only the target and never the mode the game is in.
        request.currentMode = 7;
        g().transitionRequested = false;
        {
            OutputCapture quiet;
            c.request(g());
        }
        EXPECT_TRUE(g().transitionRequested) << c.name;
        // Every request also asks the display to capture the screen, which is what the fade-out
        // later draws.
        EXPECT_TRUE(g().displayManager->IsCaptureRequested()) << c.name;
        EXPECT_EQ(request.currentMode, 7) << c.name;
        EXPECT_EQ(request.targetMode, c.target) << c.name;
        EXPECT_EQ(request.holdMap, c.hold) << c.name;
        EXPECT_EQ(request.entityMode, c.entityMode) << c.name;
        EXPECT_EQ(request.mapName, c.map) << c.name;
        EXPECT_EQ(request.entityName, c.entity) << c.name;
    }
    // The last case was the title request, so x still holds the 0 that Clear gave it.
    EXPECT_EQ(request.x, 0);  // the title request wrote no point

    OutputCapture capture;
    SetupTransitionToTitle(g());
    // The title request prints exactly this one line to stderr.
    EXPECT_EQ(capture.Stderr(), "Setup transition to title\n");
}

// A null map or entity name is refused before anything is written: the flag stays false and the
// fields keep what the first request wrote.
TEST_F(TransitionTest, AMapRequestWithANullNameChangesNothing) {
    TransitionRequest& request = g().transitionRequest;
    SetupTransitionToMapEntity(g(), "Cave", "Door");
    // Lowered by hand so the check below shows that none of the refused calls raised it again.
    g().transitionRequested = false;
    SetupTransitionToMapEntity(g(), "Town", std::nullopt);
    SetupTransitionToMapEntity(g(), std::nullopt, "Gate");
    SetupTransitionToMap(g(), std::nullopt, 1, 2, 3);
    EXPECT_FALSE(g().transitionRequested);
    EXPECT_EQ(request.mapName, "Cave");
    EXPECT_EQ(request.entityName, "Door");
    EXPECT_EQ(request.x, 0);
}

// A coordinate request writes the map name, the entity flag and the point but not the entity name,
// so the first request's "Door" survives.
TEST_F(TransitionTest, ASecondRequestOverwritesOnlyWhatItWrites) {
    TransitionRequest& request = g().transitionRequest;
    SetupTransitionToMapEntity(g(), "Cave", "Door");
    SetupTransitionToMap(g(), "Field", 3, 4, 5);
    EXPECT_EQ(request.mapName, "Field");
    EXPECT_EQ(request.entityName, "Door");  // left as the first request wrote it
    EXPECT_FALSE(request.entityMode);
    EXPECT_EQ(request.z, 5);
}

// The request from the title copies the map manager's load target; with no target set the map name
// stays nullopt, and the entity name is never touched.
TEST_F(TransitionTest, TheTitleRequestTakesTheMapManagersLoadTarget) {
    TransitionRequest& request = g().transitionRequest;
    request.entityName = "Kept";
    SetupTransitionFromTitle(g());
    EXPECT_EQ(request.mapName, std::nullopt);  // no load target yet
    maps->SetMapLoadTarget("Riverside");
    SetupTransitionFromTitle(g());
    EXPECT_TRUE(g().transitionRequested);
    EXPECT_EQ(request.targetMode, kModeWorld);
    EXPECT_TRUE(request.entityMode);
    EXPECT_FALSE(request.holdMap);
    EXPECT_EQ(request.mapName, "Riverside");
    EXPECT_EQ(request.entityName, "Kept");
}

// The title handlers react only to a button press. In the same pass the main loop consumes the
// request and starts the transition, so by the end of the pass the flag is already down and the
// transition handlers are installed.
TEST_F(TransitionTest, AClickOnTheTitleScreenRequestsTheFirstMap) {
    g().eventHandler = TitleEventHandler;
    g().frameHandler = TitleFrameHandler;
    maps->SetMapLoadTarget("Riverside");
    Pass(testsupport::MakeMouseEvent(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 5, 5));
    EXPECT_EQ(g().eventHandler, TitleEventHandler);  // a release starts nothing
    Pass(testsupport::MakeMouseEvent(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 5, 5));
    EXPECT_EQ(g().transitionRequest.mapName, "Riverside");
    // The main loop starts the transition after the frame handler.
    EXPECT_FALSE(g().transitionRequested);
    EXPECT_NE(g().transition, nullptr);
    EXPECT_EQ(g().eventHandler, TransitionEventHandler);
    EXPECT_EQ(g().frameHandler, TransitionFrameHandler);
}

// ---- the run of a transition ----

TEST_F(TransitionTest, TheModeSwitchesOnTheEighteenthTickAndTheScreenFadesBackIn) {
    // A headless display supplies the capture and fade. The event queue with a user source lets
    // the test show that the mode switch empties the queue.
    DisplayManager& display = *HeadlessDisplay();
    g().eventQueue.reset(al_create_event_queue());
    ALLEGRO_EVENT_SOURCE source;
    al_init_user_event_source(&source);
    al_register_event_source(g().eventQueue.get(), &source);

    // The game counts as being in world mode, so the switch leaves the world and enters the title.
    g().transitionRequest.currentMode = kModeWorld;
    {
        OutputCapture quiet;
        SetupTransitionToTitle(g());
    }
    // Any event will do: the loop starts the requested transition after the frame handler, and
    // starting it takes the "Transition" input lock.
    Pass(testsupport::MakeEvent(ALLEGRO_EVENT_MOUSE_AXES));
    ASSERT_NE(g().transition, nullptr);
    EXPECT_EQ(player.calls, (std::vector<std::string>{"lock Transition"}));

    // Tick 1 starts the fade at full brightness; each of the next 16 takes
    // 16/256 off; the 17th reaches 0.
    for (int tick = 1; tick <= 17; ++tick) {
        // One event is queued before the last fade-out tick, so the queue is not empty when the
        // switch comes and the flush can be seen.
        if (tick == 17) {
            ALLEGRO_EVENT input{};
            input.user.type = ALLEGRO_GET_EVENT_TYPE('T', 'e', 's', 't');
            al_emit_user_event(&source, &input, nullptr);
        }
        Pass(testsupport::MakeTimerEvent());
        ASSERT_NE(g().transition, nullptr) << tick;
        EXPECT_EQ(g().eventHandler, TransitionEventHandler) << tick;
        // Alpha is (256 - 16 x (tick - 1)) / 256: tick 1 gives 1.0, tick 9 gives 128/256 = 0.5 and
        // tick 17 gives 0.
        EXPECT_FLOAT_EQ(g().transition->GetAlpha(), static_cast<float>(256 - 16 * (tick - 1)) / 256.0f) << tick;
        EXPECT_TRUE(g().paused) << tick;
    }
    // After 17 ticks the screen is black and the switch is due, with the queued event still
    // waiting.
    EXPECT_EQ(g().transition->GetState(), Transition::kSwitching);
    EXPECT_FALSE(al_is_event_queue_empty(g().eventQueue.get()));

    Pass(testsupport::MakeTimerEvent());  // tick 18: leave, enter, flush, fade in, end
    EXPECT_EQ(g().transition, nullptr);
    EXPECT_EQ(g().eventHandler, TitleEventHandler);
    EXPECT_EQ(g().frameHandler, TitleFrameHandler);
    EXPECT_EQ(g().transitionRequest.currentMode, kModeTitle);
    EXPECT_TRUE(al_is_event_queue_empty(g().eventQueue.get()));
    EXPECT_EQ(player.calls, (std::vector<std::string>{"lock Transition", "unlock Transition"}));
    // The switch releases the captured image and drops the capture request.
    EXPECT_EQ(display.GetCaptureImage(), nullptr);
    EXPECT_FALSE(display.IsCaptureRequested());
    ASSERT_TRUE(display.IsFading());
    // The fade back in starts from black.
    EXPECT_EQ(display.GetFadeLevel(), 0);

    // The title tick clears the pause and brightens the screen over 16 ticks.
    for (int tick = 1; tick <= 15; ++tick) {
        Pass(testsupport::MakeTimerEvent());
        EXPECT_TRUE(display.IsFading()) << tick;
        // Fade alpha is tick / 16: tick 8 gives 0.5, and the 16th tick ends the fade.
        EXPECT_FLOAT_EQ(display.GetFadeAlpha(), static_cast<float>(tick) / 16.0f) << tick;
    }
    EXPECT_FALSE(g().paused);
    Pass(testsupport::MakeTimerEvent());
    EXPECT_FALSE(display.IsFading());

    // The source is taken off the queue before it is destroyed.
    al_unregister_event_source(g().eventQueue.get(), &source);
    al_destroy_user_event_source(&source);
}

// The key is held when the transition starts, and its release reaches the queue only during the
// switch, which drops every waiting event. The test checks that the key does not stay held anyway.
TEST_F(TransitionTest, AKeyLetGoWhileTheModesSwitchIsUpAfterwards) {
    HeadlessDisplay();
    CoreDoor::CreateKeyboardManager(g());
    g().eventQueue.reset(al_create_event_queue());
    ALLEGRO_EVENT_SOURCE keyboard;
    al_init_user_event_source(&keyboard);
    al_register_event_source(g().eventQueue.get(), &keyboard);

    ALLEGRO_EVENT press{};
    press.keyboard.type = ALLEGRO_EVENT_KEY_DOWN;
    press.keyboard.keycode = ALLEGRO_KEY_RIGHT;
    Pass(press);
    // The press pass is what marks the key held, both in the loop's keyboard state and in the
    // keyboard manager.
    ASSERT_TRUE(g().keyboardManager->FindKeyByCode(ALLEGRO_KEY_RIGHT)->held);

    g().transitionRequest.currentMode = kModeWorld;
    {
        OutputCapture quiet;
        SetupTransitionToTitle(g());
    }
    Pass(testsupport::MakeTimerEvent());
    ASSERT_NE(g().transition, nullptr);
    // Ticks until the fade-out is over and the switch is due; the number of ticks does not matter
    // here.
    while (g().transition != nullptr && g().transition->GetState() != Transition::kSwitching) {
        Pass(testsupport::MakeTimerEvent());
    }
    // The release waits in the queue when the modes switch, and the switch
    // drops it with every other waiting event.
    ALLEGRO_EVENT release = press;
    release.keyboard.type = ALLEGRO_EVENT_KEY_UP;
    // Queued now, so the next tick's switch throws this release away unread.
    ASSERT_TRUE(al_emit_user_event(&keyboard, &release, nullptr));
    Pass(testsupport::MakeTimerEvent());
    ASSERT_EQ(g().transition, nullptr);
    ASSERT_TRUE(al_is_event_queue_empty(g().eventQueue.get()));

    // Both views of the keyboard show the key up right after the switch and again after one more
    // tick, even though the release event was never handled.
    EXPECT_FALSE(IsKeyDown(loop.keyboardState, ALLEGRO_KEY_RIGHT));
    EXPECT_FALSE(g().keyboardManager->FindKeyByCode(ALLEGRO_KEY_RIGHT)->held);
    Pass(testsupport::MakeTimerEvent());
    EXPECT_FALSE(g().keyboardManager->FindKeyByCode(ALLEGRO_KEY_RIGHT)->held);

    al_unregister_event_source(g().eventQueue.get(), &keyboard);
    al_destroy_user_event_source(&keyboard);
}

TEST_F(TransitionTest, TheFadeOutDrawsTheCaptureDarkeningToBlack) {
    // Memory bitmaps let the capture and drawing work with no real display.
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    DisplayManager& display = *HeadlessDisplay();
    auto red = BitmapWrapper::Create(800, 600, nullptr);
    red->Fill(200, 0, 0, 255);
    // A red image of red value 200 stands in for the screen the capture will take.
    display.SetPendingImage(red.get());
    display.RequestCapture();
    auto screen = BitmapWrapper::Create(4, 4, nullptr);

    Transition transition(g());
    // Before any tick the transition draws black and has not yet taken the capture.
    transition.DrawInto(*screen);  // before the first tick: black, no capture yet
    EXPECT_EQ(testsupport::PixelAt(screen->GetBitmap(), 1, 1), (testsupport::Rgba{0, 0, 0, 255}));
    EXPECT_FALSE(display.IsCaptureTaken());

    struct Step {
        int ticks;
        int red;
    };
    // After 1 tick: full brightness; after 9: 128/256; after 17: black.
    int done = 0;
    // The drawn red is the capture's 200 scaled by the fade: 200 x 1 after one tick, 200 x 128/256
    // = 100 after nine, 0 after seventeen; the tolerance of 1 absorbs rounding.
    for (const Step step : {Step{1, 200}, Step{9, 100}, Step{17, 0}}) {
        for (; done < step.ticks; ++done) transition.Update();
        transition.DrawInto(*screen);
        EXPECT_TRUE(display.IsCaptureTaken());
        const testsupport::Rgba pixel = testsupport::PixelAt(screen->GetBitmap(), 1, 1);
        EXPECT_NEAR(pixel.r, step.red, 1) << step.ticks;
        EXPECT_EQ(pixel.g, 0);
        EXPECT_EQ(pixel.a, 255);
    }
}

// Starting a transition while one runs replaces it: the old one's lock is released, and the new
// one starts at kStart and takes the lock again.
TEST_F(TransitionTest, ASecondTransitionReplacesARunningOneAndItsLock) {
    BeginTransition(g());
    Transition* first = g().transition;
    first->Update();
    BeginTransition(g());
    ASSERT_NE(g().transition, nullptr);
    EXPECT_EQ(g().transition->GetState(), Transition::kStart);
    EXPECT_EQ(player.calls, (std::vector<std::string>{"lock Transition", "unlock Transition", "lock Transition"}));

    g().transitionRequest.targetMode = kModeCombat;
    // Bounded at 18 ticks, the full length of a run; the loop stops as soon as the transition
    // ends.
    for (int tick = 0; tick < 18 && g().transition != nullptr; ++tick) UpdateTransition(g());
    EXPECT_EQ(g().transition, nullptr);
    EXPECT_EQ(player.calls.back(), "unlock Transition");
    EXPECT_EQ(g().transitionRequest.currentMode, kModeCombat);
}

// With no transition player set, the transition locks and places the engine's own player. The "96
// 64 0" on stderr is the point the coordinate entry prints, and a non-zero x shows the player was
// moved after the load left it at the origin.
TEST_F(TransitionTest, TheEnginesPlayerIsLockedDuringTheTransitionAndPlacedAfterIt) {
    g().transitionPlayer = nullptr;  // the default: the engine's own player
    PlayerTrobin& pemberl = *(g().player = g().Own(std::make_unique<PlayerTrobin>(g(), nullptr)));
    WriteMap("Room", "");
    SetupTransitionToMap(g(), "Room", 96, 64, 0);
    BeginTransition(g());
    EXPECT_TRUE(pemberl.HasInputLock("Transition"));
    OutputCapture quiet;
    for (int tick = 0; tick < 18; ++tick) UpdateTransition(g());
    EXPECT_EQ(g().transition, nullptr);
    EXPECT_FALSE(pemberl.HasInputLock("Transition"));
    int32_t x = 0, y = 0, z = 0;
    pemberl.GetPosition(&x, &y, &z);
    EXPECT_EQ(quiet.Stderr(), "96 64 0\n");
    EXPECT_NE(x, 0);  // moved off the origin the load put it at
}

TEST_F(TransitionTest, TheTransitionPairWithoutATransitionStartsOne) {
    g().eventHandler = TransitionEventHandler;
    // The transition handlers with no transition running start one from any event.
    TransitionEventHandler(testsupport::MakeEvent(ALLEGRO_EVENT_KEY_CHAR), &loop);
    EXPECT_NE(g().transition, nullptr);
}

// ---- entering the world ----

TEST_F(TransitionTest, EnteringAMapPlacesThePlayerOnAnEntityOrAtAPoint) {
    // The three maps differ only in their scripts: one places the chest, one also drops the player
    // itself, and one sets a default position.
    WriteMap("Room", "PlaceChest()\n");
    WriteMap("Dropper", "PlaceChest()\nTH_DropPlayerAtTarget()\n");
    WriteMap("Defaulted", "MapM_SetDefaultPosition(40, 50)\n");
    struct Case {
        const char* map;
        bool entityMode;
        std::optional<std::string> entity;
        std::vector<std::string> lines;
        std::vector<std::string> calls;
    };
    // Every entry first sets the player raw to the origin, then places them. A failed entity
    // lookup prints a warning and leaves the player at the origin. When the map's script already
    // placed the player there is no second "at". A map's default position replaces the requested 5
    // -6 7.
    const Case cases[] = {
        {"Room", true, "Chest", {}, {"raw 0 0 0", "at 10 20 30"}},
        {"Room", true, {}, {"TransitionToMap:  Warning, Entity mode set but no string specified"}, {"raw 0 0 0"}},
        {"Room", true, "Ghost", {"TransitionToMap:  Warning, Entity mode failed, Ghost not found"}, {"raw 0 0 0"}},
        {"Room", false, {}, {"5 -6 7"}, {"raw 0 0 0", "at 5 -6 7"}},
        // The map's script placed the player: it is not moved again.
        {"Dropper", true, "Chest", {}, {"raw 0 0 0", "at 10 20 30"}},
        {"Dropper", false, {}, {"5 -6 7"}, {"raw 0 0 0", "at 5 -6 7"}},
        // The map's default position becomes the point of a coordinate entry.
        {"Defaulted", false, {}, {"40 50 0"}, {"raw 0 0 0", "at 40 50 0"}},
    };
    for (const Case& c : cases) {
        TransitionRequest& request = g().transitionRequest;
        // Each case starts from a cleared request with the same point, so only the map and entity
        // fields differ.
        request.Clear();
        request.mapName = c.map;
        request.entityMode = c.entityMode;
        request.entityName = c.entity;
        request.x = 5;
        request.y = -6;
        request.z = 7;
        // Set so the check below can see that entering the world replaced it.
        g().eventHandler = TransitionEventHandler;
        player.calls.clear();
        OutputCapture capture;
        TransitionToMap(g());
        EXPECT_EQ(Lines(capture.Stderr()), c.lines) << c.map << " " << c.entity.value_or("-");
        EXPECT_EQ(player.calls, c.calls) << c.map << " " << c.entity.value_or("-");
        EXPECT_EQ(maps->GetLoadTarget(), c.map);
        EXPECT_TRUE(maps->HasMap());
        // Right after entering, world mode has no event handler; DefaultEventHandler is installed
        // by the first world tick.
        EXPECT_EQ(g().eventHandler, nullptr);  // world mode
        EXPECT_EQ(request.currentMode, kModeWorld);
        // Entering the world clears the map and entity names, so a later request starts without
        // them.
        EXPECT_EQ(request.mapName, std::nullopt);
        EXPECT_EQ(request.entityName, std::nullopt);
    }
}

// With no map name the fallback map "DebugRoom" is loaded at the point 0 0 0, and its script runs.
TEST_F(TransitionTest, WithoutAMapNameTheDebugRoomIsEntered) {
    WriteMap("DebugRoom", "ENTERED = 1\n");
    OutputCapture capture;
    TransitionToMap(g());
    EXPECT_EQ(Lines(capture.Stderr()),
              (std::vector<std::string>{"TransitionToMap:  Warning, map target was NULL, dropping to DebugRoom",
                                        "0 0 0"}));
    EXPECT_EQ(maps->GetLoadTarget(), "DebugRoom");
    EXPECT_EQ(Number("ENTERED"), 1.0);
}

// The load fails, yet the 18 ticks still end the transition with no map loaded. The game stays
// paused until the first world tick, which installs the default handler.
TEST_F(TransitionTest, AMapThatFailsToLoadStillEndsTheTransitionInAUsableWorld) {
    HeadlessDisplay();
    g().transitionRequest.currentMode = kModeTitle;
    SetupTransitionToMap(g(), "Nowhere", 1, 2, 3);
    // Any event starts the requested transition; the 18 timer passes then run it to its end.
    Pass(testsupport::MakeEvent(ALLEGRO_EVENT_MOUSE_AXES));
    OutputCapture capture;
    for (int tick = 0; tick < 18; ++tick) Pass(testsupport::MakeTimerEvent());
    EXPECT_EQ(Lines(capture.Stderr()),
              (std::vector<std::string>{"Failed to find file of either .slf or .plf extension!", "1 2 3"}));
    EXPECT_EQ(g().transition, nullptr);
    EXPECT_EQ(g().eventHandler, nullptr);
    EXPECT_FALSE(maps->HasMap());
    EXPECT_TRUE(g().paused);
    Pass(testsupport::MakeTimerEvent());  // the first world tick
    EXPECT_FALSE(g().paused);
    EXPECT_EQ(g().eventHandler, DefaultEventHandler);
}

TEST_F(TransitionTest, ABattleKeepsTheHeldMapAndComesBackToIt) {
    WriteMap("Room", "PlaceChest()\n");
    // The world window is made before the load so the test can watch the mode switches show and
    // hide it.
    GUIBaseObject* world = AddEnvironmentWindow();
    TransitionRequest& request = g().transitionRequest;
    request.mapName = "Room";
    request.entityMode = true;
    request.entityName = "Chest";
    TransitionToMap(g());
    ASSERT_TRUE(maps->HasMap());
    EXPECT_TRUE(world->IsVisible());

    // Into the battle: the world stays loaded behind a hidden world window.
    SetupTransitionToCombat(g());
    TransitionLeaveMode(g());
    TransitionEnterMode(g());
    EXPECT_EQ(request.currentMode, kModeCombat);
    EXPECT_TRUE(maps->HasMap());
    EXPECT_NE(g().entityManager->GetEntity("Chest"), nullptr);
    EXPECT_FALSE(world->IsVisible());
    // The view has followed the player since the load.
    g().player = g().Own(std::make_unique<PlayerTrobin>(g(), nullptr));
    Camera* camera = g().cameraManager->GetCameraByIndex(0);
    camera->Update();
    EXPECT_FALSE(camera->IsSnapDue());

    // The battle's end asks for the world and leaves the hold flag set.
    g().transitionRequested = true;
    request.targetMode = kModeWorld;
    player.calls.clear();
    OutputCapture capture;
    TransitionLeaveMode(g());
    TransitionEnterMode(g());
    EXPECT_EQ(capture.Stderr(), "");
    EXPECT_TRUE(player.calls.empty());
    EXPECT_EQ(request.currentMode, kModeWorld);
    EXPECT_NE(g().entityManager->GetEntity("Chest"), nullptr);
    EXPECT_TRUE(world->IsVisible());
    // The first frame back finds the player at once, as after a load.
    EXPECT_TRUE(camera->IsSnapDue());
}

// Without holdMap, leaving the world unloads the map, deletes its entities and hides the world
// window.
TEST_F(TransitionTest, LeavingTheWorldWithoutHoldUnloadsTheMap) {
    WriteMap("Room", "PlaceChest()\n");
    GUIBaseObject* world = AddEnvironmentWindow();
    TransitionRequest& request = g().transitionRequest;
    request.mapName = "Room";
    {
        OutputCapture quiet;  // the entry point's line
        TransitionToMap(g());
    }
    ASSERT_TRUE(maps->HasMap());

    // The mode and the hold flag are set by hand so that only the leave step runs.
    request.currentMode = kModeWorld;
    request.holdMap = false;
    TransitionLeaveMode(g());
    EXPECT_FALSE(maps->HasMap());
    EXPECT_EQ(g().entityManager->GetEntity("Chest"), nullptr);
    EXPECT_FALSE(world->IsVisible());
}

// Leaving the title hides the title's windows but spares the world window.
TEST_F(TransitionTest, LeavingTheTitleHidesItsWindowsButNotTheWorldWindow) {
    GUIBaseObject* welcome = g().guiManager->AddObject("Welcome", std::make_unique<GUIWindow>(g()));
    GUIBaseObject* world = AddEnvironmentWindow();
    welcome->Show();
    world->Show();
    g().transitionRequest.currentMode = kModeTitle;
    TransitionLeaveMode(g());
    EXPECT_FALSE(welcome->IsVisible());
    EXPECT_TRUE(world->IsVisible());
}

// ---- the script function ----

TEST_F(TransitionTest, DropPlayerAtTargetTakesNoArgumentsAndReportsItsMisses) {
    // Run directly in the script state, so the chest exists without any map load.
    ASSERT_TRUE(Run("PlaceChest()"));
    struct Case {
        bool entityMode;
        std::optional<std::string> entity;
        const char* call;
        const char* line;
        std::vector<std::string> calls;
        bool placed;
    };
    // Extra arguments are ignored. A failed entity lookup prints the same warning as a map entry,
    // makes no player call and leaves placed false.
    const Case cases[] = {
        {false, {}, "TH_DropPlayerAtTarget()", "", {"at 5 -6 7"}, true},
        {false, {}, "TH_DropPlayerAtTarget(nil, 'x', {})", "", {"at 5 -6 7"}, true},
        {true, "Chest", "TH_DropPlayerAtTarget()", "", {"at 10 20 30"}, true},
        {true, {}, "TH_DropPlayerAtTarget()",
         "TransitionToMap:  Warning, Entity mode set but no string specified\n", {}, false},
        {true, "Ghost", "TH_DropPlayerAtTarget()", "TransitionToMap:  Warning, Entity mode failed, Ghost not found\n",
         {}, false},
    };
    for (const Case& c : cases) {
        TransitionRequest& request = g().transitionRequest;
        request.Clear();
        request.entityMode = c.entityMode;
        request.entityName = c.entity;
        request.x = 5;
        request.y = -6;
        request.z = 7;
        player.calls.clear();
        OutputCapture capture;
        EXPECT_TRUE(Run(c.call));
        EXPECT_EQ(capture.Stderr(), c.line) << c.call;
        EXPECT_EQ(player.calls, c.calls) << c.call;
        // placed records whether the drop put the player anywhere.
        EXPECT_EQ(request.placed, c.placed) << c.call;
    }
}

}  // namespace
