/*
 * Tests the named path table, in which each name maps to a prefix string. "Root" holds the text
 * "UNINITIALIZED" until SetRootToLocal copies in the local path given to the constructor, and each
 * FromRoot variant prepends whatever Root holds at that moment. The first four tests drive
 * PathManager directly. The bindings tests install a manager in the engine globals and reach it
 * through the Path_ script functions, checking the exact line each failure prints to standard
 * error and that failing calls return no values. The last test loads the demo game's Paths.lua and
 * resolves the names other parts of the engine build file paths from.
 */
#include "core/PathManager.h"
#include "support/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string PathOf(const PathManager& paths, const char* name) {
    const std::string* prefix = paths.GetPath(name);
    return prefix != nullptr ? *prefix : "<none>";
}

class PathManagerTest : public testsupport::EngineTest {};

TEST_F(PathManagerTest, RootIsUninitializedUntilSet) {
    PathManager paths(g().localPath);
    // Root holds a literal placeholder until it is set, and AddPathFromRoot concatenates whatever
    // Root holds, so the placeholder ends up inside the derived "Maps" path.
    EXPECT_EQ(PathOf(paths, "Root"), "UNINITIALIZED");
    paths.AddPathFromRoot("Maps", "Data/Maps/");
    EXPECT_EQ(PathOf(paths, "Maps"), "UNINITIALIZEDData/Maps/");
}

TEST_F(PathManagerTest, RootToLocalThenPathsFromRoot) {
    // The constructor argument is only stored here; it becomes Root when SetRootToLocal runs.
    // "Maps" is added first as a plain path so that SetPathFromRoot can be seen rewriting it
    // later.
    PathManager paths("/opt/vantrel/");
    paths.AddPath("Maps", "old/");
    paths.SetRootToLocal();
    EXPECT_EQ(PathOf(paths, "Root"), "/opt/vantrel/");
    paths.AddPathFromRoot("Decompress", "Data/Decompress/");
    EXPECT_EQ(PathOf(paths, "Decompress"), "/opt/vantrel/Data/Decompress/");
    paths.SetPathFromRoot("Maps", "Data/Maps/");
    EXPECT_EQ(PathOf(paths, "Maps"), "/opt/vantrel/Data/Maps/");
    // Root itself may be rebuilt from its own prefix.
    paths.SetPathFromRoot("Root", "sub/");
    // Root's old prefix is read before Root is overwritten: "/opt/vantrel/" plus "sub/" gives
    // "/opt/vantrel/sub/".
    EXPECT_EQ(PathOf(paths, "Root"), "/opt/vantrel/sub/");
}

// The two Set calls on a name never added neither add it nor fail loudly, so GetPath stays null.
// With two entries under one name, both lookup and set reach the first, which leaves "second/"
// shadowed.
TEST_F(PathManagerTest, SetOnlyChangesStoredNamesAndTheFirstOfDuplicates) {
    PathManager paths(g().localPath);
    paths.SetPath("Maps", "Data/Maps/");
    paths.SetPathFromRoot("Maps", "Data/Maps/");
    EXPECT_EQ(paths.GetPath("Maps"), nullptr);

    paths.AddPath("Maps", "first/");
    paths.AddPath("Maps", "second/");
    EXPECT_EQ(PathOf(paths, "Maps"), "first/");
    paths.SetPath("Maps", "changed/");
    EXPECT_EQ(PathOf(paths, "Maps"), "changed/");
    EXPECT_EQ(paths.GetPath("maps"), nullptr) << "names are case-sensitive";
}

// A known name joins prefix and file, so "Data/Scripts/Maps/" plus "Town.lua" gives the full path.
// An unknown name returns the bare file name and prints the miss line that the capture records.
TEST_F(PathManagerTest, BuildPathJoinsOrFallsBackToTheFileName) {
    PathManager paths(g().localPath);
    paths.AddPath("MapScripts", "Data/Scripts/Maps/");
    testsupport::OutputCapture capture;
    EXPECT_EQ(paths.BuildPath("MapScripts", "Town.lua"), "Data/Scripts/Maps/Town.lua");
    EXPECT_EQ(paths.BuildPath("Nowhere", "Town.lua"), "Town.lua");
    EXPECT_EQ(capture.Stderr(), "PathManager failed to find Nowhere\n");
}

class PathBindingsTest : public testsupport::ScriptTest {
protected:
    // The manager is handed to g().Own, and the returned pointer is stored both in the engine's
    // pathManager slot, where the Path_ functions find it, and in the fixture.
    void SetUp() override {
        ScriptTest::SetUp();
        // The Path_ functions are the script host's own.
        paths = g().pathManager = g().Own(std::make_unique<PathManager>(g().localPath));
    }

    PathManager* paths = nullptr;
};

TEST_F(PathBindingsTest, ConstructorRegistersTheFunctionsScriptsUse) {
    g().localPath = "/game/";
    // The fixture's manager was built before localPath changed, so a new one is made;
    // SetRootToLocal in the script then yields "/game/". In the script, "Decompress" is added and
    // then replaced by SetPath, and "MapScripts" starts as "x" and is rewritten from Root.
    paths = g().pathManager = g().Own(std::make_unique<PathManager>(g().localPath));
    const std::string err = RunCapturing(R"(
        before = Path_GetPath("Root")
        Path_SetRootToLocal()
        Path_AddPathFromRoot("Maps", "Data/Maps/")
        Path_AddPath("Decompress", "/tmp/inflated/")
        Path_SetPath("Decompress", "/var/inflated/")
        Path_AddPath("MapScripts", "x")
        Path_SetPathFromRoot("MapScripts", "Data/Scripts/Maps/")
        maps = Path_GetPath("Maps")
        decompress = Path_GetPath("Decompress")
        mapScripts = Path_GetPath("MapScripts")
    )");
    EXPECT_EQ(err, "");
    EXPECT_EQ(Text("before"), "UNINITIALIZED");
    EXPECT_EQ(Text("maps"), "/game/Data/Maps/");
    EXPECT_EQ(Text("decompress"), "/var/inflated/");
    EXPECT_EQ(Text("mapScripts"), "/game/Data/Scripts/Maps/");
}

TEST_F(PathBindingsTest, MissingNamesAndWrongListsPrintTheirLines) {
    struct Case {
        const char* call;
        const char* line;
    };
    const Case cases[] = {
        {"Path_GetPath('Nowhere')", "Path GetPath:  Failed, could not find pathname Nowhere\n"},
        {"Path_GetPath()", "Path GetPath:  Failed, invalid argument list\n"},
        {"Path_GetPath(nil)", "Path GetPath:  Failed, invalid argument list\n"},
        {"Path_AddPath('a')", "Path AddPath:  Failed, invalid argument list\n"},
        {"Path_AddPath('a', nil)", "Path AddPath:  Failed, invalid argument list\n"},
        {"Path_AddPathFromRoot('a', 'b', 'c')", "Path AddPathFromRoot:  Failed, invalid argument list\n"},
        {"Path_SetPath('a')", "Path SetPath:  Failed, invalid argument list\n"},
        {"Path_SetPathFromRoot({}, 'b')", "Path SetPathFromRoot:  Failed, invalid argument list\n"},
        // Setting a name that is not stored is silent and adds nothing.
        {"Path_SetPath('Nowhere', 'x/')", ""},
    };
    for (const Case& c : cases) {
        // Wrapping each call in select('#', ...) stores how many values it returned. Every case
        // here returns none, including the silent SetPath on an unknown name.
        EXPECT_EQ(RunCapturing(std::string("results = select('#', ") + c.call + ")"), c.line) << c.call;
        EXPECT_EQ(Number("results"), 0) << c.call;
    }
    // The failing AddPath-style calls and the unknown-name SetPath leave the table without
    // "Nowhere" or "a".
    EXPECT_EQ(paths->GetPath("Nowhere"), nullptr);
    EXPECT_EQ(paths->GetPath("a"), nullptr);
}

// With the manager destroyed and its slot cleared, each function prints its invalid-argument line,
// in call order, and GetPath returns no value.
TEST_F(PathBindingsTest, WithoutPathManagerFunctionsFailCleanly) {
    g().Destroy(paths);
    g().pathManager = nullptr;
    EXPECT_EQ(RunCapturing("Path_AddPath('Maps', 'Data/Maps/') r = select('#', Path_GetPath('Root')) "
                           "Path_SetRootToLocal()"),
              "Path AddPath:  Failed, invalid argument list\n"
              "Path GetPath:  Failed, invalid argument list\n"
              "Path SetRootToLocal:  Failed, invalid argument list\n");
    EXPECT_EQ(Number("r"), 0);
}

TEST_F(PathBindingsTest, DemoGamePathsResolveTheNamesTheEngineLooksUp) {
    // Stderr is captured after the script runs, so an empty capture means BuildPath printed no
    // miss line. That proves the script defined "Maps", "MapScripts" and "Decompress".
    ASSERT_TRUE(lm->ExecuteScript(std::string(VANTREL_SOURCE_DIR) + "/data/Paths.lua", -1));
    testsupport::OutputCapture capture;
    // The map loader, the map scripts and the archive reader build their
    // paths from these names.
    EXPECT_EQ(paths->BuildPath("Maps", "DebugRoom.slf"), "Data/Maps/DebugRoom.slf");
    EXPECT_EQ(paths->BuildPath("MapScripts", "DebugRoom.lua"), "Data/Scripts/Maps/DebugRoom.lua");
    EXPECT_EQ(paths->BuildPath("Decompress", "TitleScreen.sif"), "Data/Decompress/TitleScreen.sif");
    EXPECT_EQ(capture.Stderr(), "");
}

}  // namespace
