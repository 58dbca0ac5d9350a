// Reading ".slf" files (valid and damaged, made by the map writer), the
// collision query, the drawing window and the tiles' screen points.

#include "world/maps/IsometricMap.h"

#include "core/FileHelpers.h"
#include "world/maps/TextureLookupList.h"

#include "world/maps/MapTestSupport.h"
#include "resources/BitmapWrapper.h"
#include "resources/DrawRecording.h"
#include "resources/DrawingState.h"
#include "world/view/Camera.h"

#include <allegro5/allegro.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

using testsupport::Lines;
using testsupport::OutputCapture;

// Two texture names, a 3 by 2 by 2 grid with a few tiles.
slf::Map SmallMap() {
    slf::Map map(3, 2, 2);
    map.names = {"Grass", "Stone"};
    map.At(0, 0, 0) = {1, 0, 1, 1};
    map.At(2, 1, 0) = {2, 1, 1, 0};  // any non-zero byte is a tile
    map.At(2, 1, 1) = {1, 0, 0, 0};
    return map;
}

class IsometricMapTest : public testsupport::EngineTest {
protected:
    // Reads the bytes; the standard error output is kept in `err`. The same
    // bytes read from an open file, as the map manager reads them, end the
    // same way.
    int Read(const std::vector<uint8_t>& bytes) {
        const std::string path = (dir.path() / "map.slf").string();
        maptest::WriteBytes(path, bytes);
        int fromFile = 0;
        std::string fileErr;
        {
            const FilePtr file(std::fopen(path.c_str(), "rb"));
            OutputCapture capture;
            fromFile = fileMap.ReadFile(file.get(), lookup);
            fileErr = capture.Stderr();
        }
        OutputCapture capture;
        const int result = map.ReadBytes(bytes, lookup);
        err = capture.Stderr();
        EXPECT_EQ(fromFile, result);
        EXPECT_EQ(fileErr, err);
        EXPECT_EQ(fileMap.IsAllocated(), map.IsAllocated());
        return result;
    }

    testsupport::TempDir dir;
    IsometricMap fileMap{g()};
    IsometricMap map{g()};
    TextureLookupList lookup{g()};
    std::string err;
};

TEST_F(IsometricMapTest, ValidFileBuildsItsGridAndClearsThePause) {
    g().paused = true;
    ASSERT_EQ(Read(slf::Encode(SmallMap())), 0);
    EXPECT_EQ(err, "");
    EXPECT_TRUE(map.IsAllocated());
    EXPECT_EQ(map.GetSizeX(), 3);
    EXPECT_EQ(map.GetSizeY(), 2);
    EXPECT_EQ(map.GetSizeZ(), 2);
    EXPECT_NE(map.GetTile(0, 0, 0), nullptr);
    EXPECT_NE(map.GetTile(2, 1, 0), nullptr);
    EXPECT_NE(map.GetTile(2, 1, 1), nullptr);
    EXPECT_EQ(map.GetTile(1, 0, 0), nullptr);
    EXPECT_EQ(map.GetTile(0, 0, 1), nullptr);
    EXPECT_FALSE(g().paused);
}

TEST_F(IsometricMapTest, SkippedBlockAndEmptyGridAreRead) {
    slf::Map map5 = SmallMap();
    map5.skipped = "abcde";
    map5.unused = -7;
    ASSERT_EQ(Read(slf::Encode(map5)), 0) << err;
    EXPECT_NE(map.GetTile(2, 1, 1), nullptr);

    slf::Map empty(0, 0, 0);
    ASSERT_EQ(Read(slf::Encode(empty)), 0) << err;
    EXPECT_TRUE(map.IsAllocated());
    EXPECT_TRUE(map.IsBlocked(0, 0, 0, 0));
}

TEST_F(IsometricMapTest, NullFileFailsSilently) {
    OutputCapture capture;
    EXPECT_NE(map.ReadFile(nullptr, lookup), 0);
    EXPECT_EQ(capture.Stderr(), "");
}

TEST_F(IsometricMapTest, WrongVersionPrintsOnlyTheBytesRead) {
    std::vector<uint8_t> other = slf::Encode(SmallMap());
    other[13] = '9';
    struct Case {
        std::vector<uint8_t> bytes;
        const char* line;
    };
    const std::vector<Case> cases = {
        {other, "ReadFile:  FAILURE, KivraIsoMap1.9 it the wrong file version\n"},
        {{'K', 'i', 'v'}, "ReadFile:  FAILURE, Kiv it the wrong file version\n"},
        {{}, "ReadFile:  FAILURE,  it the wrong file version\n"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(Read(c.bytes), 0);
        EXPECT_EQ(err, c.line);
        EXPECT_FALSE(map.IsAllocated());
    }
}

// Damaged files, each made from a valid one: every count, size and cell is
// checked against the bytes there, and the file is refused as a whole.
TEST_F(IsometricMapTest, DamagedFilesAreRefusedWithOneLine) {
    slf::Layout layout;
    const std::vector<uint8_t> good = slf::Encode(SmallMap(), &layout);
    auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(size)); };
    auto withInt = [&](size_t offset, int32_t value) {
        std::vector<uint8_t> bytes = good;
        for (int i = 0; i < 4; ++i) bytes[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
        return bytes;
    };
    auto withByte = [&](size_t offset, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[offset] = value;
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* detail;
    };
    const std::vector<Case> cases = {
        {"header cut", cut(16), "the file ends inside its header"},
        {"skip past the end", withByte(layout.skipCountOffset, 200), "the file ends inside its header"},
        {"name count cut", cut(layout.nameCountOffset + 2), "the file ends before the texture name count"},
        {"name count too large", withInt(layout.nameCountOffset, std::numeric_limits<int32_t>::max()),
         "the texture name count 2147483647 does not fit the file"},
        {"name count negative", withInt(layout.nameCountOffset, -1), "the texture name count -1 does not fit the file"},
        {"name cut", cut(layout.nameOffsets[1] + 3), "texture name 1 runs past the end of the file"},
        {"name length too large", withByte(layout.nameOffsets[1], 250), "texture name 1 runs past the end"},
        {"size cut", cut(layout.sizeOffset + 9), "the file ends before the map size"},
        {"negative size", withInt(layout.sizeOffset + 4, -2), "the map size 3 by -2 by 2 is negative"},
        {"size larger than the file", withInt(layout.sizeOffset, 1000), "the map size 1000 by 2 by 2 does not fit"},
        {"last cell missing", cut(layout.cellOffsets.back()), "the file ends at cell 11 of 12"},
        {"face numbers cut", cut(layout.end - 2), "cell 11 runs past the end of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Read(slf::Encode(SmallMap())), 0);  // a map was there before
        EXPECT_NE(Read(c.bytes), 0);
        const std::vector<std::string> lines = Lines(err);
        ASSERT_EQ(lines.size(), 1u) << err;
        EXPECT_EQ(lines[0].rfind("ReadFile:  FAILURE, the map file is damaged: ", 0), 0u) << err;
        EXPECT_NE(err.find(c.detail), std::string::npos) << err;
        EXPECT_FALSE(map.IsAllocated());
        EXPECT_EQ(map.GetTile(0, 0, 0), nullptr);
    }
}

TEST_F(IsometricMapTest, HugeGridInAllThreeSizesIsRefusedWithoutAllocating) {
    slf::Layout layout;
    std::vector<uint8_t> bytes = slf::Encode(SmallMap(), &layout);
    for (size_t axis = 0; axis < 3; ++axis) {
        for (int i = 0; i < 4; ++i) bytes[layout.sizeOffset + 4 * axis + static_cast<size_t>(i)] = i == 3 ? 0x7f : 0xff;
    }
    EXPECT_NE(Read(bytes), 0);
    EXPECT_NE(err.find("does not fit the file"), std::string::npos) << err;
}

// A map file that declares its grid and holds no cell: the version, the
// unused number, no skipped bytes, the one name "Grass" and the sizes.
std::vector<uint8_t> DeclaredGrid(int32_t x, int32_t y, int32_t z) {
    std::vector<uint8_t> bytes = {'K', 'i', 'v', 'r', 'a', 'I', 's', 'o', 'M', 'a', 'p', '1', '.', '0'};
    auto put = [&bytes](int32_t value) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    };
    put(0);
    bytes.push_back(0);
    put(1);
    for (const char c : std::string("\5Grass")) bytes.push_back(static_cast<uint8_t>(c));
    put(x);
    put(y);
    put(z);
    return bytes;
}

// A 41-byte map froze the game: with one side 0 the grid holds no cell, and
// the drawing visited each of its 2^31 layers (40 s a frame). Such a map
// draws nothing, in constant time.
TEST_F(IsometricMapTest, AGridWithoutCellsDrawsNothingInConstantTime) {
    ASSERT_TRUE(testsupport::EnsureAllegro());
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    const std::unique_ptr<BitmapWrapper> target = BitmapWrapper::Create(64, 48, nullptr);
    Camera camera(g(), 0, 0, 64, 48);
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const int32_t grids[][3] = {{kMax, 0, kMax}, {0, 1, kMax}, {1, 0, kMax}, {0, kMax, kMax}};
    for (const auto& grid : grids) {
        const std::vector<uint8_t> bytes = DeclaredGrid(grid[0], grid[1], grid[2]);
        ASSERT_EQ(bytes.size(), 41u);
        ASSERT_EQ(Read(bytes), 0) << err;
        EXPECT_EQ(map.GetLayersHeld(), 0);
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 3; ++frame) map.DrawAround(target.get(), camera, 16.0 * frame, 0.0);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took.count(), 1.0) << grid[0] << " by " << grid[1] << " by " << grid[2];
        EXPECT_TRUE(map.IsBlocked(0, 0, -64, 0));
    }
}

// The OpenGL view sets the driver's matrices, which a draw recording cannot
// describe: while draws are only noted it spoils the recording and leaves
// the matrices alone; drawn for real, it sets them.
TEST_F(IsometricMapTest, TheOpenGLViewIsNotNotedAndSetsTheMatricesOnlyForReal) {
    ASSERT_TRUE(testsupport::EnsureAllegro());
    if (!testsupport::HasXDisplay()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    al_set_new_display_flags(ALLEGRO_OPENGL);
    ALLEGRO_DISPLAY* display = al_create_display(64, 48);
    if (display == nullptr) GTEST_SKIP() << "no display could be made";
    g().openGLMode = true;
    ASSERT_TRUE(map.Allocate(1, 1, 1));
    ALLEGRO_BITMAP* screen = al_get_backbuffer(display);
    SetDrawTarget(screen);
    const std::unique_ptr<BitmapWrapper> target = BitmapWrapper::Wrap(screen, nullptr);
    Camera camera(g(), 0, 0, 64, 48);
    auto projectionCorner = [] {
        GLfloat matrix[16];
        glGetFloatv(GL_PROJECTION_MATRIX, matrix);
        return matrix[0];
    };
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();

    DrawRecording noted(screen);
    {
        const RecordingDraws recording(noted);
        map.DrawAround(target.get(), camera, 0.0, 0.0);
    }
    EXPECT_FALSE(noted.Repeatable());
    EXPECT_EQ(projectionCorner(), 1.0f) << "noting left the matrices alone";

    map.DrawAround(target.get(), camera, 0.0, 0.0);
    EXPECT_NE(projectionCorner(), 1.0f) << "drawn for real, the view sets them";

    g().openGLMode = false;
    ForgetDrawTarget();
    al_destroy_display(display);
    al_set_new_display_flags(0);
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
}

// Drawing and the column test look only as high as the highest tile.
TEST_F(IsometricMapTest, LayersHeldFollowTheHighestTile) {
    slf::Map tall(1, 2, 500);
    tall.names = {"Grass"};
    tall.At(0, 0, 0) = {1, 0, 0, 0};
    tall.At(0, 1, 3) = {1, 0, 0, 0};
    ASSERT_EQ(Read(slf::Encode(tall)), 0) << err;
    EXPECT_EQ(map.GetLayersHeld(), 4);
    EXPECT_FALSE(map.IsBlocked(0, 32, -32, 0));  // over the column's tile at layer 3
    EXPECT_TRUE(map.IsBlocked(0, 32, -96, 0));   // the tile itself
    map.SetTile(0, 0, 9, std::make_unique<IsometricTile>());
    EXPECT_EQ(map.GetLayersHeld(), 10);
    map.Allocate(1, 1, 500);
    EXPECT_EQ(map.GetLayersHeld(), 0);
}

// No grid larger than a map may be is read or made, however many bytes the
// file has.
TEST_F(IsometricMapTest, GridsAboveTheCellLimitAreRefused) {
    slf::Map big(2049, 2048, 1);  // 4,196,352 empty cells, one byte each
    big.names = {"Grass"};
    EXPECT_NE(Read(slf::Encode(big)), 0);
    EXPECT_NE(err.find("the map size 2049 by 2048 by 1 is larger than 4194304 cells"), std::string::npos) << err;
    EXPECT_FALSE(map.IsAllocated());

    EXPECT_TRUE(map.Allocate(2048, 2048, 1));
    EXPECT_FALSE(map.Allocate(2049, 2048, 1));
    EXPECT_FALSE(map.Allocate(std::numeric_limits<int32_t>::max(), 2, std::numeric_limits<int32_t>::max()));
    EXPECT_FALSE(map.IsAllocated());
    EXPECT_EQ(map.GetSizeX(), 0);
}

TEST_F(IsometricMapTest, CellNumbersOutsideTheNameListLeaveFacesEmpty) {
    // Without a texture archive no name is found: every face stays empty,
    // and the tiles are still there (they block).
    slf::Map file = SmallMap();
    file.At(1, 0, 0) = {1, 7, -1, std::numeric_limits<int32_t>::min()};
    ASSERT_EQ(Read(slf::Encode(file)), 0);
    const IsometricTile* tile = map.GetTile(1, 0, 0);
    ASSERT_NE(tile, nullptr);
    for (auto face : {IsometricTile::kTop, IsometricTile::kLeft, IsometricTile::kRight}) {
        EXPECT_TRUE(tile->GetFace(face).empty());
    }
    EXPECT_TRUE(map.IsBlocked(32, 0, 0, 0));
}

// Map A: three columns in a row, one layer; the middle column is a hole.
// Map B: column 0 has a tile only in layer 1, column 1 only in layer 0.
TEST_F(IsometricMapTest, CollisionCases) {
    slf::Map a(3, 1, 1);
    a.At(0, 0, 0).flag = 1;
    a.At(2, 0, 0).flag = 1;
    slf::Map b(2, 1, 2);
    b.At(0, 0, 1).flag = 1;
    b.At(1, 0, 0).flag = 1;

    struct Case {
        const slf::Map* file;
        int32_t x, y, z;
        int mode;
        bool blocked;
        const char* why;
    };
    const Case cases[] = {
        {&a, 0, 0, 0, 0, true, "the floor tile's own cell"},
        {&a, 31, 31, -31, 0, true, "the far corner of cell (0, 0, 0)"},
        {&a, 0, 0, -42, 0, false, "above the top layer over a floor"},
        {&a, 32, 0, -42, 0, true, "above the top layer over a hole"},
        {&a, 32, 0, -42, 1, false, "mode 1: above the top layer is free"},
        {&a, 0, 0, -42, 1, false, "mode 1 over a floor"},
        {&a, 32, 0, 0, 1, true, "mode 1 inside the layers: the hole stays blocked"},
        {&a, -1, 0, -42, 1, true, "x = -1 lies in cell -1"},
        {&a, 0, -1, -42, 0, true, "y = -1 lies in cell -1"},
        {&a, 0, 0, 1, 0, true, "below the ground (layer -1)"},
        {&a, 96, 0, -42, 1, true, "past the last column"},
        {&a, 0, 32, -42, 1, true, "past the last row"},
        {&a, 0, 0, std::numeric_limits<int32_t>::min(), 0, false, "the highest point over a floor"},
        {&b, 0, 0, 0, 0, false, "empty cell of a column with a tile above"},
        {&b, 0, 0, -32, 0, true, "the floating tile"},
        {&b, 32, 0, -32, 0, false, "layer 1 over a floor"},
        {&b, 32, 0, -31, 0, true, "layer 0 floor tile"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Read(slf::Encode(*c.file)), 0);
        EXPECT_EQ(map.IsBlocked(c.x, c.y, c.z, c.mode), c.blocked) << c.why;
    }
}

TEST_F(IsometricMapTest, DrawingWindowAroundTheCentreCell) {
    map.Allocate(40, 30, 1);
    struct Case {
        int32_t cx, cy;
        IsometricMap::Window window;
    };
    const Case cases[] = {
        {0, 0, {0, 20, 0, 20}},
        {20, 10, {6, 40, 0, 30}},
        {30, 25, {16, 40, 11, 30}},
        {-30, 100, {0, -10, 86, 30}},  // wholly outside: empty ranges
    };
    for (const Case& c : cases) {
        const IsometricMap::Window w = map.DrawingWindow(c.cx, c.cy);
        EXPECT_EQ(w.beginX, c.window.beginX) << c.cx << "," << c.cy;
        EXPECT_EQ(w.endX, c.window.endX) << c.cx << "," << c.cy;
        EXPECT_EQ(w.beginY, c.window.beginY) << c.cx << "," << c.cy;
        EXPECT_EQ(w.endY, c.window.endY) << c.cx << "," << c.cy;
    }
}

TEST_F(IsometricMapTest, TileScreenPoints) {
    constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
    struct Case {
        int32_t x, y, z, cameraX, cameraY, screenX, screenY;
    };
    const Case cases[] = {
        {3, 2, 0, 0, 0, 332, 281},
        {3, 2, 1, 0, 0, 332, 249},
        {0, 0, 0, 0, 0, 300, 201},
        {0, 5, 0, 0, 0, 140, 281},
        {3, 2, 0, 10, 20, 322, 261},
        // A camera a script put at an end of the int range, or a cell far
        // out: the points stop at the ends instead of wrapping round.
        {3, 2, 0, kIntMin, kIntMin, kIntMax, kIntMax},
        {0, kIntMax, 0, 0, 0, kIntMin, kIntMax},
    };
    for (const Case& c : cases) {
        const IsometricMap::ScreenPoint p = IsometricMap::TileScreenPoint(c.x, c.y, c.z, c.cameraX, c.cameraY);
        EXPECT_EQ(p.x, c.screenX);
        EXPECT_EQ(p.y, c.screenY);
    }
}

TEST_F(IsometricMapTest, AllocateReplacesTheGrid) {
    map.Allocate(2, 2, 2);
    ASSERT_NE(map.SetTile(1, 1, 1, std::make_unique<IsometricTile>()), nullptr);
    EXPECT_EQ(map.SetTile(2, 0, 0, std::make_unique<IsometricTile>()), nullptr);
    map.Allocate(1, 1, 1);
    EXPECT_EQ(map.GetTile(0, 0, 0), nullptr);
    EXPECT_EQ(map.GetTile(1, 1, 1), nullptr);
    map.Allocate(-3, 2, 2);
    EXPECT_EQ(map.GetSizeX(), 0);
}

// An open file is read no further than the map it holds: what follows the
// last cell, or the 14 bytes of a wrong version, is where reading stops.
TEST_F(IsometricMapTest, AnOpenFileIsReadNoFurtherThanTheMapItHolds) {
    const std::vector<uint8_t> good = slf::Encode(SmallMap());
    std::vector<uint8_t> wrong = good;
    wrong[0] = 'k';
    const struct {
        const char* what;
        std::vector<uint8_t> map;
        long readTo;
    } cases[] = {
        {"a map", good, static_cast<long>(good.size())},
        {"a wrong version", wrong, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = c.map;
        bytes.resize(bytes.size() + 100000, 0xAB);
        const std::string path = (dir.path() / "long.slf").string();
        maptest::WriteBytes(path, bytes);
        const FilePtr file(std::fopen(path.c_str(), "rb"));
        OutputCapture quiet;
        map.ReadFile(file.get(), lookup);
        EXPECT_EQ(std::ftell(file.get()), c.readTo);
    }
}

}  // namespace
