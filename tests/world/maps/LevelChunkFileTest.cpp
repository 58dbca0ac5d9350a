// The chunked level file: opening (inflating into the working file, the
// header and its checks), the streaming window, points to chunks and
// squares, the queued load steps, and drawing.

#include "world/maps/LevelChunkFile.h"

#include "core/DeferredTaskQueue.h"
#include "support/TestSupport.h"
#include "world/maps/ChunkTestSupport.h"
#include "world/view/Camera.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testsupport::PixelAt;
using testsupport::Rgba;
using testsupport::Lines;
using testsupport::OutputCapture;
using testsupport::PathOccupant;

// Reads the whole file as raw bytes through a binary stream; a path that cannot be opened gives an
// empty vector, which then simply fails to match the expected bytes.
std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Each test gets a fresh temporary folder in `dir`, and every map it opens inflates into the same
// working-file name inside it, so a test can check that file's bytes and whether it still exists.
class LevelChunkFileTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        // Bitmaps made after this are memory bitmaps, so chunk images and draw targets can be
        // built and read pixel by pixel without a display.
        al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    }

    // Writes the level and opens it into a working file of the test's folder.
    std::unique_ptr<LevelChunkFile> OpenLevel(const plf::Level& level, const char* name = "level.plf") {
        const fs::path path = dir.path() / name;
        // WriteLevelFile returns an empty string on success, so any other text here is its error
        // message.
        EXPECT_EQ(plf::WriteLevelFile(path.string(), level, 1), "");
        return OpenPath(path);
    }
    // With `lines` given, the open's stderr is handed back and its result goes unchecked, so
    // failure cases compare the text themselves; without it, the open must return 0 and print
    // nothing.
    std::unique_ptr<LevelChunkFile> OpenPath(const fs::path& path, std::string* lines = nullptr) {
        auto file = std::make_unique<LevelChunkFile>(g(), Working().string());
        OutputCapture capture;
        const int result = file->Open(path.string());
        if (lines != nullptr) {
            *lines = capture.Stderr();
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(capture.Stderr(), "");
        }
        return file;
    }
    fs::path Working() const { return dir.path() / "work.pcf"; }

    // The 10 by 10 level of empty squares (46 MB unpacked), written once.
    static const fs::path& EmptyTenByTen() {
        static const testsupport::TempDir folder;
        static const fs::path path = [] {
            const fs::path p = folder.path() / "ten.plf";
            plf::Level level;
            level.chunksAcross = level.chunksDown = 10;
            EXPECT_EQ(plf::WriteLevelFile(p.string(), level, 1), "");
            return p;
        }();
        return path;
    }

    testsupport::TempDir dir;
};

TEST_F(LevelChunkFileTest, TheHeaderIsCheckedBeforeAnythingIsBuilt) {
    const int64_t r = Chunk::kRecordBytes;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int64_t fileSize;
        const char* problem;  // "" for a good header
    };
    // "One record missing": 2 × 3 = 6 records × 458752 = 2,752,512 bytes plus 22 needs 2,752,534,
    // and the file holds one byte less. "Huge grid": 2147483647² = 4,611,686,014,132,420,609
    // records, whose byte total lies far beyond int64, yet the case expects a refusal naming that
    // count. "Fits with room to spare" shows that extra bytes and a record size above the minimum
    // are accepted.
    const Case cases[] = {
        {"fits", plf::EncodeHeader(458752, 2, 3), 22 + 6 * r, ""},
        {"fits with room to spare", plf::EncodeHeader(500000, 1, 1), 22 + 600000, ""},
        {"short header", std::vector<uint8_t>(21, 0), 21, "the level is shorter than its 22-byte header"},
        {"record too small", plf::EncodeHeader(458751, 1, 1), 22 + r, "the chunk record size 458751 is below 458752"},
        {"negative record", plf::EncodeHeader(-458752, 1, 1), 22 + r, "the chunk record size -458752 is below 458752"},
        {"no columns", plf::EncodeHeader(458752, 0, 1), 22 + r, "the grid of 0 by 1 chunks is empty"},
        {"negative rows", plf::EncodeHeader(458752, 1, -1), 22 + r, "the grid of 1 by -1 chunks is empty"},
        {"one record missing", plf::EncodeHeader(458752, 2, 3), 22 + 6 * r - 1,
         "its 6 chunk records of 458752 bytes do not fit in 2752533 bytes"},
        {"huge grid", plf::EncodeHeader(458752, 2147483647, 2147483647), 22 + r,
         "its 4611686014132420609 chunk records of 458752 bytes do not fit in 458774 bytes"},
        {"huge record", plf::EncodeHeader(2147483647, 1, 1), 22 + r,
         "its 1 chunk records of 2147483647 bytes do not fit in 458774 bytes"},
    };
    // A header comes back exactly when no problem text is set, and the text must match word for
    // word.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string problem;
        const auto header = LevelChunkFile::ParseHeader(c.bytes, c.fileSize, problem);
        EXPECT_EQ(header.has_value(), std::string(c.problem).empty());
        EXPECT_EQ(problem, c.problem);
    }
}

TEST_F(LevelChunkFileTest, RecordOffsetsAreSixtyFourBit) {
    // The offset is 22 plus the record size times (third argument × second + fourth): here 1 × 3 +
    // 2 = 5 records.
    EXPECT_EQ(LevelChunkFile::RecordOffsetOf(458752, 3, 1, 2), 22 + 458752 * 5);
    // Chunk (99, 99) of a 100 by 100 grid lies past 2^32.
    EXPECT_EQ(LevelChunkFile::RecordOffsetOf(458752, 100, 99, 99), int64_t{22} + int64_t{458752} * 9999);
    // 458752 × 9999 + 22 = 4,587,061,270, above 2^32 = 4,294,967,296, so a 32-bit product would
    // wrap.
    EXPECT_GT(LevelChunkFile::RecordOffsetOf(458752, 100, 99, 99), int64_t{1} << 32);
}

// Open inflates into the working file but loads no chunk; chunks come only with SetActiveArea and
// UpdateChunks.
TEST_F(LevelChunkFileTest, OpeningInflatesTheLevelIntoTheWorkingFileUntilTheMapGoes) {
    const plf::Level level = chunktest::PatternLevel(2, 3);
    {
        const std::unique_ptr<LevelChunkFile> file = OpenLevel(level);
        EXPECT_TRUE(file->IsReady());
        EXPECT_EQ(file->GetChunksAcross(), 2);
        EXPECT_EQ(file->GetChunksDown(), 3);
        EXPECT_EQ(file->GetRecordSize(), 458752);
        EXPECT_EQ(file->GetLevelName(), (dir.path() / "level.plf").string());
        EXPECT_EQ(ReadFile(Working()), plf::BuildWorkingFile(level));
        EXPECT_EQ(file->CountChunks(), 0);
        // A second Open on an already open map is refused with -1.
        EXPECT_EQ(file->Open((dir.path() / "level.plf").string()), -1);
    }
    // Once the map is destroyed at the end of the block above, its working file is gone.
    EXPECT_FALSE(fs::exists(Working()));
}

TEST_F(LevelChunkFileTest, ADamagedLevelIsRefusedWithOneLineAndLeavesNothing) {
    const fs::path level = dir.path() / "bad.plf";
    const std::string name = level.string();
    const std::vector<uint8_t> good = plf::BuildWorkingFile(chunktest::PatternLevel(1, 2));
    // A complete stream of a good 1 by 2 level, whose first half makes the cut case.
    std::vector<uint8_t> compressed = plf::Compress(good, 1);
    // A header for a 2 by 2 grid followed by the record of chunk (0, 0) alone: 22 + 458752 =
    // 458774 bytes against the 4 records it claims.
    std::vector<uint8_t> oneRecord = plf::EncodeHeader(458752, 2, 2);
    plf::AppendRecord(chunktest::PatternLevel(2, 2), 0, 0, oneRecord);
    const std::string prefix = "LevelChunkFile::Open:  Failed, level " + name + " refused: ";
    struct Case {
        const char* what;
        std::vector<uint8_t> file;  // the ".plf" bytes
        std::string line;
    };
    const Case cases[] = {
        {"not zlib", {1, 2, 3, 4, 5, 6, 7, 8}, prefix + "it is not a complete zlib stream"},
        {"empty", {}, prefix + "it is not a complete zlib stream"},
        {"cut stream", std::vector<uint8_t>(compressed.begin(), compressed.begin() + static_cast<long>(compressed.size() / 2)),
         prefix + "it is not a complete zlib stream"},
        {"short header", plf::Compress(std::vector<uint8_t>(good.begin(), good.begin() + 20), 1),
         prefix + "the level is shorter than its 22-byte header"},
        {"record too small", plf::Compress(plf::EncodeHeader(1000, 1, 1), 1),
         prefix + "the chunk record size 1000 is below 458752"},
        {"no rows", plf::Compress(plf::EncodeHeader(458752, 3, 0), 1), prefix + "the grid of 3 by 0 chunks is empty"},
        {"records missing", plf::Compress(oneRecord, 1),
         prefix + "its 4 chunk records of 458752 bytes do not fit in 458774 bytes"},
        {"huge grid", plf::Compress(plf::EncodeHeader(458752, 2147483647, 2147483647), 1),
         prefix + "its 4611686014132420609 chunk records of 458752 bytes do not fit in 22 bytes"},
    };
    // Every case reuses the same path and expects exactly one stderr line, no ready map, no grid
    // and no working file left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        maptest::WriteBytes(level, c.file);
        std::string lines;
        const std::unique_ptr<LevelChunkFile> file = OpenPath(level, &lines);
        EXPECT_EQ(lines, c.line + "\n");
        EXPECT_FALSE(file->IsReady());
        EXPECT_EQ(file->GetChunksAcross(), 0);
        EXPECT_FALSE(fs::exists(Working()));
        // A level that did not open streams nothing and blocks nothing.
        OutputCapture quiet;
        file->SetActiveArea(0, 0);
        file->UpdateChunks();
        EXPECT_EQ(file->CountChunks(), 0);
        // A map that never opened reports no block anywhere, even far outside any grid; an open
        // level blocks everything outside its grid.
        EXPECT_FALSE(file->QueryPoint(10, 10));
        EXPECT_FALSE(file->QueryPoint(-10, 100000));
        EXPECT_EQ(quiet.Stderr(), "");
    }
}

// Each of these opens returns a positive code. The first two print a warning that lacks the
// LevelChunkFile::Open prefix, and the third fails only when the working file is about to be made.
TEST_F(LevelChunkFileTest, LevelsThatCannotBeOpenedOrInflated) {
    const fs::path folder = dir.path() / "Folder.plf";
    fs::create_directories(folder);
    struct Case {
        const char* what;
        fs::path level;
        std::string working;
        std::string line;
    };
    const fs::path good = dir.path() / "good.plf";
    plf::WriteLevelFile(good.string(), chunktest::PatternLevel(1, 1), 1);
    const Case cases[] = {
        {"missing", dir.path() / "none.plf", Working().string(),
         "Warning:  Couldn't open level " + (dir.path() / "none.plf").string() + ", file not found"},
        // A folder opens for reading but not for "rb+".
        {"a folder", folder, Working().string(), "Warning:  Couldn't open level " + folder.string() + ", file not found"},
        {"no working file", good, (dir.path() / "no" / "such" / "work.pcf").string(),
         "LevelChunkFile::Open:  Failed, level " + good.string() + " refused: the working file " +
             (dir.path() / "no" / "such" / "work.pcf").string() + " cannot be created"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelChunkFile file(g(), c.working);
        OutputCapture capture;
        EXPECT_GT(file.Open(c.level.string()), 0);
        EXPECT_EQ(capture.Stderr(), c.line + "\n");
        EXPECT_FALSE(file.IsReady());
    }
}

// Whatever stands at the working file's name is never written through nor
// waited on: the level goes into a fresh file that takes over the name only
// (a link's file, another name of a hard-linked file keep their bytes), and
// a folder there refuses the level with one line, nothing of it kept.
TEST_F(LevelChunkFileTest, TheWorkingFileTakesOnlyTheNameOfWhatStoodThere) {
    const plf::Level level = chunktest::PatternLevel(2, 1);
    const fs::path path = dir.path() / "level.plf";
    ASSERT_EQ(plf::WriteLevelFile(path.string(), level, 1), "");
    const fs::path other = dir.path() / "elsewhere" / "other.bin";
    fs::create_directories(other.parent_path());
    // Each kind of occupant is placed at the working-file name, with `other` as the second path
    // PlaceAt is given, and the guard is raised before the open so that a case that waits on the
    // occupant fails under a message naming it.
    for (const PathOccupant occupant : testsupport::kPathOccupants) {
        SCOPED_TRACE(testsupport::NameOf(occupant));
        testsupport::PlaceAt(occupant, Working(), other);
        const testsupport::HangGuard guard(20.0, std::string("a level opened over ") + testsupport::NameOf(occupant));
        {
            std::string lines;
            const std::unique_ptr<LevelChunkFile> file = OpenPath(path, &lines);
            OutputCapture quiet;
            file->SetActiveArea(0, 0);
            file->UpdateChunks();
            EXPECT_EQ(quiet.Stderr(), "");
            if (occupant == PathOccupant::Folder) {
                EXPECT_EQ(lines, "LevelChunkFile::Open:  Failed, level " + path.string() + " refused: the working file " +
                                     Working().string() + " is a folder\n");
                EXPECT_FALSE(file->IsReady());
                EXPECT_EQ(file->GetWorkingFile(), nullptr);
                EXPECT_EQ(file->GetChunksAcross(), 0);
                EXPECT_EQ(file->CountChunks(), 0);
            } else {
                EXPECT_EQ(lines, "");
                ASSERT_TRUE(file->IsReady());
                // The name now holds a plain regular file, not a link, whose bytes are the
                // inflated level; the 2 by 1 level fits the window, so both chunks load.
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Working())));
                EXPECT_EQ(ReadFile(Working()), plf::BuildWorkingFile(level));
                EXPECT_EQ(file->CountChunks(), 2);
            }
            // The occupant and `other` are checked while the map is still alive, and again after
            // it is destroyed.
            testsupport::ExpectUntouched(occupant, Working(), other);
        }
        // The map's end removes its own file only.
        testsupport::ExpectUntouched(occupant, Working(), other);
        // After the map ends, nothing stands at the name unless the occupant was the folder that
        // refused the level.
        EXPECT_EQ(fs::exists(fs::symlink_status(Working())), occupant == PathOccupant::Folder);
        // No partly written file is left beside the working file.
        EXPECT_EQ(testsupport::PartFilesIn(dir.path()), std::vector<std::string>{});
        // Clears the name so the next occupant starts from nothing.
        fs::remove_all(Working());
    }
}

// The map reads on through the file it wrote and removes only that file:
// whatever is put at the name while the map lives is neither read, waited
// on nor removed.
TEST_F(LevelChunkFileTest, TheMapReadsAndRemovesOnlyTheWorkingFileItWrote) {
    const plf::Level level = chunktest::PatternLevel(2, 1);
    const fs::path other = dir.path() / "elsewhere" / "other.bin";
    fs::create_directories(other.parent_path());
    // Here the occupant is placed only after the open has finished, so the map already holds its
    // own working file.
    for (const PathOccupant occupant : {PathOccupant::Pipe, PathOccupant::HardLink, PathOccupant::Folder}) {
        SCOPED_TRACE(testsupport::NameOf(occupant));
        std::unique_ptr<LevelChunkFile> file = OpenLevel(level);
        ASSERT_TRUE(file->IsReady());
        testsupport::PlaceAt(occupant, Working(), other);
        const testsupport::HangGuard guard(20.0, std::string("a level read past ") + testsupport::NameOf(occupant));
        file->SetActiveArea(0, 0);
        file->UpdateChunks();
        // The colour of square (44, 10) in chunk (1, 0) matches the level's pattern, so the load
        // read the bytes the map inflated and not the occupant.
        const Chunk* chunk = file->GetChunkAt(300, 10);
        ASSERT_NE(chunk, nullptr);
        const Chunk::Colour colour = chunk->GetColourBytes(44, 10);
        EXPECT_EQ((Rgba{colour[0], colour[1], colour[2], colour[3]}), (Rgba{44, 10, 16, 255}));
        file.reset();
        // Destroying the map leaves whatever now stands at the name.
        EXPECT_TRUE(fs::exists(fs::symlink_status(Working())));
        testsupport::ExpectUntouched(occupant, Working(), other);
        fs::remove_all(Working());
    }
}

TEST_F(LevelChunkFileTest, AStreamThatInflatesPastTheLimitIsRefused) {
    // Five records of zeros: a small stream that inflates to 2.3 MB, against
    // a limit of 2 MB.
    const fs::path path = dir.path() / "bomb.plf";
    plf::Level level;
    level.chunksAcross = 5;
    // The third argument is 9 here, and the written stream stays under 10,000 bytes; five records
    // inflate to 5 × 458752 + 22 = 2,293,782 bytes.
    ASSERT_EQ(plf::WriteLevelFile(path.string(), level, 9), "");
    ASSERT_LT(fs::file_size(path), 10000u);
    // The third argument sets this map's inflation limit; the default below is 2^30 bytes.
    LevelChunkFile file(g(), Working().string(), 2000000);
    OutputCapture capture;
    EXPECT_EQ(file.Open(path.string()), 2);
    EXPECT_EQ(capture.Stderr(), "LevelChunkFile::Open:  Failed, level " + path.string() +
                                    " refused: it inflates to more than 2000000 bytes\n");
    EXPECT_FALSE(file.IsReady());
    EXPECT_FALSE(fs::exists(Working()));
    EXPECT_EQ(LevelChunkFile::kMaxWorkingFileBytes, int64_t{1} << 30);
}

// The window of active slots for the player's chunk, as the first and last
// column and row.
struct Window {
    int32_t firstX, lastX, firstY, lastY;
};

// After one SetActiveArea and UpdateChunks, every slot of the grid is checked: it is active and
// holds a loaded chunk exactly when it lies inside `w`. No task queue is set up here.
void ExpectWindow(LevelChunkFile& file, int32_t cx, int32_t cy, Window w) {
    SCOPED_TRACE(testing::Message() << "player in chunk (" << cx << ", " << cy << ")");
    file.SetActiveArea(cx, cy);
    file.UpdateChunks();
    for (int32_t i = 0; i < file.GetChunksAcross(); ++i) {
        for (int32_t j = 0; j < file.GetChunksDown(); ++j) {
            const bool inside = i >= w.firstX && i <= w.lastX && j >= w.firstY && j <= w.lastY;
            // ASSERT leaves only this helper on failure, so the calling test goes on to its next
            // case.
            ASSERT_EQ(file.IsSlotActive(i, j), inside) << i << ", " << j;
            ASSERT_EQ(file.GetChunkInSlot(i, j) != nullptr, inside) << i << ", " << j;
            if (inside) {
                ASSERT_TRUE(file.GetChunkInSlot(i, j)->IsLoaded());
            }
        }
    }
}

TEST_F(LevelChunkFileTest, TheWindowIsFiveByFiveAndStaysInsideTheGrid) {
    const std::unique_ptr<LevelChunkFile> file = OpenPath(EmptyTenByTen());
    struct Case {
        int32_t cx, cy;
        Window window;
    };
    const Case cases[] = {
        {0, 0, {0, 4, 0, 4}},   {9, 9, {5, 9, 5, 9}},     {4, 4, {2, 6, 2, 6}},
        {1, 8, {0, 4, 5, 9}},   {-7, -7, {0, 4, 0, 4}},   {200, 3, {5, 9, 1, 5}},
    };
    for (const Case& c : cases) ExpectWindow(*file, c.cx, c.cy, c.window);
    // Chunks that leave the window are freed, so after every move exactly 25 remain.
    EXPECT_EQ(file->CountChunks(), 25);
}

TEST_F(LevelChunkFileTest, ANarrowGridIsActiveWholeAcross) {
    plf::Level narrow;
    narrow.chunksAcross = 3;
    narrow.chunksDown = 8;
    const std::unique_ptr<LevelChunkFile> file = OpenLevel(narrow);
    // Only 3 columns exist, so the window spans all of them; in 8 rows, player row 5 gives 3..7,
    // and row 7 gives 5..9, moved back to 3..7.
    ExpectWindow(*file, 0, 0, {0, 2, 0, 4});
    ExpectWindow(*file, 2, 5, {0, 2, 3, 7});
    ExpectWindow(*file, 1, 7, {0, 2, 3, 7});
}

// The window moves from columns 2..6 to 3..7: column 2 empties, column 7 fills and is loaded after
// a single update, and the chunks of the columns in both windows stay where they are.
TEST_F(LevelChunkFileTest, CrossingFromColumnFourToFiveSwapsTwoColumnsInOneTick) {
    const std::unique_ptr<LevelChunkFile> file = OpenPath(EmptyTenByTen());
    ExpectWindow(*file, 4, 4, {2, 6, 2, 6});
    const Chunk* kept = file->GetChunkInSlot(4, 3);
    file->SetActiveArea(5, 4);
    file->UpdateChunks();
    for (int32_t j = 2; j <= 6; ++j) {
        EXPECT_EQ(file->GetChunkInSlot(2, j), nullptr);
        ASSERT_NE(file->GetChunkInSlot(7, j), nullptr);
        EXPECT_TRUE(file->GetChunkInSlot(7, j)->IsLoaded());
    }
    // The very same chunk object stays in the slot: it is not reloaded.
    EXPECT_EQ(file->GetChunkInSlot(4, 3), kept);
    EXPECT_EQ(file->CountChunks(), 25);
}

TEST_F(LevelChunkFileTest, WorldPointsFallInChunksAndSquares) {
    const std::unique_ptr<LevelChunkFile> file = OpenLevel(chunktest::PatternLevel(2, 1));
    file->SetActiveArea(0, 0);
    file->UpdateChunks();
    // (300, 10) lies in chunk (1, 0) at square (44, 10).
    const Chunk* chunk = file->GetChunkAt(300, 10);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk, file->GetChunkInSlot(1, 0));
    const Chunk::Colour colour = chunk->GetColourBytes(44, 10);
    EXPECT_EQ((Rgba{colour[0], colour[1], colour[2], colour[3]}), (Rgba{44, 10, 16, 255}));
    struct Case {
        int32_t x, y;
        bool blocked;
    };
    // The 2 by 1 grid covers x 0..511 and y 0..255, so 512 and 256 are the first coordinates past
    // it.
    const Case cases[] = {
        {300, 10, false}, {304, 16, true}, {256, 0, true}, {255, 0, false}, {0, 0, true}, {511, 255, false},
        // Outside the grid of an open level nothing passes.
        {-1, 5, true}, {5, -1, true}, {512, 0, true}, {300, 256, true},
    };
    OutputCapture quiet;
    for (const Case& c : cases) EXPECT_EQ(file->QueryPoint(c.x, c.y), c.blocked) << c.x << ", " << c.y;
    // IsBlockedAt agrees with QueryPoint at (304, 16), here given a height of -1000.
    EXPECT_EQ(file->IsBlockedAt(304, 16, -1000), true);
    EXPECT_EQ(file->GetChunkAt(-1, 0), nullptr);
    EXPECT_EQ(quiet.Stderr(), "");
}

TEST_F(LevelChunkFileTest, LoadChunkFailures) {
    LevelChunkFile unopened(g(), Working().string());
    Chunk chunk(0, 0, 1, g());
    const std::unique_ptr<LevelChunkFile> file = OpenLevel(chunktest::PatternLevel(1, 1));
    struct Case {
        LevelChunkFile* file;
        Chunk* chunk;
        int32_t cx, cy;
        const char* line;
    };
    // The failures come in the order shown: a null chunk, then a map that is not open, then a
    // position outside the 1 by 1 grid; success returns 0 and prints nothing.
    const Case cases[] = {
        {file.get(), nullptr, 0, 0, "LoadChunk:  Failed, passed invalid Chunk to read into\n"},
        {&unopened, &chunk, 0, 0, "LoadChunk:  Failed, file is not ready yet\n"},
        {file.get(), &chunk, 1, 0, "LoadChunk:  Failed, position out of range\n"},
        {file.get(), &chunk, 0, -1, "LoadChunk:  Failed, position out of range\n"},
        {file.get(), &chunk, 0, 0, ""},
    };
    for (const Case& c : cases) {
        OutputCapture capture;
        EXPECT_EQ(c.file->LoadChunk(c.chunk, c.cx, c.cy) == 0, std::string(c.line).empty());
        EXPECT_EQ(capture.Stderr(), c.line);
    }
    // Only the last case loads, into the standalone chunk.
    EXPECT_TRUE(chunk.IsLoaded());
}

TEST_F(LevelChunkFileTest, QueuedStepsFindTheirChunkByNameOrLeaveItAlone) {
    // With a task queue, each chunk's loading is split into kStepCount queued steps, each step
    // naming the slot and the chunk's generation.
    g().taskQueue = g().Own(std::make_unique<DeferredTaskQueue>(g()));
    plf::Level level = chunktest::PatternLevel(7, 1);
    const std::unique_ptr<LevelChunkFile> file = OpenLevel(level);
    file->SetActiveArea(0, 0);
    file->UpdateChunks();
    // The 7 by 1 level with the player in column 0 gives a window of columns 0..4, so 5 chunks and
    // 5 × kStepCount steps.
    EXPECT_EQ(file->CountChunks(), 5);
    EXPECT_EQ(g().taskQueue->Count(), 5 * Chunk::kStepCount);

    // Repeating the steps on a loaded chunk changes nothing.
    const Chunk* chunk = file->GetChunkInSlot(1, 0);
    const Rgba before = PixelAt(chunk->GetGroundImage()->GetBitmap(), 44, 10);
    {
        OutputCapture capture;
        for (int32_t step = 0; step < 2 * Chunk::kStepCount; ++step) {
            // The steps are run directly, twice over; the queued copies stay in the queue.
            file->RunLoadStep(1, 0, chunk->GetGeneration());
        }
        EXPECT_EQ(capture.Stderr(), "");
    }
    EXPECT_EQ(PixelAt(chunk->GetGroundImage()->GetBitmap(), 44, 10), before);
    EXPECT_EQ(chunk->GetLoadStep(), 0);

    // A step of a chunk that is gone, or of an earlier chunk of the slot,
    // touches nothing.
    const uint64_t generation = chunk->GetGeneration();
    // Column 6 gives 4..8, moved back to 2..6: slots 0 and 1 are freed and slots 5 and 6 are
    // filled, so 2 × kStepCount steps leave the queue and as many join it, still 5 × kStepCount in
    // all.
    file->SetActiveArea(6, 0);
    file->UpdateChunks();
    EXPECT_EQ(file->GetChunkInSlot(1, 0), nullptr);
    // The deleted chunks took their steps with them.
    EXPECT_EQ(g().taskQueue->Count(), 5 * Chunk::kStepCount);
    file->SetActiveArea(0, 0);
    file->UpdateChunks();
    ASSERT_NE(file->GetChunkInSlot(1, 0), nullptr);
    // The chunk rebuilt in slot 1 carries a new generation.
    EXPECT_NE(file->GetChunkInSlot(1, 0)->GetGeneration(), generation);
    // Slot 1 now holds a newer chunk, slot 6 is empty again, and column 9 lies outside the 7-wide
    // grid; each is refused with the same line.
    for (const auto& [cx, gen] : {std::pair<int32_t, uint64_t>{1, generation}, {6, generation}, {9, 1}}) {
        OutputCapture capture;
        file->RunLoadStep(cx, 0, gen);
        EXPECT_EQ(capture.Stderr(), "Load Chunk Part:  Failed, invalid Chunk Address\n");
    }
    // Without a chunked map in the map manager the task finds nothing.
    OutputCapture capture;
    // The task looks up the map through the map manager, and this fixture sets up no chunked map
    // there.
    LoadChunkPartTask(g(), 0, 0, file->GetChunkInSlot(0, 0)->GetGeneration());
    EXPECT_EQ(capture.Stderr(), "Load Chunk Part:  Failed, invalid Chunk Address\n");
}

TEST_F(LevelChunkFileTest, LoadedChunksDrawRelativeToTheCamera) {
    const std::unique_ptr<LevelChunkFile> file = OpenLevel(chunktest::PatternLevel(2, 1));
    file->SetActiveArea(0, 0);
    file->UpdateChunks();
    const std::unique_ptr<BitmapWrapper> target = BitmapWrapper::Create(400, 300, nullptr);
    // The camera's view starts at world (200, 0), so target pixel = world point − (200, 0).
    Camera camera(g(), 200, 0, 400, 300);
    auto draw = [&](int32_t layer) {
        target->ClearToBlack();
        file->DrawLayer(target.get(), camera, layer);
    };
    const Rgba black{0, 0, 0, 255};
    // Layer 0 is the ground and layer 1 is the front: a square is drawn on only one of them.
    draw(0);
    // World (300, 10): a ground square at (100, 10) on the target.
    EXPECT_EQ(PixelAt(target->GetBitmap(), 100, 10), (Rgba{44, 10, 16, 255}));
    // World (304, 10) lies in front: nothing of it on the ground.
    EXPECT_EQ(PixelAt(target->GetBitmap(), 104, 10), black);
    // The view begins at world x 200, in chunk 0.
    EXPECT_EQ(PixelAt(target->GetBitmap(), 1, 5), (Rgba{201, 5, 0, 255}));
    draw(1);
    // World (304, 10) on the front layer carries the colour of square (48, 10) of chunk 1, and
    // (304, 16) is blue.
    EXPECT_EQ(PixelAt(target->GetBitmap(), 104, 10), (Rgba{48, 10, 16, 255}));
    EXPECT_EQ(PixelAt(target->GetBitmap(), 104, 16), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(target->GetBitmap(), 100, 10), black);
    EXPECT_TRUE(file->HasFrontLayer());
}

}  // namespace
