// Numbers a script may hand the engine for a place or a size: infinities,
// NaN, numbers far beyond the int range and the int range's own ends. Every
// family's position, size and dimension functions take each of them (in
// every argument in turn, and in all at once), and the world and the
// windows are then played and drawn for a few ticks, on each kind of map:
// nothing may overflow, crash or hang. In the sanitizer build any undefined
// arithmetic ends the game with a report, so there the scene proves the
// arithmetic sound; in every build it proves the game comes through.
//
// The game runs in a child process of its own (the engine record is one per
// process), started as "-skiptitle" starts it in a copy of the game folder.

#include "app/Engine.h"
#include "core/CommandLine.h"
#include "core/EngineGlobals.h"
#include "core/script/LuaManager.h"
#include "support/TestSupport.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The hostile numbers, as a script writes them.
constexpr const char* kValues[] = {"math.huge", "-math.huge", "0/0",        "1e300",
                                   "-1e300",    "-2147483648", "2147483647"};

// Helpers every round uses. Each(normal, f) calls f once with the hostile
// value V in every argument, then once per argument with V there and the
// normal values elsewhere. N counts the objects made, so that every one has a
// name of its own and all of them stay to be drawn together.
constexpr const char* kPrelude = R"lua(
N = N or 0
function Each(normal, f)
  local all = {}
  for i = 1, #normal do all[i] = V end
  f(unpack(all))
  for i = 1, #normal do
    local args = {unpack(normal)}
    args[i] = V
    f(unpack(args))
  end
end
function Name(prefix)
  N = N + 1
  return prefix .. N
end
)lua";

// The windows: every widget kind placed and sized by GUIG_SetDimensions, a
// child at the hostile place inside a window at a sound one and the other
// way round, and the functions that set a widget's own inner places and
// sizes. The windows are unlocked, so that the mouse may drag and pan them.
constexpr const char* kWindows = R"lua(
local kinds = {"GUIWindow", "GUITextLine", "GUIButton", "GUIColorBox", "GUIImage", "GUICheckBox",
               "GUIInputBox", "GUISmartText", "GUISmartImage", "GUIList", "GUIDropMenu", "GUIScrollBar",
               "GUIScrollableWindow", "GUIResizeWindow", "GUIEnvironmentWindow"}
for _, kind in ipairs(kinds) do
  Each({100, 80, 200, 150}, function(...)
    local name = Name("HostileWidget")
    GUI_SetActiveObjectList("Base")
    GUIOL_AddObject(name, kind)
    GUIG_SetDimensions(...)
    GUIG_SetLock(0)
    GUIG_SetBorderImages("MoonCorner", "MoonHorizontal", "MoonVertical")
  end)
end
local function Window(x, y, w, h)
  local name = Name("HostileFrame")
  GUI_SetActiveObjectList("Base")
  GUIOL_AddObject(name, "GUIWindow")
  GUIG_SetDimensions(x, y, w, h)
  GUIW_SetBackgroundColor(20, 30, 40)
  GUIG_SetLock(0)
  GUIG_SetBorderImages("MoonCorner", "MoonHorizontal", "MoonVertical")
  GUI_SetActiveObjectAndListFromBase(name)
  return name
end
Each({10, 10, 120, 24}, function(...)
  Window(100, 80, 200, 150)
  GUIOL_AddObject(Name("HostileChild"), "GUIButton")
  GUIG_SetDimensions(...)
  GUIOL_AddObject(Name("HostileChild"), "GUITextLine")
  GUIG_SetDimensions(...)
  GUIT_SetString("hostile")
end)
Each({100, 80}, function(x, y)
  Window(x, y, 200, 150)
  GUIOL_AddObject(Name("HostileChild"), "GUIButton")
  GUIG_SetDimensions(10, 10, 120, 24)
  GUIOL_AddObject(Name("HostileChild"), "GUIColorBox")
  GUIG_SetDimensions(0, 40, 120, 24)
  GUIColB_SetColorData(200, 100, 50, 255)
end)
Each({150, 90, 120, 100, 1}, function(...)
  Window(100, 80, 200, 150)
  GUIOL_AddObject(Name("HostileBar"), "GUIScrollBar")
  GUISB_SetScrollData(...)
end)
for _, field in ipairs({"mLowestValue", "mHighestValue", "mBoxCurrentValue"}) do
  Window(100, 80, 200, 150)
  local bar = Name("HostileBar")
  GUIOL_AddObject(bar, "GUIScrollBar")
  GUISB_SetScrollData(150, 10, 120, 100, 1)
  PM_SetPropertyPointerInteger(V, "GUI", bar, field)
end
Each({40, 80}, function(...)
  Window(100, 80, 200, 150)
  GUIOL_AddObject(Name("HostileBox"), "GUIInputBox")
  GUIG_SetDimensions(10, 10, 120, 24)
  GUIITB_SetSystemData(...)
end)
for _, family in ipairs({{"GUIScrollableWindow", "GUISW_"}, {"GUIResizeWindow", "GUIRSW_"}}) do
  local kind, prefix = family[1], family[2]
  local function Picture()
    GUI_SetActiveObjectList("Base")
    GUIOL_AddObject(Name("HostilePicture"), kind)
    GUIG_SetLock(0)
    GUIG_SetBorderImages("MoonCorner", "MoonHorizontal", "MoonVertical")
    _G[prefix .. "SetBackgroundPic"]("OptionsEmblem")
  end
  Each({100, 80, 200, 150}, function(...)
    Picture()
    _G[prefix .. "SetWindowDimensions"](...)
    _G[prefix .. "SetPictureDimensions"](0, 0, 100, 100)
  end)
  Each({0, 0, 100, 100}, function(...)
    Picture()
    _G[prefix .. "SetWindowDimensions"](100, 80, 200, 150)
    _G[prefix .. "SetPictureDimensions"](...)
  end)
  Picture()
  _G[prefix .. "SetWindowDimensions"](100, 80, 200, 150)
  _G[prefix .. "SetWindowBorderWidth"](V)
end
GUI_SetActiveObjectList("Base")
GUIOL_AddObject(Name("HostileList"), "GUIList")
GUIG_SetDimensions(100, 80, 200, 150)
GUIL_SetListSize(V)
GUIOL_AddObject(Name("HostileButton"), "GUIButton")
GUIG_SetDimensions(100, 80, 200, 150)
GUIB_SetDisplayData(V, V)
)lua";

// The characters: every placing and sizing function, the image's offsets, a
// walk toward a hostile point, and the fields scripts reach by name.
constexpr const char* kCharacters = R"lua(
local states = {"Stationary", "Walking", "Trotting", "Running"}
local function Character()
  EM_NPC_CreateNPC(Name("HostileNPC"), "DialogueNPC")
  NPCSD_SetDialogueSuppression(1)
  NPC_SetDisplayData(16, 44, 32, 48)
  NPC_AllocateStateVariables(#states)
  for index, name in ipairs(states) do NPC_SetStateVariable(index - 1, name, index == 1 and 1 or 0) end
  NPC_SetBoundaryOffsetsData(-5, 5, -5, 5, -28, 0)
  NPC_SetPositionData(300, 220, 0)
  AIM_SetActiveAIObject("DrawingList", "NPC", "", "AIDrawingList")
  AIDL_AddAI("Body", "MarzipelFigure")
  AIDL_SetBaseStateToActive()
  AIS_AddState("Walking", 1, "NPC", "", "St|Walking", 0)
  AIS_AddState("Still", 0, "NPC", "", "St|Walking", 1)
end
Each({-5, 5, -5, 5, -28, 0}, function(...) Character() NPC_SetBoundaryOffsetsData(...) end)
Each({300, 220, 0, 10, 10, 28}, function(...) Character() NPC_SetCoordinateData(...) end)
Each({300, 220, 0}, function(...) Character() NPC_SetPositionData(...) end)
Each({300, 220, 0}, function(...) Character() NPC_SetPositionDataByImage(...) end)
Each({16, 44}, function(x, y) Character() NPC_SetDisplayData(x, y, 32, 48) end)
Each({320, 272}, function(x, y)
  Character()
  NPC_PushAI("Walk", -1, "Basic Pathing", "WalkSpeed", x, y)
end)
-- Two that follow the player, wherever the player is put.
Character()
NPC_PushAI("Follow", -1, "Follow Target")
AIFP_FollowCoordinates("Player", "", "XCenter", "Player", "", "YCenter")
Character()
NPC_PushAI("Trail", -1, "Trail Target", "St|Stationary", "St|Walking", "St|Running")
AITP_SyncTargetPointers("Player", "", "Coord", "St|Stationary", "St|Walking", "St|Running", "Direction")
for _, field in ipairs({"XCenter", "YCenter", "ZCenter", "XSize", "YSize", "ZSize", "WalkSpeed"}) do
  Character()
  PM_SetValue(V, "NPC", "", field)
  NPC_PushAI("Walk", -1, "Basic Pathing", "WalkSpeed", 320, 272)
end
for _, field in ipairs({"ImageW", "ImageH", "AnimTimer", "AnimDirection"}) do
  Character()
  PM_SetPropertyPointerInteger(V, "NPC", "", field)
  NPC_PushAI("Walk", -1, "Basic Pathing", "WalkSpeed", 320, 272)
end
)lua";

// The world objects of every kind: places, sizes, trigger shapes and
// destinations, and the fields scripts reach by name.
constexpr const char* kObjects = R"lua(
local function Item()
  EM_OBJ_CreateObject(Name("HostileItem"), "Item")
  Hook_OBJI_SetImage("Images", "Objects", "Items", "Ball")
end
Each({240, 250, -8}, function(...) Item() OBJ_SetCoordinates(...) end)
Each({16, 16, 16}, function(...) Item() OBJ_SetCoordinates(240, 250, -8) OBJ_SetDimensions(...) end)
for _, field in ipairs({"XPos", "YPos", "ZPos", "XSpeed", "YSpeed", "ZSpeed"}) do
  Item()
  OBJ_SetCoordinates(240, 250, -8)
  PM_SetValue(V, "Object", "", field)
end
local function Torch()
  EM_OBJ_CreateObject(Name("HostileTorch"), "StaticAnimation")
  OBJ_SetDimensions(16, 40, 16)
  OBJ_SetCoordinates(368, 360, -52)
  OBJSA_SetAnimationData("TorchFlame", 0, 0, 600)
end
Each({368, 360, -52}, function(...) Torch() OBJ_SetCoordinates(...) end)
Each({16, 40, 16}, function(...) Torch() OBJ_SetDimensions(...) end)
Each({0, 0, 600}, function(...) Torch() OBJSA_SetAnimationData("TorchFlame", ...) end)
local function Trigger()
  EM_OBJ_CreateObject(Name("HostileTrigger"), "StaticTransition")
end
-- No trigger names a map, so none starts a journey, wherever the player is.
Each({5000, 5000, 40}, function(...) Trigger() OBJST_AddCircle(...) end)
Each({5000, 5000, 5040, 5040}, function(...) Trigger() OBJST_AddRectangle(...) end)
Each({5000, 5000, 0}, function(...) Trigger() OBJST_SetCoordinateDestination(...) end)
Each({5000, 5000, -40}, function(...)
  EM_OBJ_CreateObject(Name("HostilePlace"), "StaticPosition")
  OBJ_SetCoordinates(...)
end)
)lua";

// The cameras (each made active in turn while the scene plays), the
// scenery and its offsets, the shooter's glimmicks and the geometry test
// scripts use.
constexpr const char* kView = R"lua(
HostileCameras = {}
Each({0, 0, 400, 300}, function(...)
  local name = Name("HostileCamera")
  CM_AddCamera(name, ...)
  table.insert(HostileCameras, name)
end)
Each({0, 0, 1024, 768}, function(...)
  local name = Name("HostileCamera")
  CM_AddCamera(name, 0, 0, 400, 300)
  CM_SetActiveCamera(name)
  Cam_SetBoundaries(...)
  table.insert(HostileCameras, name)
end)
MapM_SetBackgroundDisplayState(1)
PM_SetPropertyPointerInteger(V, "BackgroundManager", "Base", "FixedOffsetX")
PM_SetPropertyPointerInteger(V, "BackgroundManager", "Base", "FixedOffsetY")
Each({0, 340, 0.25, 0.5, 0}, function(...) BackgroundManager_SpawnObject(Name("HostileHills"), "FarHills", ...) end)
Each({1, 1}, function(...)
  BackgroundManager_SpawnObject(Name("HostileHills"), "NearHills", 0, 460, 0.5, 0.5, 0)
  BackgroundObject_SetSpeed(...)
  BackgroundObject_SetModuloMode()
end)
SMM_SetActivity(1)
Each({500, 150}, function(...) SE_SpawnGlimmick(...) end)
Each({0, 0, 0, 0, 10, 10}, function(...) GN_IsPointWithinRect(...) end)
)lua";

// The player, placed by every way a script has (NaN and both infinities at
// once among them), in each game mode in turn (the modes are switched by the
// scene between ticks); the last call leaves it at the value for the ticks
// that follow.
constexpr const char* kPlayer = R"lua(
Each({300, 200, 0}, function(...) Player_SetPosition(...) end)
Each({300, 200}, function(...) MapM_SetDefaultPosition(...) end)
Player_SetPosition(0/0, math.huge, -math.huge)
Player_SetPosition(V, V, V)
)lua";

constexpr const char* kPlayerFields = R"lua(
for _, field in ipairs({"XPos", "YPos", "ZPos", "XSpeed", "YSpeed", "ZSpeed", "XCenter", "YCenter", "ZCenter"}) do
  Player_SetPosition(300, 200, 0)
  PM_SetValue(V, "Player", "", field)
end
PM_SetPropertyPointerInteger(V, "Player", "", "DrawXPos")
PM_SetPropertyPointerInteger(V, "Player", "", "DrawYPos")
)lua";

// The maps the scene is played on: a defined map a script makes and sizes,
// the first (isometric) map, and the chunked fields. A map kind with script
// functions of its own has them in the table too.
struct MapCase {
    const char* name;
    const char* enter;
    const char* ownFunctions;
};

void PrintTo(const MapCase& map, std::ostream* out) { *out << map.name; }

constexpr MapCase kMaps[] = {
    {"Defined", "MapM_TransitionMap('MAPNONE') DefinedMap_SetDimensions(1024, 768)",
     "Each({1024, 768}, function(...) DefinedMap_SetDimensions(...) end)"
     " DefinedMap_SetDimensions(1024, 768)"
     " Each({1, 0, 0, 1024, 64}, function(...) DefinedMap_ClipArea(...) end)"},
    {"Isometric", "MapM_TransitionMap('DebugRoom')", ""},
    {"Chunked", "MapM_TransitionMap('Fields')", ""},
};

// Exit codes of the child besides 0 (done) and the sanitizer's own.
constexpr int kNoEngine = 2;
constexpr int kScriptError = 3;
// A scene that has not ended by then hangs: the alarm ends it.
constexpr unsigned kSceneSeconds = 240;

// One tick of the world and its frame, as the main loop runs them (the
// engine's timer is stopped, so nothing else waits in the queue).
void Tick(EngineGlobals& g, LoopRecord& loop, const ALLEGRO_EVENT& event = testsupport::MakeTimerEvent()) {
    g.currentEvent = event;
    DispatchEvent(g, loop);
}

// Ticks with the mouse pressed, dragged and let go over the windows' sound
// corner and the arrow keys and the jump held: windows are dragged and
// panned, the shooter fires, the player walks and jumps.
void Play(EngineGlobals& g, LoopRecord& loop, int ticks) {
    using testsupport::MakeKeyEvent;
    using testsupport::MakeMouseEvent;
    Tick(g, loop, MakeMouseEvent(ALLEGRO_EVENT_MOUSE_AXES, 110, 90));
    Tick(g, loop, MakeMouseEvent(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 110, 90));
    Tick(g, loop, MakeKeyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_RIGHT));
    Tick(g, loop, MakeKeyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_SPACE));
    for (int i = 0; i < ticks; ++i) {
        Tick(g, loop, MakeMouseEvent(ALLEGRO_EVENT_MOUSE_AXES, 110 + 7 * i, 90 + 5 * i));
        Tick(g, loop);
    }
    Tick(g, loop, MakeKeyEvent(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_SPACE));
    Tick(g, loop, MakeKeyEvent(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_RIGHT));
    Tick(g, loop, MakeMouseEvent(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 110, 90));
    Tick(g, loop);
}

// Runs the script with V set to the value; exits the child on a script error
// (a misspelt function would leave the table untested).
void RunRound(lua_State* state, const std::string& value, const char* script) {
    const std::string source = "V = " + value + "\n" + kPrelude + script;
    if (luaL_dostring(state, source.c_str()) != 0) {
        std::fprintf(stderr, "scene script failed: %s\n", lua_tostring(state, -1));
        std::fflush(stderr);
        _exit(kScriptError);
    }
}

// The length of a global table of the script host.
int CountOf(lua_State* state, const char* table) {
    lua_getglobal(state, table);
    const int count = lua_istable(state, -1) ? static_cast<int>(lua_objlen(state, -1)) : 0;
    lua_pop(state, 1);
    return count;
}

[[noreturn]] void PlayScene(const fs::path& folder, const MapCase& map) {
    fs::current_path(folder);
    EngineGlobals& g = *EngineGlobals::Instance();
    const char* arguments[] = {"vantrel", "-skiptitle", "-nomusic", "-nonetwork"};
    ParseCommandLine(4, arguments, g);
    if (InitializeEngine() != 0 || !g.display || g.luaManager == nullptr) _exit(kNoEngine);
    if (g.timer) al_stop_timer(g.timer.get());
    if (g.eventQueue) al_flush_event_queue(g.eventQueue.get());
    LoopRecord loop;
    lua_State* state = g.luaManager->GetState();
    RunRound(state, "0", map.enter);
    for (int i = 0; i < 3; ++i) Tick(g, loop);

    for (const char* value : kValues) {
        RunRound(state, value, kWindows);
        RunRound(state, value, kCharacters);
        RunRound(state, value, kObjects);
        RunRound(state, value, kView);
        RunRound(state, value, map.ownFunctions);
        // Each camera shows the scene in turn; then the default one again.
        for (int camera = 1; camera <= CountOf(state, "HostileCameras"); ++camera) {
            RunRound(state, value, ("CM_SetActiveCamera(HostileCameras[" + std::to_string(camera) + "])").c_str());
            Tick(g, loop);
            Tick(g, loop);
        }
        Play(g, loop, 2);
        RunRound(state, value, "CM_SetActiveCamera('Default')");
        // The player in each game mode: flat, isometric, side view, shooter.
        for (int mode : {0, 1, 2, 3}) {
            RunRound(state, value, ("Player_SetGameMode(" + std::to_string(mode) + ")").c_str());
            RunRound(state, value, kPlayer);
            Play(g, loop, 2);
            RunRound(state, value, kPlayerFields);
            Play(g, loop, 2);
        }
        RunRound(state, value, "Player_SetGameMode(0) Player_SetPosition(300, 200, 0) SMM_SetActivity(0)");
    }
    std::fflush(nullptr);
    _exit(0);
}

struct SceneResult {
    int exitCode = -1;  // -1: ended by a signal (a crash, or the alarm of a hang)
    std::string err;
};

SceneResult RunScene(const fs::path& folder, const MapCase& map, const fs::path& errFile) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0) ::dup2(err, STDERR_FILENO);
        ::alarm(kSceneSeconds);
        PlayScene(folder, map);
    }
    SceneResult result;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    std::ifstream file(errFile);
    std::stringstream text;
    text << file.rdbuf();
    result.err = text.str();
    return result;
}

// The part of the game's log that tells what went wrong: from the first
// sanitizer report or script error on, else the end of it.
std::string Report(const std::string& err) {
    std::size_t from = std::string::npos;
    for (const char* mark : {"runtime error:", "ERROR: AddressSanitizer", "Lua Error", "scene script failed"}) {
        from = std::min(from, err.find(mark));
    }
    if (from == std::string::npos) from = err.size() > 3000 ? err.size() - 3000 : 0;
    const std::size_t lineStart = err.rfind('\n', from);
    from = lineStart == std::string::npos ? 0 : lineStart + 1;
    return err.substr(from, 6000);
}

class HostileNumbersScene : public ::testing::TestWithParam<MapCase> {};

TEST_P(HostileNumbersScene, EveryFamilyTakesThemAndTheSceneIsDrawnCleanly) {
    if (!testsupport::HasXDisplay()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    // A scene forked after Allegro started in this process (an earlier test
    // of the same run) would inherit Allegro's connection to the X server and
    // hang on it: the test then runs again, alone, in a run of its own.
    if (al_is_system_installed()) {
        const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
        const std::string filter = std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name();
        const testsupport::ProcessResult alone =
            testsupport::RunProcess({"/proc/self/exe", filter}, fs::current_path(), 2.0 * kSceneSeconds);
        EXPECT_EQ(alone.exitCode, 0) << alone.out;
        return;
    }
    // A display of its own: on the shared one, many programs starting at
    // once can make the input drivers' set-up fail.
    testsupport::PrivateXServer xserver;
    ASSERT_TRUE(xserver.Started()) << "Xvfb could not be started";
    testsupport::TempDir root;
    const fs::path folder = root.path() / "game";
    testsupport::CopyGameFolder(folder);

    SceneResult result = RunScene(folder, GetParam(), root.path() / "stderr");
    // A loaded machine's X server can refuse a start-up now and then; that
    // says nothing of the numbers, so the scene is played again once.
    if (result.exitCode == kNoEngine) result = RunScene(folder, GetParam(), root.path() / "stderr");
    EXPECT_EQ(result.exitCode, 0) << Report(result.err);
    EXPECT_EQ(result.err.find("runtime error:"), std::string::npos) << Report(result.err);
    EXPECT_EQ(result.err.find("Lua Error"), std::string::npos) << Report(result.err);
}

INSTANTIATE_TEST_SUITE_P(OnEachKindOfMap, HostileNumbersScene, ::testing::ValuesIn(kMaps),
                         [](const ::testing::TestParamInfo<MapCase>& shown) { return std::string(shown.param.name); });

}  // namespace
