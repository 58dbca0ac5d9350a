// The MapM_ script functions: their argument lists and failure lines, what
// each changes, and a map change asked for during an entity walk.

#include "world/maps/MapManager.h"

#include "support/ScriptTestSupport.h"
#include "world/entities/EntityManager.h"
#include "world/maps/MapTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A 1 by 1 by 1 map whose single cell has flag 1, encoded as the .slf bytes; both First and Second
// use it.
std::vector<uint8_t> FloorMap() {
    slf::Map map(1, 1, 1);
    map.At(0, 0, 0).flag = 1;
    return slf::Encode(map);
}

class MapBindingsTest : public testsupport::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        // Each map script below sets LOADED to its own map's name, so a test can tell which map's
        // script ran and when.
        maps = maptest::SetUpMapManager(g(), L, dir, false);
        maptest::WriteBytes(dir.path() / "maps" / "First.slf", FloorMap());
        maptest::WriteBytes(dir.path() / "maps" / "Second.slf", FloorMap());
        dir.Write("scripts/First.lua", "LOADED = 'First'\n");
        dir.Write("scripts/Second.lua", "LOADED = 'Second'\n");
    }

    MapManager* maps = nullptr;
};

TEST_F(MapBindingsTest, WrongArgumentListsPrintTheirLines) {
    struct Case {
        const char* call;
        const char* line;
    };
    const Case cases[] = {
        {"MapM_SetBackgroundDisplayState()", "MapM SetBackgroundDisplayState:  Failed, invalid argument list\n"},
        {"MapM_SetMapDisplayState(1, 2)", "MapM SetMapDisplayState:  Failed, invalid argument list\n"},
        {"MapM_TransitionMap()", "MapM TransitionMap:  Failed, invalid argument list\n"},
        {"MapM_TransitionMap(nil)", "MapM TransitionMap:  Failed, invalid argument list\n"},
        {"MapM_SetMapLoadTarget('a', 'b')", "MapM SetMapLoadTarget:  Failed, invalid argument list\n"},
        {"MapM_SetMapLoadTarget({})", "MapM SetMapLoadTarget:  Failed, invalid argument list\n"},
        {"MapM_SetDefaultPosition(1)", "MapM SetDefaultPosition:  Failed, invalid argument list\n"},
        {"MapM_SetTextureFileHeading('a', 'b')", "MapM_SetTextureFileHeading:  Failed, invalid argument list\n"},
        {"MapM_SetTextureFileHeading('a', nil, 'c')", "MapM_SetTextureFileHeading:  Failed, invalid argument list\n"},
        {"MapM_SetAmbientMusic()", "MapM_SetAmbientMusic:  Failed, invalid argument list\n"},
        {"MapM_SetAmbientMusic(true)", "MapM_SetAmbientMusic:  Failed, invalid argument list\n"},
    };
    // The target is set first so that a wrong call that changed it would show.
    maps->SetMapLoadTarget("Kept");
    // The names in the lines differ: most read "MapM Name", and the texture and music functions
    // read "MapM_Name".
    for (const Case& c : cases) EXPECT_EQ(RunCapturing(c.call), c.line) << c.call;
    EXPECT_EQ(*maps->GetLoadTarget(), "Kept");
    EXPECT_FALSE(maps->GetAmbientMusic().has_value());
    EXPECT_FALSE(maps->HasMap());
}

TEST_F(MapBindingsTest, WithoutAMapManagerTheFunctionsSaySoAndDoNothing) {
    // With no map manager, the target and transition functions print their argument-list line,
    // while BuildLookupList and SetDefaultPosition print nothing.
    g().mapManager = nullptr;
    EXPECT_EQ(RunCapturing("MapM_SetMapLoadTarget('First')"), "MapM SetMapLoadTarget:  Failed, invalid argument list\n");
    EXPECT_EQ(RunCapturing("MapM_TransitionMap('First')"), "MapM TransitionMap:  Failed, invalid argument list\n");
    EXPECT_EQ(RunCapturing("MapM_BuildLookupList()"), "");
    EXPECT_EQ(RunCapturing("MapM_SetDefaultPosition(1, 2)"), "");
}

TEST_F(MapBindingsTest, DisplayStatesTargetsAndMusic) {
    EXPECT_EQ(RunCapturing("MapM_SetMapDisplayState(0)\nMapM_SetBackgroundDisplayState(5)\n"
                           "MapM_SetMapLoadTarget('First')\nMapM_SetAmbientMusic('River')\n"
                           "MapM_SetDefaultPosition(100, 200)\n"),
              "");
    EXPECT_FALSE(maps->GetMapDisplayState());
    EXPECT_TRUE(maps->GetBackgroundDisplayState());
    EXPECT_EQ(*maps->GetLoadTarget(), "First");
    EXPECT_EQ(*maps->GetAmbientMusic(), "River");
    EXPECT_FALSE(maps->HasMap());  // setting the target loads nothing

    // Display states take numbers: 0 turns them off, and any other value, 5 or -0.5, turns them
    // on.
    RunCapturing("MapM_SetMapDisplayState(-0.5)\nMapM_SetBackgroundDisplayState(0)\n");
    EXPECT_TRUE(maps->GetMapDisplayState());
    EXPECT_FALSE(maps->GetBackgroundDisplayState());
}

TEST_F(MapBindingsTest, TransitionMapLoadsAtOnce) {
    // The map loads, and its script runs, inside the call, so the very next statement already sees
    // LOADED.
    EXPECT_EQ(RunCapturing("MapM_TransitionMap('First')\nAFTER = LOADED\n"), "");
    EXPECT_TRUE(maps->HasMap());
    EXPECT_EQ(Text("AFTER"), "First");
    EXPECT_EQ(*maps->GetLoadTarget(), "First");
}

TEST_F(MapBindingsTest, TextureHeadingIsFoundInTheCatalogue) {
    g().dataLibrary = g().Own(std::make_unique<DataLibrary>());
    g().dataLibrary->AddSection("Maps");
    g().dataLibrary->AddCatalogue("Maps", "Textures");
    g().dataLibrary->AddHeading("Maps", "Textures", "Files");
    EXPECT_EQ(RunCapturing("MapM_SetTextureFileHeading('Maps', 'Textures', 'Files')"), "");
    const HeadingList* found = maps->GetTextureHeading();
    EXPECT_EQ(found, g().dataLibrary->GetHeading("Maps", "Textures", "Files"));

    // A miss prints the catalogue's line and then this one; the heading stays.
    const std::string err = RunCapturing("MapM_SetTextureFileHeading('Maps', 'Textures', 'Nothing')");
    // The catalogue may print its own line first, so the test only looks for this one inside the
    // text.
    EXPECT_NE(err.find("MapM_SetTextureFileHeading:  Failed, Heading not found\n"), std::string::npos) << err;
    EXPECT_EQ(maps->GetTextureHeading(), found);

    // The heading has no "StandardTextures" entry yet.
    EXPECT_EQ(RunCapturing("MapM_BuildLookupList()"), "MapManager:  Warning, no StandardTextures was found\n");
}

TEST_F(MapBindingsTest, EnvFunctionsReachTheMapVariables) {
    Run("Env_AddScriptVariableI('Counter', 4)\nEnv_AddScriptVariableA('Name', 'pond')\n");
    EXPECT_EQ(maps->GetEnvironmentVariables().GetInt("Counter"), 4);
    ASSERT_NE(maps->GetEnvironmentVariables().GetString("Name"), nullptr);
    EXPECT_EQ(*maps->GetEnvironmentVariables().GetString("Name"), "pond");
}

// A character whose update runs a script that changes the map: the entity
// lists must not be cleared under the walk, so the change waits for its end.
class ScriptedEntity : public RootEntity {
public:
    // Keeps the script path and a flag owned by the test, which Update sets.
    ScriptedEntity(std::string script, bool* mapChangedDuringWalk)
        : script_(std::move(script)), changed_(mapChangedDuringWalk) {}
    // Takes the map before and after running the script; the flag tells whether the map changed
    // within this one update.
    void Update() override {
        MapManager* maps = EngineGlobals::Instance()->mapManager;
        const IsometricMap* before = maps->GetIsometricMap();
        EngineGlobals::Instance()->luaManager->ExecuteScript(script_, -1);
        *changed_ = maps->GetIsometricMap() != before;
    }

private:
    std::string script_;
    bool* changed_;
};

TEST_F(MapBindingsTest, AMapChangeDuringAnEntityWalkWaitsForItsEnd) {
    EntityManager* entities = g().entityManager = g().Own(std::make_unique<EntityManager>(g()));
    Run("MapM_TransitionMap('First')");
    // The flag starts true, so a false after the walk shows Update ran and saw no change.
    bool changedDuringWalk = true;
    dir.Write("change.lua", "MapM_TransitionMap('Second')\n");
    entities->RegisterPointer("NPC", "Changer", new ScriptedEntity(Dir() + "change.lua", &changedDuringWalk));

    // The transition asked for during the walk runs after it: Second's script ran, and its unload
    // removed the entity that asked.
    entities->UpdateAll();
    EXPECT_FALSE(changedDuringWalk);
    EXPECT_EQ(Text("LOADED"), "Second");
    EXPECT_EQ(entities->GetEntityCount(), 0);  // the load's unload deleted it
}

}  // namespace
