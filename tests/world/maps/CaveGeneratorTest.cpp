// Generated cave levels ("MAPRANDOM"): the union-find structure, the cave
// generator's steps, the tiled level and the player's start on it.

#include "world/maps/CaveGenerator.h"

#include "core/GameRandom.h"
#include "core/PropertyManager.h"
#include "support/ScriptTestSupport.h"
#include "world/Transition.h"
#include "world/characters/PlayerTrobin.h"
#include "world/maps/DisjointSets.h"
#include "world/maps/MapManager.h"
#include "world/maps/MapTestSupport.h"
#include "world/view/Camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <queue>
#include <string>

namespace {

using testsupport::OutputCapture;

// A grid of rows of '0' and '1', given top row first.
CaveGenerator::Grid GridOf(const std::vector<std::string>& rows) {
    // Builds a one-layer grid from row strings, with '0' as rock and '1' as floor in the cases
    // below. Every row is read with the length of the first.
    CaveGenerator::Grid grid;
    grid.width = static_cast<int32_t>(rows[0].size());
    grid.height = static_cast<int32_t>(rows.size());
    grid.depth = 1;
    grid.cells.assign(static_cast<size_t>(grid.width * grid.height), CaveGenerator::kRock);
    for (int32_t y = 0; y < grid.height; ++y) {
        for (int32_t x = 0; x < grid.width; ++x) grid.At(x, y) = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
    }
    return grid;
}

// Counts the floor cells in the whole grid, all layers included.
int32_t FloorCount(const CaveGenerator::Grid& grid) {
    return static_cast<int32_t>(std::count(grid.cells.begin(), grid.cells.end(), CaveGenerator::kFloor));
}

// Can one walk on floor, along edges, from a to b?
bool Connected(const CaveGenerator::Grid& grid, std::pair<int32_t, int32_t> a, std::pair<int32_t, int32_t> b) {
    // Breadth-first flood over floor with four-way steps only. Positions off the grid or on rock
    // are dropped when they are popped, and a cell is marked seen on its first pop, so the result
    // is false when a itself is rock.
    std::vector<bool> seen(grid.cells.size(), false);
    std::queue<std::pair<int32_t, int32_t>> open;
    open.push(a);
    while (!open.empty()) {
        const auto [x, y] = open.front();
        open.pop();
        if (x < 0 || y < 0 || x >= grid.width || y >= grid.height || !grid.IsFloor(x, y)) continue;
        const size_t i = grid.Index(x, y, 0);
        if (seen[i]) continue;
        seen[i] = true;
        if (std::pair{x, y} == b) return true;
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) open.push({x + dx, y + dy});
    }
    return false;
}

TEST(DisjointSetsTest, UnionsByRankWithPathCompression) {
    DisjointSets sets(4);
    EXPECT_EQ(sets.NumElements(), 4);
    EXPECT_EQ(sets.NumSets(), 4);
    sets.Union(0, 1);
    sets.Union(2, 3);
    EXPECT_EQ(sets.NumSets(), 2);
    sets.Union(sets.FindSet(0), sets.FindSet(2));
    EXPECT_EQ(sets.NumSets(), 1);
    // With equal ranks the first argument's root is kept, so after the unions 3 resolves to 0.
    EXPECT_EQ(sets.FindSet(3), 0);
    sets.Union(0, 0);
    EXPECT_EQ(sets.NumSets(), 1);

    // The lower rank goes under the higher whichever way round.
    sets.AddElements(2);
    EXPECT_EQ(sets.NumElements(), 6);
    EXPECT_EQ(sets.NumSets(), 3);
    sets.Union(4, 0);
    EXPECT_EQ(sets.FindSet(4), 0);
    sets.Union(5, 0);
    EXPECT_EQ(sets.FindSet(5), 0);
    // Adding zero elements changes nothing.
    sets.AddElements(0);
    EXPECT_EQ(sets.NumElements(), 6);
}

TEST(DisjointSetsDeathTest, BrokenPromisesStopTheProgram) {
    // The threadsafe style runs each death check in a new process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each contract check aborts with a message naming the failed condition; -1 is rejected with
    // the same message as an id past the end.
    EXPECT_DEATH(DisjointSets(2).FindSet(2), "DisjointSets.*elementId < m_numElements");
    EXPECT_DEATH(DisjointSets(2).FindSet(-1), "DisjointSets.*elementId < m_numElements");
    EXPECT_DEATH(DisjointSets(2).Union(0, 5), "DisjointSets.*setId2 < m_numElements");
    EXPECT_DEATH(DisjointSets(2).Union(3, 0), "DisjointSets.*setId1 < m_numElements");
    EXPECT_DEATH(DisjointSets(2).AddElements(-1), "DisjointSets.*numToAdd >= 0");
}

TEST(CaveGeneratorTest, CellsAreNumberedColumnAfterColumn) {
    // Cell (3, 7) is numbered 3 * 40 + 7 = 127, and division and remainder by 40 give 3 and 7
    // back.
    EXPECT_EQ(CaveGenerator::ElementOf(3, 7, 40), 127);
    EXPECT_EQ(127 / 40, 3);
    EXPECT_EQ(127 % 40, 7);
}

TEST(CaveGeneratorTest, TheRandomFillTurnsExactlyItsShareOfTheInteriorToFloor) {
    // Whatever ratio is passed, out-of-range ones included, GetFillRatio reports 0.4 afterwards.
    for (const double ratio : {0.0, 1.0, 1.5, -0.2, 0.4}) {
        CaveGenerator generator;
        generator.Generate(5, 40, 40, 1, ratio);
        EXPECT_DOUBLE_EQ(generator.GetFillRatio(), 0.4) << ratio;
    }
    CaveGenerator::Grid grid = GridOf(std::vector<std::string>(40, std::string(40, '0')));
    // Seeding the game generator makes the fill repeatable.
    GameSrand(99);
    CaveGenerator::RandomFill(grid, 0.4);
    // 640 is 0.4 of all 1600 cells, yet every floor cell falls inside the one-cell rock border
    // checked next.
    EXPECT_EQ(FloorCount(grid), 640);
    for (int32_t i = 0; i < 40; ++i) {
        EXPECT_FALSE(grid.IsFloor(i, 0) || grid.IsFloor(i, 39) || grid.IsFloor(0, i) || grid.IsFloor(39, i));
    }
    // More than the interior asked for: the whole interior and no hang.
    CaveGenerator::Grid small = GridOf(std::vector<std::string>(4, "0000"));
    // A 4 by 4 grid has a 2 by 2 interior; 0.99 of 16 asks for far more than those 4 cells, and
    // the fill stops when the interior is full.
    CaveGenerator::RandomFill(small, 0.99);
    EXPECT_EQ(FloorCount(small), 4);
}

TEST(CaveGeneratorTest, SmoothingByTheRockAroundEachCell) {
    struct Case {
        std::vector<std::string> rows;  // the middle cell is the one judged
        char after;
    };
    const Case cases[] = {
        {{"001", "001", "111"}, '1'},  // rock with three rock neighbours becomes floor
        {{"000", "010", "011"}, '0'},  // floor with six becomes rock
        {{"000", "010", "111"}, '1'},  // floor with five is kept
        {{"001", "011", "011"}, '1'},  // floor with four is kept
        {{"000", "001", "011"}, '0'},  // rock with five is kept
        {{"001", "001", "011"}, '0'},  // rock with four is kept
        {{"000", "000", "000"}, '0'},
        {{"111", "101", "111"}, '1'},
    };
    for (const Case& c : cases) {
        CaveGenerator::Grid grid = GridOf(c.rows);
        // The rules count rock among the eight neighbours of the middle cell, as the notes on each
        // case state.
        CaveGenerator::SmoothPass(grid);
        EXPECT_EQ(grid.At(1, 1), c.after) << c.rows[0] << "/" << c.rows[1] << "/" << c.rows[2];
    }
    // In place: a cell judged later sees the new value of an earlier one.
    // (1, 1) turns to rock first, which gives (2, 1) its sixth rock
    // neighbour.
    CaveGenerator::Grid row = GridOf({"0000", "0101", "0111"});
    CaveGenerator::SmoothPass(row);
    EXPECT_EQ(row.At(1, 1), '0');
    EXPECT_EQ(row.At(2, 1), '0');
}

TEST(CaveGeneratorTest, CorridorsJoinTheRegionsTowardsTheCentre) {
    // With a floor centre every region ends up joined to it.
    CaveGenerator::Grid open = GridOf({"0000000", "0100000", "0000000", "0001000", "0000000", "0000010", "0000000"});
    // The seed makes the corridor routes repeatable; the checks test only whether the regions are
    // joined, not the route.
    GameSrand(3);
    CaveGenerator::JoinRegions(open);
    EXPECT_TRUE(Connected(open, {1, 1}, {3, 3}));
    EXPECT_TRUE(Connected(open, {5, 5}, {3, 3}));
    // A rock centre is not opened: the corridor ends beside it.
    CaveGenerator::Grid closed = GridOf({"0000000", "0100000", "0000000", "0000000", "0000000", "0000000", "0000000"});
    CaveGenerator::JoinRegions(closed);
    EXPECT_FALSE(closed.IsFloor(3, 3));
    // The corridor ends on the cell left of the centre or the one above it, and (1, 1) is joined
    // to whichever was opened.
    EXPECT_TRUE(closed.IsFloor(2, 3) || closed.IsFloor(3, 2));
    EXPECT_TRUE(Connected(closed, {1, 1}, closed.IsFloor(2, 3) ? std::pair{2, 3} : std::pair{3, 2}));
}

TEST(CaveGeneratorTest, ASeedGivesTheSameCaveAndSeedsDiffer) {
    CaveGenerator first;
    CaveGenerator second;
    const CaveGenerator::Grid a = first.Generate(1234, 40, 40, 1, 0.4);
    const int afterFirst = GameRand();
    const CaveGenerator::Grid b = second.Generate(1234, 40, 40, 1, 0.4);
    // After two runs with the same seed, GameRand gives the same next value, so the state of the
    // engine's stream after Generate depends only on the seed.
    EXPECT_EQ(GameRand(), afterFirst);
    EXPECT_EQ(first.GetSeed(), 1234);
    EXPECT_EQ(a.cells, b.cells);
    EXPECT_GT(FloorCount(a), 200);
    EXPECT_NE(CaveGenerator().Generate(1235, 40, 40, 1, 0.4).cells, a.cells);
    // The top row and the left column stay rock.
    for (int32_t i = 0; i < 40; ++i) EXPECT_FALSE(a.IsFloor(i, 0) || a.IsFloor(0, i));
}

TEST(CaveGeneratorTest, SizesThatCannotBeCarved) {
    // Each rejected size gives an empty grid and a warning that names all three dimensions.
    for (const auto& [w, h, d] : {std::tuple{2, 40, 1}, {40, 0, 1}, {40, 40, 0}, {100000, 40, 1}}) {
        OutputCapture capture;
        const CaveGenerator::Grid grid = CaveGenerator().Generate(1, w, h, d, 0.4);
        EXPECT_TRUE(grid.cells.empty());
        EXPECT_EQ(capture.Stderr(), "CaveGenerator::Generate:  Failed, a cave of " + std::to_string(w) + " by " +
                                        std::to_string(h) + " by " + std::to_string(d) + " cannot be carved\n");
    }
}

// The level as the map manager makes it, with the fourteen textures in the
// archive and a player to place.
class GeneratedLevelTest : public testsupport::ScriptTest {
protected:
    // Writes an archive of fourteen green textures, builds the lookup list from it, and gives the
    // record a property manager and a player, whose placement on the loaded level is checked
    // later.
    void SetUp() override {
        ScriptTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        maps = maptest::SetUpMapManager(g(), L, dir, true);
        const char* names[] = {"Grass",        "Mud",          "Flowers00",    "Flowers01",    "Flowers02",
                               "GrassRough00", "GrassRough01", "GrassRough02", "GrassSwirl00", "GrassSwirl01",
                               "GrassSwirl02", "GrassSwirl03", "GrassSwirl04", "GrassSwirl05"};
        std::vector<std::pair<std::string, sif::Colour>> textures;
        for (const char* name : names) textures.emplace_back(name, maptest::kGreen);
        const std::string archive = (dir.path() / "Textures.sif").string();
        maptest::WriteTextureArchive(archive, textures);
        heading = maptest::TextureHeading(archive);
        // The fixture keeps owning the heading list while the manager gets the raw pointer, so it
        // must stay alive as long as maps is used.
        maps->SetTextureHeading(heading.get());
        maps->BuildLookupList();
        g().propertyManager = g().Own(std::make_unique<PropertyManager>(g()));
        g().player = g().Own(std::make_unique<PlayerTrobin>(g(), nullptr));
    }
    // Loads "MAPRANDOM" after seeding the engine's generator; the level's
    // seed from its line.
    int32_t Generate(uint32_t engineSeed) {
        GameSrand(engineSeed);
        maps->SetMapLoadTarget("MAPRANDOM");
        OutputCapture capture;
        maps->LoadMapFile();
        const std::string line = capture.Stderr();
        EXPECT_EQ(line.rfind("Generate level with seed ", 0), 0u) << line;
        // stoi stops at the trailing newline, so only the number after the prefix is parsed.
        return std::stoi(line.substr(std::string("Generate level with seed ").size()));
    }

    MapManager* maps = nullptr;
    std::unique_ptr<HeadingList> heading;
};

TEST_F(GeneratedLevelTest, TheLevelIsTheCaveOfItsSeedTiledWithGrassAndMud) {
    GameSrand(77);
    // Reseeding with 77 and drawing once gives the value the load should print as the level seed,
    // since it is the first draw after the load's own seeding.
    const int expectedSeed = GameRand();
    const int32_t seed = Generate(77);
    EXPECT_EQ(seed, expectedSeed);
    EXPECT_GE(seed, 0);
    EXPECT_LE(seed, 32767);
    const IsometricMap* map = maps->GetIsometricMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetSizeX(), 40);
    EXPECT_EQ(map->GetSizeY(), 40);
    EXPECT_EQ(map->GetSizeZ(), 1);
    EXPECT_EQ(maps->GetLookupCount(), 14);
    // The cave is rebuilt from the reported seed: a floor cell must have a tile and a rock cell
    // none.
    const CaveGenerator::Grid cave = CaveGenerator().Generate(seed, 40, 40, 1, 0.4);
    int32_t decorated = 0;
    for (int32_t x = 0; x < 40; ++x) {
        for (int32_t y = 0; y < 40; ++y) {
            const IsometricTile* tile = map->GetTile(x, y, 0);
            ASSERT_EQ(tile != nullptr, cave.IsFloor(x, y)) << x << ", " << y;
            if (tile == nullptr) continue;
            const size_t top = tile->GetFace(IsometricTile::kTop).size();
            EXPECT_TRUE(top == 1 || top == 2);
            // A top face with two entries counts as a decorated tile.
            decorated += top == 2 ? 1 : 0;
            EXPECT_EQ(tile->GetFace(IsometricTile::kLeft).size(), 1u);
            EXPECT_EQ(tile->GetFace(IsometricTile::kRight).size(), 1u);
        }
    }
    // About a quarter of the floor carries a decoration.
    EXPECT_GT(decorated, FloorCount(cave) / 8);
    EXPECT_LT(decorated, FloorCount(cave) / 2);
    EXPECT_EQ(*maps->GetAmbientMusic(), "StratumOne");
    EXPECT_TRUE(g().cameraManager->GetCameraByIndex(0)->IsIsometric());
    // The load leaves an isometric camera in slot 0 and the game unpaused.
    EXPECT_FALSE(g().paused);

    // The same engine seed gives the same level again.
    EXPECT_EQ(Generate(77), seed);
}

// The start is the first floor cell when scanning x in the outer loop and y in the inner one; the
// request holds that cell's centre in pixels, 32 * cell + 16, at height -42, with entityMode off.
TEST_F(GeneratedLevelTest, ThePlayerStartsOnTheFirstFloorCellWithoutATransition) {
    const int32_t seed = Generate(4242);
    const CaveGenerator::Grid cave = CaveGenerator().Generate(seed, 40, 40, 1, 0.4);
    int32_t firstX = -1, firstY = -1;
    // The outer loop stops once firstX is set, because the inner break only leaves the y loop.
    for (int32_t x = 0; x < 40 && firstX < 0; ++x) {
        for (int32_t y = 0; y < 40; ++y) {
            if (cave.IsFloor(x, y)) {
                firstX = x;
                firstY = y;
                break;
            }
        }
    }
    ASSERT_GE(firstX, 0);
    const TransitionRequest& request = g().transitionRequest;
    EXPECT_FALSE(request.entityMode);
    EXPECT_EQ(request.x, 32 * firstX + 16);
    EXPECT_EQ(request.y, 32 * firstY + 16);
    EXPECT_EQ(request.z, -42);
    // Loaded at start-up or by MapM_TransitionMap, the player stands there
    // too, not inside the rock.
    const CoordinateRecord& at = g().player->GetCoordinates();
    EXPECT_DOUBLE_EQ(at.centreX, 32.0 * firstX + 16);
    EXPECT_DOUBLE_EQ(at.centreY, 32.0 * firstY + 16);
    EXPECT_DOUBLE_EQ(at.centreZ, -42.0);
}

// Tiles lie at (1, 5) and (2, 0); the scan takes the lower x first, so (1, 5) wins despite its
// larger y, giving 32 * 1 + 16 = 48 and 32 * 5 + 16 = 176.
TEST_F(GeneratedLevelTest, PlacePlayerUsesTheFirstTileOfTheScan) {
    IsometricMap map(g());
    map.Allocate(4, 8, 1);
    map.SetTile(1, 5, 0, std::make_unique<IsometricTile>());
    map.SetTile(2, 0, 0, std::make_unique<IsometricTile>());
    map.PlacePlayer();
    const TransitionRequest& request = g().transitionRequest;
    EXPECT_EQ(request.x, 48);
    EXPECT_EQ(request.y, 176);
    EXPECT_EQ(request.z, -42);

    IsometricMap empty(g());
    empty.Allocate(3, 3, 1);
    OutputCapture capture;
    empty.PlacePlayer();
    // A map with no tiles leaves the player unplaced and writes this error.
    EXPECT_EQ(capture.Stderr(), "IsometricMap::PlacePlayer:  Severe error, player was NOT placed!\n");
}

}  // namespace
