/*
 * Tests ExternalImageManager and ZLibDecompressor against real files in a temporary folder. Each
 * test builds an archive of named image and palette records with sif::ArchiveWriter, writes it
 * under "Data", and opens it in the compressed form (OpenFile) or the plain form
 * (OpenFileUncompressed), capturing standard error. It then checks the exact warning lines, the
 * entry index and the decoded pixels. A compressed archive's inflated copy is expected in the
 * "Decompress" folder that the path manager names. The tests cover when that copy is reused, made
 * again or refused; damaged archives and records; the inflation cap; and the timing printout.
 */
#include "core/PathManager.h"
#include "resources/DrawingState.h"
#include "resources/ExternalImageManager.h"
#include "resources/ZLibDecompressor.h"
#include "sifwriter/SifWriter.h"
#include "support/TestSupport.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testsupport::Rgba;

using testsupport::PixelOf;

// Reads the whole file in binary, so byte comparisons against the writer's output are exact; a
// file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// An image whose every pixel differs, so a shifted row or column shows.
sif::Image Pattern(uint32_t w, uint32_t h) {
    // For pixel (x, y) the channels are red 10 + 20x, green 5 + 30y, blue x + y and opaque alpha;
    // for example, (2, 1) gives {50, 35, 3, 255}, the formula the pixel checks below repeat.
    sif::Image image(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            image.Set(x, y, sif::Colour{static_cast<uint8_t>(10 + x * 20), static_cast<uint8_t>(5 + y * 30),
                                        static_cast<uint8_t>(x + y), 255});
    return image;
}

// A 10 by 10 image, transparent but for the 3 by 2 rectangle at (5, 7).
sif::Image Sprite() {
    // Only (5..7, 7..8) are set, to {x, y, 200, 255}. When the sprite is written trimmed, the
    // reader is expected to return a 3 by 2 bitmap offset by (5, 7), whose pixel (0, 0) is {5, 7,
    // 200, 255}.
    sif::Image image(10, 10);
    for (uint32_t y = 7; y < 9; ++y)
        for (uint32_t x = 5; x < 8; ++x) image.Set(x, y, sif::Colour{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 200, 255});
    return image;
}

// Two sets of three colours; the non-opaque alphas (128 and 4..12) check that alpha survives the
// palette round trip.
const std::vector<std::vector<sif::Colour>> kPalette = {
    {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 128}},
    {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}},
};

sif::ArchiveWriter StandardArchive() {
    sif::ArchiveWriter writer;
    writer.AddImage("Plain", Pattern(3, 2), false);
    writer.AddImage("Sprite", Sprite(), true);
    writer.AddPalette("Pal", kPalette);
    return writer;
}

class ExternalImageManagerTest : public testsupport::EngineTest {
protected:
    // Allegro must be ready before the manager makes bitmaps, and the "Decompress" folder must
    // exist and be registered before the manager is built, because compressed opens write their
    // copies there. The fixture keeps eim as a plain pointer to the manager that g().Own holds.
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        fs::create_directories(DecompressDir());
        g().pathManager = g().Own(std::make_unique<PathManager>(g().localPath));
        g().pathManager->AddPath("Decompress", DecompressDir().string() + "/");
        eim = g().imageManager = g().Own(std::make_unique<ExternalImageManager>(g().pathManager, g().openGLMode));
    }

    // The folder where a compressed archive's inflated copy is expected; it sits beside "Data"
    // under the same temporary root.
    fs::path DecompressDir() const { return dir.path() / "Decompress"; }
    // The expected copy keeps the archive's file name, in the "Decompress" folder.
    fs::path CopyOf(const std::string& fileName) const { return DecompressDir() / fileName; }

    // Archives go under "Data", apart from the copies. EXPECT rather than ASSERT is used because
    // the helper returns a value.
    std::string WriteArchive(const std::string& fileName, const std::vector<uint8_t>& bytes) {
        const fs::path path = dir.path() / "Data" / fileName;
        fs::create_directories(path.parent_path());
        EXPECT_TRUE(sif::WriteFile(path.string(), bytes));
        return path.string();
    }

    // Opens in the form the bytes were written for; returns standard error.
    std::string Open(sif::Form form, const std::string& path) {
        testsupport::OutputCapture capture;
        if (form == sif::Form::Compressed) {
            eim->OpenFile(path);
        } else {
            eim->OpenFileUncompressed(path);
        }
        return capture.Stderr();
    }

    // Root of both the "Data" and "Decompress" folders for one test.
    testsupport::TempDir dir;
    // Not owned here; it points at the manager that the engine globals own.
    ExternalImageManager* eim = nullptr;
};

// Runs the same test once for each archive form.
class BothForms : public ExternalImageManagerTest, public ::testing::WithParamInterface<sif::Form> {};

TEST_P(BothForms, ReadsIndexImagesOffsetsAndPalettes) {
    // The writer's bytes are built for the form under test, and the same form selects the open
    // call.
    const std::string path = WriteArchive("Standard.sif", StandardArchive().Build(GetParam()));
    EXPECT_EQ(Open(GetParam(), path), "");
    ASSERT_TRUE(eim->IsFileOpen());
    // Entries keep the writer's order: Plain, Sprite, Pal.
    ASSERT_EQ(eim->GetEntryCount(), 3u);
    EXPECT_EQ(eim->GetEntries()[0].name, "Plain");
    EXPECT_EQ(eim->GetEntries()[2].name, "Pal");

    // Plain was written untrimmed, so it keeps its full 3 by 2 size and zero offsets, and each
    // pixel follows Pattern's formula.
    std::unique_ptr<BitmapWrapper> plain = eim->GetBitmapFromActiveFile("Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetWidth(), 3);
    EXPECT_EQ(plain->GetHeight(), 2);
    EXPECT_EQ(plain->GetOffsetX(), 0);
    EXPECT_EQ(plain->GetOffsetY(), 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelOf(*plain, x, y), (Rgba{10 + x * 20, 5 + y * 30, x + y, 255})) << x << "," << y;
    // The decoded bitmap is left as the target.
    EXPECT_EQ(al_get_target_bitmap(), plain->GetBitmap());

    // The trimmed sprite shrinks to its opaque rectangle, and the rectangle's origin becomes the
    // offset; its (2, 1) is source pixel (7, 8), so {7, 8, 200, 255}.
    std::unique_ptr<BitmapWrapper> sprite = eim->GetBitmapFromActiveFile("Sprite");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetWidth(), 3);
    EXPECT_EQ(sprite->GetHeight(), 2);
    EXPECT_EQ(sprite->GetOffsetX(), 5);
    EXPECT_EQ(sprite->GetOffsetY(), 7);
    EXPECT_EQ(PixelOf(*sprite, 0, 0), (Rgba{5, 7, 200, 255}));
    EXPECT_EQ(PixelOf(*sprite, 2, 1), (Rgba{7, 8, 200, 255}));

    // The palette keeps kPalette's shape (2 sets of 3), and al_unmap_rgba recovers each colour
    // with its alpha.
    std::unique_ptr<ColorMatrix> palette = eim->GetColorMatrixFromActiveFile("Pal");
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->setCount, 2);
    EXPECT_EQ(palette->colorsPerSet, 3);
    unsigned char r, g, b, a;
    al_unmap_rgba(palette->sets[0][2], &r, &g, &b, &a);
    EXPECT_EQ((Rgba{r, g, b, a}), (Rgba{0, 0, 255, 128}));
    al_unmap_rgba(palette->sets[1][1], &r, &g, &b, &a);
    EXPECT_EQ((Rgba{r, g, b, a}), (Rgba{5, 6, 7, 8}));

    // The record-offset form finds the same image.
    std::unique_ptr<BitmapWrapper> byOffset = eim->GetBitmapFromActiveFile(eim->GetEntries()[1].offset);
    ASSERT_NE(byOffset, nullptr);
    EXPECT_EQ(byOffset->GetOffsetX(), 5);

    // Swallows whatever CloseFile prints so it stays out of the test log.
    testsupport::OutputCapture quiet;
    eim->CloseFile();
    EXPECT_FALSE(eim->IsFileOpen());
    // Closing clears the index as well as the open flag.
    EXPECT_EQ(eim->GetEntryCount(), 0u);
}

// Compressed and Plain each run ReadsIndexImagesOffsetsAndPalettes.
INSTANTIATE_TEST_SUITE_P(Forms, BothForms, ::testing::Values(sif::Form::Compressed, sif::Form::Plain));

TEST_F(ExternalImageManagerTest, LookupsReportWhatIsMissing) {
    {
        testsupport::OutputCapture capture;
        // With no archive open, only the bitmap lookup writes its warning; the palette lookup
        // returns null without a line.
        EXPECT_EQ(eim->GetBitmapFromActiveFile("Plain"), nullptr);
        EXPECT_EQ(eim->GetColorMatrixFromActiveFile("Pal"), nullptr);  // silent
        EXPECT_EQ(capture.Stderr(), "ExternalImageManager::GetBitmapFromActiveFile - Warning, no file is open\n");
    }
    Open(sif::Form::Compressed, WriteArchive("Standard.sif", StandardArchive().Build(sif::Form::Compressed)));
    testsupport::OutputCapture capture;
    // Once an archive is open, a missing name warns for both lookups, and both lines carry the
    // GetBitmapFromActiveFile prefix. A missing offset warns with the "(L)" suffix and the number.
    EXPECT_EQ(eim->GetBitmapFromActiveFile("Nope"), nullptr);
    EXPECT_EQ(eim->GetColorMatrixFromActiveFile("Nope"), nullptr);
    EXPECT_EQ(eim->GetBitmapFromActiveFile(uint32_t{12345}), nullptr);
    EXPECT_EQ(capture.Stderr(),
              "ExternalImageManager::GetBitmapFromActiveFile - Warning, Nope not found\n"
              "ExternalImageManager::GetBitmapFromActiveFile - Warning, Nope not found\n"
              "ExternalImageManager::GetBitmapFromActiveFile(L) - Warning, 12345 not found\n");
}

TEST_F(ExternalImageManagerTest, FirstOfTwoEqualNamesWinsAndLongNamesAreFound) {
    // 255 bytes is the longest name a one-byte length allows, and the hand-built index at "name
    // past the end" stores a name's length in one byte.
    const std::string longName(255, 'n');
    sif::ArchiveWriter writer;
    writer.AddImage("Twin", sif::Image(1, 1, {1, 1, 1, 255}), false);
    writer.AddImage("Twin", sif::Image(2, 2, {2, 2, 2, 255}), false);
    writer.AddImage(longName, sif::Image(4, 1, {4, 4, 4, 255}), false);
    Open(sif::Form::Plain, WriteArchive("Names.sif", writer.Build(sif::Form::Plain)));
    // The two "Twin" records are 1 by 1 and 2 by 2, so width 1 shows that the first one in the
    // index is returned.
    std::unique_ptr<BitmapWrapper> twin = eim->GetBitmapFromActiveFile("Twin");
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->GetWidth(), 1);
    std::unique_ptr<BitmapWrapper> longOne = eim->GetBitmapFromActiveFile(longName);
    ASSERT_NE(longOne, nullptr);
    EXPECT_EQ(longOne->GetWidth(), 4);
}

TEST_F(ExternalImageManagerTest, TrimmedFlagOtherThanOneReadsNoRectangle) {
    // W = 2, H = 1, flag 2, then the two pixels straight away.
    std::vector<uint8_t> record;
    // A record is width, height (both U32), a flag byte, a trim rectangle only when the flag is 1,
    // and then RGBA bytes.
    sif::PutU32(record, 2);
    sif::PutU32(record, 1);
    record.push_back(2);
    record.insert(record.end(), {11, 12, 13, 255, 21, 22, 23, 255});
    sif::ArchiveWriter writer;
    writer.AddRecord("Flag2", record);
    Open(sif::Form::Plain, WriteArchive("Flag.sif", writer.Build(sif::Form::Plain)));
    // Flag 2 is read as untrimmed: zero offsets, and the second pixel comes straight after the
    // flag.
    std::unique_ptr<BitmapWrapper> image = eim->GetBitmapFromActiveFile("Flag2");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 2);
    EXPECT_EQ(image->GetOffsetX(), 0);
    EXPECT_EQ(PixelOf(*image, 1, 0), (Rgba{21, 22, 23, 255}));
}

TEST_F(ExternalImageManagerTest, CompressedArchiveIsInflatedOnceAndTheCopyReused) {
    // Uses the compressed form, so the first open inflates the archive into the "Decompress"
    // folder.
    const std::string path = WriteArchive("Once.sif", StandardArchive().Build(sif::Form::Compressed));
    Open(sif::Form::Compressed, path);
    ASSERT_TRUE(eim->IsFileOpen());
    ASSERT_TRUE(fs::exists(CopyOf("Once.sif")));
    // The copy's size equals the writer's body laid out for the compressed header size.
    EXPECT_EQ(fs::file_size(CopyOf("Once.sif")), StandardArchive().Body(sif::kCompressedHeaderSize).size());
    eim->CloseFile();
    // With the archive gone, only the copy can serve the second open.
    fs::remove(path);
    // Silent success with the archive deleted proves the copy was read.
    EXPECT_EQ(Open(sif::Form::Compressed, path), "");
    ASSERT_TRUE(eim->IsFileOpen());
    EXPECT_NE(eim->GetBitmapFromActiveFile("Sprite"), nullptr);
}

// A bare name relative to the current folder must still give a copy named after the whole name.
TEST_F(ExternalImageManagerTest, PathWithoutSeparatorNamesTheCopyWhole) {
    WriteArchive("Bare.sif", StandardArchive().Build(sif::Form::Compressed));
    const fs::path previous = fs::current_path();
    // The current folder is switched to "Data" so "Bare.sif" resolves, and it is restored straight
    // after the open so the checks and later tests see the original folder.
    fs::current_path(dir.path() / "Data");
    Open(sif::Form::Compressed, "Bare.sif");
    fs::current_path(previous);
    EXPECT_TRUE(eim->IsFileOpen());
    EXPECT_TRUE(fs::exists(CopyOf("Bare.sif")));
}

TEST_F(ExternalImageManagerTest, OpeningReplacesTheOpenArchiveAndMissingFilesLeaveNoneOpen) {
    sif::ArchiveWriter other;
    other.AddImage("Only", sif::Image(1, 1, {9, 9, 9, 255}), false);
    Open(sif::Form::Compressed, WriteArchive("A.sif", StandardArchive().Build(sif::Form::Compressed)));
    // Opening B while A is open replaces it: B's single entry is all that remains.
    Open(sif::Form::Plain, WriteArchive("B.sif", other.Build(sif::Form::Plain)));
    ASSERT_TRUE(eim->IsFileOpen());
    EXPECT_EQ(eim->GetEntryCount(), 1u);

    for (sif::Form form : {sif::Form::Compressed, sif::Form::Plain}) {
        // A missing file, in either form, gives no line, leaves nothing open (even after B was
        // open) and makes no copy.
        EXPECT_EQ(Open(form, (dir.path() / "Missing.sif").string()), "");
        EXPECT_FALSE(eim->IsFileOpen());
        EXPECT_EQ(eim->GetEntryCount(), 0u);
    }
    EXPECT_FALSE(fs::exists(CopyOf("Missing.sif")));
    testsupport::OutputCapture quiet;
    // CloseFile must also cope with no archive open; the count stays 0.
    eim->CloseFile();  // closing with nothing open is harmless
    EXPECT_EQ(eim->GetEntryCount(), 0u);
}

// A plain archive must open for writing as well: a folder does not and
// leaves nothing open without a word, the null device does and holds no
// index, and a pipe is refused without waiting, as a missing file.
TEST_F(ExternalImageManagerTest, APlainArchiveThatIsNoFileOpensAsTheLoaderHasIt) {
    // Three paths that exist but are not regular files: a folder, a link to the null device, and a
    // FIFO.
    const fs::path folder = dir.path() / "Folder.sif";
    const fs::path null = dir.path() / "Off.sif";
    const fs::path pipe = dir.path() / "Pipe.sif";
    fs::create_directory(folder);
    fs::create_symlink("/dev/null", null);
    // A FIFO with no writer is the case where a blocking open would hang, so it checks that the
    // open is refused without waiting.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Each case pairs the path with the exact stderr text expected. Only the null device, which
    // reads as empty, reports a damaged header.
    const struct {
        fs::path path;
        std::string lines;
    } cases[] = {
        {folder, ""},
        {null, "ExternalImageManager::OpenFileUncompressed:  Failed, " + null.string() +
                   " is damaged (header past the end)\n"},
        {pipe, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Each open runs under a 20-second guard labelled with its path, so a hang is reported by
        // name.
        const testsupport::HangGuard guard(20.0, "opening " + c.path.string());
        EXPECT_EQ(Open(sif::Form::Plain, c.path.string()), c.lines);
        EXPECT_FALSE(eim->IsFileOpen());
    }
}

// Each open reads into the memory the archive closed before it held: a
// smaller archive after a larger one must show its own records only.
TEST_F(ExternalImageManagerTest, ArchiveOpenedAfterALargerOneReadsOnlyItsOwnRecords) {
    // Twenty 12 by 12 fillers push the large archive's records well past the end of the small one.
    sif::ArchiveWriter large = StandardArchive();
    for (int i = 0; i < 20; ++i) large.AddImage("Filler" + std::to_string(i), Pattern(12, 12), false);
    sif::ArchiveWriter small;
    small.AddImage("Only", Pattern(2, 1), false);
    for (sif::Form form : {sif::Form::Compressed, sif::Form::Plain}) {
        // Different file names per form, so compressed copies and plain archives never share a
        // name in the same run.
        const char* suffix = form == sif::Form::Compressed ? ".sif" : "Plain.sif";
        SCOPED_TRACE(suffix);
        const std::string largePath = WriteArchive(std::string("Large") + suffix, large.Build(form));
        const std::string smallPath = WriteArchive(std::string("Small") + suffix, small.Build(form));
        // The compressed form's first opens write the copies, so the opens
        // below read them.
        Open(form, largePath);
        Open(form, smallPath);

        Open(form, largePath);
        ASSERT_TRUE(eim->IsFileOpen());
        // The last entry's offset lies beyond the small archive's size, so after the small open it
        // must not resolve.
        const uint32_t farOffset = eim->GetEntries().back().offset;
        EXPECT_NE(eim->GetBitmapFromActiveFile("Filler19"), nullptr);

        EXPECT_EQ(Open(form, smallPath), "");
        ASSERT_TRUE(eim->IsFileOpen());
        ASSERT_EQ(eim->GetEntryCount(), 1u);
        std::unique_ptr<BitmapWrapper> only = eim->GetBitmapFromActiveFile("Only");
        ASSERT_NE(only, nullptr);
        // Pattern(2, 1) at (1, 0) gives {10 + 20, 5 + 0, 1 + 0, 255} = {30, 5, 1, 255}.
        EXPECT_EQ(PixelOf(*only, 1, 0), (Rgba{30, 5, 1, 255}));
        testsupport::OutputCapture quiet;
        // Names and offsets from the large archive must miss once the small one is open.
        EXPECT_EQ(eim->GetBitmapFromActiveFile("Filler19"), nullptr);
        EXPECT_EQ(eim->GetBitmapFromActiveFile(farOffset), nullptr);
    }
}

// Drawing held for the target when an image is decoded is drawn there, and
// the image, left as the target, shows only its own pixels.
TEST_F(ExternalImageManagerTest, DrawingHeldBeforeADecodeLandsOnTheTargetItWasHeldFor) {
    Open(sif::Form::Plain, WriteArchive("Held.sif", StandardArchive().Build(sif::Form::Plain)));
    // A transparent 4 by 4 canvas and a 1 by 1 green dot; the canvas is the target before drawing
    // is held.
    auto canvas = BitmapWrapper::Create(4, 4, &g().openGLMode);
    canvas->ClearToTransparent();
    auto dot = BitmapWrapper::Create(1, 1, &g().openGLMode);
    dot->Fill(0, 255, 0, 255);
    std::unique_ptr<BitmapWrapper> plain;
    canvas->SetAsTarget();
    {
        // The dot is drawn at (2, 1) while drawing is held, and the decode happens inside the same
        // scope, so the held drawing must still land on the canvas and not on the decoded image.
        HeldDrawing held;
        dot->Draw(2, 1, 0);
        plain = eim->GetBitmapFromActiveFile("Plain");
    }
    ASSERT_NE(plain, nullptr);
    // After the scope, the decoded image is still the target.
    EXPECT_EQ(al_get_target_bitmap(), plain->GetBitmap());
    EXPECT_EQ(PixelOf(*canvas, 2, 1), (Rgba{0, 255, 0, 255}));
    // The canvas's neighbouring pixel stays transparent, so nothing from the decode was drawn onto
    // the canvas.
    EXPECT_EQ(PixelOf(*canvas, 1, 1), (Rgba{0, 0, 0, 0}));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelOf(*plain, x, y), (Rgba{10 + x * 20, 5 + y * 30, x + y, 255})) << x << "," << y;
}

// An image too large for an atlas page is made on its own and not cleared
// first: its record's pixels, transparent ones included, are all it shows.
TEST_F(ExternalImageManagerTest, ImageOfItsOwnShowsEveryPixelOfItsRecord) {
    // Half of ImageAtlas::kLargestPageSide is the width the test expects to be made as a bitmap of
    // its own, as IsOnPage false checks.
    const int width = ImageAtlas::kLargestPageSide / 2;
    sif::Image image(static_cast<uint32_t>(width), 3);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < static_cast<uint32_t>(width); ++x)
            if ((x + y) % 3 != 0) {
                image.Set(x, y, sif::Colour{static_cast<uint8_t>(x), static_cast<uint8_t>(y * 70), 40, 255});
            }
    sif::ArchiveWriter writer;
    writer.AddImage("Wide", image, false);
    Open(sif::Form::Plain, WriteArchive("Wide.sif", writer.Build(sif::Form::Plain)));
    std::unique_ptr<BitmapWrapper> wide = eim->GetBitmapFromActiveFile("Wide");
    ASSERT_NE(wide, nullptr);
    ASSERT_EQ(wide->GetWidth(), width);
    EXPECT_FALSE(wide->IsOnPage());
    // The bitmap is locked read-only once for all its pixels and unlocked before the count is
    // checked.
    ASSERT_NE(wide->Lock(ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY), nullptr);
    // Mismatches are counted rather than checked one by one, so a failure gives one line instead
    // of thousands.
    int wrong = 0;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < width; ++x) {
            // x % 256 matches the uint8_t cast at the Set call; y * 70 is at most 140.
            const Rgba expected = (x + y) % 3 != 0 ? Rgba{x % 256, y * 70, 40, 255} : Rgba{0, 0, 0, 0};
            if (PixelOf(*wide, x, y) != expected) ++wrong;
        }
    wide->Unlock();
    EXPECT_EQ(wrong, 0);
}

TEST_F(ExternalImageManagerTest, CopyThatCannotBeCreatedEndsTheOpen) {
    // The "Decompress" path now names a folder that does not exist, so the copy cannot be created.
    g().pathManager->SetPath("Decompress", (dir.path() / "NoSuchFolder").string() + "/");
    const std::string path = WriteArchive("Std.sif", StandardArchive().Build(sif::Form::Compressed));
    const std::string copy = (dir.path() / "NoSuchFolder" / "Std.sif").string();
    // Unlike the cases where the copy would replace an archive, this open does not fall back to
    // reading in memory: it fails with one line and leaves nothing open.
    EXPECT_EQ(Open(sif::Form::Compressed, path), "ExternalImageManager::OpenFile:  Failed, could not create " + copy + "\n");
    EXPECT_FALSE(eim->IsFileOpen());
}

// Whatever stands at the copy's name in the "Decompress" folder is never
// read as a copy, written through nor waited on: the new copy takes over the
// name only, and a folder there ends the open with one line.
TEST_F(ExternalImageManagerTest, TheCopyTakesOnlyTheNameOfWhatStoodThere) {
    const std::string path = WriteArchive("Std.sif", StandardArchive().Build(sif::Form::Compressed));
    // Each occupant in testsupport::kPathOccupants is placed at the copy's name, and "other" is
    // the file a link or second name would reach.
    const fs::path copy = CopyOf("Std.sif");
    const fs::path other = dir.path() / "elsewhere" / "other.bin";
    fs::create_directories(other.parent_path());
    // The size a correct copy of the standard archive has, checked after each open.
    const uintmax_t copySize = StandardArchive().Body(sif::kCompressedHeaderSize).size();
    for (const testsupport::PathOccupant occupant : testsupport::kPathOccupants) {
        SCOPED_TRACE(testsupport::NameOf(occupant));
        testsupport::PlaceAt(occupant, copy, other);
        const testsupport::HangGuard guard(20.0, std::string("an archive opened over ") + testsupport::NameOf(occupant));
        if (occupant == testsupport::PathOccupant::Folder) {
            EXPECT_EQ(Open(sif::Form::Compressed, path),
                      "ExternalImageManager::OpenFile:  Failed, could not create " + copy.string() + "\n");
            EXPECT_FALSE(eim->IsFileOpen());
            EXPECT_EQ(eim->GetEntryCount(), 0u);
        } else {
            // A second name of another file is a regular file, read as a copy
            // that does not match.
            const std::string stale = "ExternalImageManager::OpenFile:  " + copy.string() + " does not match " + path +
                                      ", inflating it again\n";
            // Only a hard link is expected to produce the "does not match" line; every other
            // occupant except a folder is replaced without a word.
            EXPECT_EQ(Open(sif::Form::Compressed, path), occupant == testsupport::PathOccupant::HardLink ? stale : "");
            ASSERT_TRUE(eim->IsFileOpen());
            EXPECT_EQ(eim->GetEntryCount(), 3u);
            EXPECT_NE(eim->GetBitmapFromActiveFile("Sprite"), nullptr);
            // symlink_status looks at the name itself, so this checks that the copy replaced a
            // link and did not write through it.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(copy)));
            EXPECT_EQ(fs::file_size(copy), copySize);
            eim->CloseFile();
            // The copy made serves the next open without a word.
            EXPECT_EQ(Open(sif::Form::Compressed, path), "");
            EXPECT_EQ(eim->GetEntryCount(), 3u);
        }
        eim->CloseFile();
        // Whatever the occupant reached must be unchanged, and no ".part" file may remain in the
        // "Decompress" folder.
        testsupport::ExpectUntouched(occupant, copy, other);
        EXPECT_EQ(testsupport::PartFilesIn(DecompressDir()), std::vector<std::string>{});
        // remove_all also clears a folder left at the copy's name, ready for the next occupant.
        fs::remove_all(copy);
    }
}

// A copy is never written over the archive it is made from, however the
// "Decompress" folder reaches it (the archives' own folder, by its path, spelt
// otherwise or through a link; a link or a second name of the archive at the
// copy's name), nor over another archive of that name. Each open says so in
// one line and serves the archive from memory; the archives keep every byte.
TEST_F(ExternalImageManagerTest, ACopyIsNeverWrittenOverAnArchive) {
    const fs::path data = dir.path() / "Data";
    const fs::path archive = data / "Std.sif";
    fs::create_directories(data);
    // Both archive images are built once and rewritten before each case, so their bytes can be
    // compared afterwards.
    const std::vector<uint8_t> archiveBytes = StandardArchive().Build(sif::Form::Compressed);
    sif::ArchiveWriter another;
    another.AddImage("Only", Pattern(2, 2), false);
    const std::vector<uint8_t> anotherBytes = another.Build(sif::Form::Compressed);
    // The %s is filled with the copy's path by snprintf below; the archive's own path is fixed
    // here.
    const std::string ownArchive = "ExternalImageManager::OpenFile:  The copy %s would replace its own archive " +
                                   archive.string() + ": not written, the archive is read in memory\n";
    const std::string anotherArchive = "ExternalImageManager::OpenFile:  The copy of " + archive.string() +
                                       " would replace %s, another archive: not written, the archive is read in memory\n";
    struct Case {
        const char* label;
        fs::path decompress;                  // the "Decompress" folder
        std::function<void()> place;          // puts what stands at the copy's name
        // Refers to one of the two strings above, which outlive the cases array.
        const std::string& line;              // %s: the copy's path
        const std::vector<uint8_t>* occupant; // the bytes of another archive at the copy's name
    };
    const Case cases[] = {
        {"the archives' own folder", data, [] {}, ownArchive, nullptr},
        {"the archives' folder spelt otherwise", dir.path() / "Decompress" / ".." / "Data", [] {}, ownArchive, nullptr},
        {"the archives' folder through a link", dir.path() / "DataLink",
         [&] { fs::create_directory_symlink(data, dir.path() / "DataLink"); }, ownArchive, nullptr},
        {"a second name of the archive", DecompressDir(),
         [&] { fs::create_hard_link(archive, CopyOf("Std.sif")); }, ownArchive, nullptr},
        {"a link to the archive", DecompressDir(), [&] { fs::create_symlink(archive, CopyOf("Std.sif")); },
         ownArchive, nullptr},
        {"another archive of that name", DecompressDir(),
         [&] { ASSERT_TRUE(sif::WriteFile(CopyOf("Std.sif").string(), anotherBytes)); }, anotherArchive,
         &anotherBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The archive is rewritten each case so an earlier case cannot hide a change to it.
        ASSERT_TRUE(sif::WriteFile(archive.string(), archiveBytes));
        // The occupant is placed before the path is set, so the open finds it already there.
        c.place();
        g().pathManager->SetPath("Decompress", c.decompress.string() + "/");
        const std::string copy = (c.decompress / "Std.sif").string();
        char line[1024];
        // Builds the single line this case expects, naming the copy's path under this case's
        // "Decompress" folder.
        std::snprintf(line, sizeof line, c.line.c_str(), copy.c_str());
        // The second start finds what the first one left.
        for (int start = 0; start < 2; ++start) {
            // Both starts must print the same line and decode the sprite from memory, including
            // (2, 1) = {7, 8, 200, 255}.
            EXPECT_EQ(Open(sif::Form::Compressed, archive.string()), line);
            ASSERT_TRUE(eim->IsFileOpen());
            EXPECT_EQ(eim->GetEntryCount(), 3u);
            std::unique_ptr<BitmapWrapper> sprite = eim->GetBitmapFromActiveFile("Sprite");
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(PixelOf(*sprite, 2, 1), (Rgba{7, 8, 200, 255}));
            eim->CloseFile();
            // The archive keeps every byte after each start.
            EXPECT_EQ(ReadBytes(archive.string()), archiveBytes);
            if (c.occupant != nullptr) {
                // Another archive standing at the copy's name also keeps every byte.
                EXPECT_EQ(ReadBytes(copy), *c.occupant);
            }
        }
        // No ".part" file may remain beside the archive or in the "Decompress" folder.
        EXPECT_EQ(testsupport::PartFilesIn(data), std::vector<std::string>{});
        EXPECT_EQ(testsupport::PartFilesIn(DecompressDir()), std::vector<std::string>{});
        // std::filesystem::remove returns false for a missing path, so these clean-ups suit every
        // case.
        fs::remove(dir.path() / "DataLink");
        fs::remove(CopyOf("Std.sif"));
    }
}

// An archive's name may take all 255 bytes a file name has: its copy is
// still written, and serves the next open.
TEST_F(ExternalImageManagerTest, ALongArchiveNameStillGetsItsCopy) {
    // Total name lengths, with the last one at the 255-byte limit.
    for (const size_t length : {size_t{233}, size_t{239}, size_t{255}}) {
        SCOPED_TRACE(length);
        // Four bytes go to ".sif", so the name has exactly `length` bytes.
        const std::string name = std::string(length - 4, 'a') + ".sif";
        const std::string path = WriteArchive(name, StandardArchive().Build(sif::Form::Compressed));
        EXPECT_EQ(Open(sif::Form::Compressed, path), "");
        ASSERT_TRUE(eim->IsFileOpen());
        EXPECT_EQ(fs::file_size(CopyOf(name)), StandardArchive().Body(sif::kCompressedHeaderSize).size());
        eim->CloseFile();
        // Deleting the archive makes the second open depend on the copy alone.
        fs::remove(path);
        EXPECT_EQ(Open(sif::Form::Compressed, path), "");
        EXPECT_EQ(eim->GetEntryCount(), 3u);
        EXPECT_EQ(testsupport::PartFilesIn(DecompressDir()), std::vector<std::string>{});
    }
}

// A zlib stream of the bytes followed by `zeros` zero bytes, made a piece at
// a time so that the test never holds the zeros.
std::vector<uint8_t> DeflateWithZeros(const std::vector<uint8_t>& bytes, uint64_t zeros) {
    // The stream starts zeroed, as zlib expects before deflateInit2.
    z_stream stream{};
    // Run-length matching packs zeros as tightly as deflate can, and fast.
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 8, Z_RLE), Z_OK);
    std::vector<uint8_t> out;
    // Output is drained 1 MiB at a time, and zeros are fed from one reusable 1 MiB block.
    std::vector<uint8_t> buffer(1 << 20);
    const std::vector<uint8_t> zeroPiece(1 << 20, 0);
    // Keeps calling deflate while it fills the whole buffer; a partly filled buffer means all
    // output for this input has been taken.
    auto feed = [&](const uint8_t* data, size_t size, int flush) {
        stream.next_in = const_cast<Bytef*>(data);
        stream.avail_in = static_cast<uInt>(size);
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            deflate(&stream, flush);
            out.insert(out.end(), buffer.data(), buffer.data() + (buffer.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    // The real body comes first, then the zeros in pieces of at most 1 MiB.
    feed(bytes.data(), bytes.size(), Z_NO_FLUSH);
    for (uint64_t left = zeros; left > 0;) {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(left, zeroPiece.size()));
        feed(zeroPiece.data(), piece, Z_NO_FLUSH);
        left -= piece;
    }
    // Finishing with no input writes the end of the stream and its trailer.
    feed(nullptr, 0, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

// A real archive followed by zeros up to a byte past the maximum, packed
// small: refused as damaged once the inflation passes the maximum, with no
// copy (nor a part of one) left on disk.
TEST_F(ExternalImageManagerTest, ArchiveThatInflatesPastTheMaximumIsRefused) {
    const std::vector<uint8_t> body = StandardArchive().Body(sif::kCompressedHeaderSize);
    // body.size() + zeros = kMaxInflatedSize + 1, one byte past the maximum.
    const uint64_t zeros = ExternalImageManager::kMaxInflatedSize + 1 - body.size();
    const std::string path = WriteArchive("Bomb.sif", DeflateWithZeros(body, zeros));
    // The packed file is under 1 MiB, although it inflates past the maximum.
    ASSERT_LT(fs::file_size(path), 1u << 20);
    EXPECT_EQ(Open(sif::Form::Compressed, path),
              "ExternalImageManager::OpenFile:  Failed, " + path + " is damaged (inflates to more than 268435456 bytes)\n");
    EXPECT_FALSE(eim->IsFileOpen());
    // The folder must be empty: neither the copy nor a partial one may be left.
    EXPECT_TRUE(fs::is_empty(DecompressDir()));
}

// A copy larger than any archive may inflate to was not made by the engine:
// it is never read. Whose archive is gone is refused at once with one line;
// whose archive is there is made again from it.
TEST_F(ExternalImageManagerTest, CopyLargerThanAnArchiveMayInflateToIsNeverRead) {
    const std::string path = WriteArchive("Std.sif", StandardArchive().Build(sif::Form::Compressed));
    const std::string copy = CopyOf("Std.sif").string();
    // One byte past the maximum, and 3 << 30 (3 GiB).
    for (const uint64_t size : {ExternalImageManager::kMaxInflatedSize + 1, uint64_t{3} << 30}) {
        for (const bool archiveThere : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (archiveThere ? " with its archive" : " without its archive"));
            // The copy is removed before each case, so the first open always makes a fresh copy
            // that is then grown.
            fs::remove(CopyOf("Std.sif"));
            ASSERT_EQ(Open(sif::Form::Compressed, path), "");
            // The grown copy is far larger than any archive can inflate to.
            fs::resize_file(copy, size);
            const std::string archive = dir.path() / "Gone.sif";
            // Without its archive, only the oversized copy could serve the open.
            if (!archiveThere) fs::rename(path, archive);

            // The open must finish within 2 seconds and with under 64 MiB of peak memory, so the
            // oversized copy cannot have been read.
            const testsupport::PeakMemoryMeter memory;
            const auto start = std::chrono::steady_clock::now();
            const std::string lines = Open(sif::Form::Compressed, path);
            EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
            EXPECT_LT(memory.Kilobytes(), 64 * 1024);
            if (archiveThere) {
                EXPECT_EQ(lines, "ExternalImageManager::OpenFile:  " + copy + " does not match " + path +
                                     ", inflating it again\n");
                EXPECT_EQ(eim->GetEntryCount(), 3u);
            } else {
                EXPECT_EQ(lines, "ExternalImageManager::OpenFile:  Failed, " + copy +
                                     " is damaged (larger than 268435456 bytes)\n");
                EXPECT_FALSE(eim->IsFileOpen());
                // The archive is moved back for the next size.
                fs::rename(archive, path);
            }
        }
    }
}

// A copy in the "Decompress" folder that does not match its archive is made
// again, with one line; the open then serves the archive as it is now.
TEST_F(ExternalImageManagerTest, CopyThatDoesNotMatchItsArchiveIsMadeAgain) {
    sif::ArchiveWriter changed = StandardArchive();
    // The changed archive has a fourth entry, so its open must find 4 entries.
    changed.AddImage("Added", Pattern(2, 2), false);
    struct Case {
        const char* label;
        std::function<void(const std::string& archive, const fs::path& copy)> damage;
        size_t entries;  // what the open finds afterwards
    };
    const Case cases[] = {
        {"cut short (an interrupted start)",
         [](const std::string&, const fs::path& copy) { fs::resize_file(copy, fs::file_size(copy) - 7); }, 3},
        {"cut inside its header",
         [](const std::string&, const fs::path& copy) { fs::resize_file(copy, 9); }, 3},
        {"without a stamp (the plain inflated body)",
         [](const std::string&, const fs::path& copy) {
             // The plain inflated body without a stamp is read as a copy that does not match.
             ASSERT_TRUE(sif::WriteFile(copy.string(), StandardArchive().Body(sif::kCompressedHeaderSize)));
         },
         3},
        {"the archive changed since",
         [&changed](const std::string& archive, const fs::path&) {
             // The copy stays as it was, but the archive it came from is rewritten with the extra
             // entry.
             ASSERT_TRUE(sif::WriteFile(archive, changed.Build(sif::Form::Compressed)));
         },
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = WriteArchive("Std.sif", StandardArchive().Build(sif::Form::Compressed));
        fs::remove(CopyOf("Std.sif"));
        // Each case starts from a fresh copy made by a silent open.
        ASSERT_EQ(Open(sif::Form::Compressed, path), "");
        const uintmax_t madeSize = fs::file_size(CopyOf("Std.sif"));
        c.damage(path, CopyOf("Std.sif"));

        // Every case expects the same single line, and then the copy is inflated again from the
        // archive as it is now.
        EXPECT_EQ(Open(sif::Form::Compressed, path), "ExternalImageManager::OpenFile:  " +
                                                         CopyOf("Std.sif").string() + " does not match " + path +
                                                         ", inflating it again\n");
        ASSERT_TRUE(eim->IsFileOpen());
        EXPECT_EQ(eim->GetEntryCount(), c.entries);
        EXPECT_NE(eim->GetBitmapFromActiveFile("Sprite"), nullptr);
        // When the archive is unchanged, the remade copy has the same size as the first one.
        if (c.entries == 3) {
            EXPECT_EQ(fs::file_size(CopyOf("Std.sif")), madeSize);
        }
        // No ".part" file may remain after the copy is made again.
        for (const auto& entry : fs::directory_iterator(CopyOf("Std.sif").parent_path())) {
            EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
        }
        // The new copy matches: the next open reads it without a word.
        EXPECT_EQ(Open(sif::Form::Compressed, path), "");
        EXPECT_EQ(eim->GetEntryCount(), c.entries);
    }
}

// Damaged archives, each made by the writer and refused at open with its
// line; a compressed one leaves no copy behind.
struct DamagedCase {
    const char* label;
    sif::Form form;
    std::function<std::vector<uint8_t>()> make;
    const char* problem;  // the line's tail after the path
};

// Lays the standard archive out for the form's header size and damages it using the writer's
// layout offsets. For the compressed form it deflates only after the damage, so the stream stays
// valid and the damage sits in the inflated bytes.
std::vector<uint8_t> DamagedBody(sif::Form form, const std::function<void(std::vector<uint8_t>&, const sif::ArchiveWriter::Layout&)>& damage) {
    const sif::ArchiveWriter writer = StandardArchive();
    const uint32_t header = sif::HeaderSizeOf(form);
    std::vector<uint8_t> body = writer.Body(header);
    damage(body, writer.GetLayout(header));
    return form == sif::Form::Compressed ? sif::Deflate(body) : body;
}

// Every case is expected to fail at open with "Failed, <path> <problem>".
std::vector<DamagedCase> DamagedCases() {
    using Layout = sif::ArchiveWriter::Layout;
    // A fresh compressed build of the standard archive for the stream-level cases.
    const auto compressed = [] { return StandardArchive().Build(sif::Form::Compressed); };
    return {
        {"not zlib", sif::Form::Compressed, [] { return StandardArchive().Build(sif::Form::Plain); },
         "could not be inflated (zlib result -3)"},
        {"truncated stream", sif::Form::Compressed,
         [compressed] {
             std::vector<uint8_t> bytes = compressed();
             bytes.resize(bytes.size() / 2);
             return bytes;
         },
         "could not be inflated (zlib result -3)"},
        {"bad checksum", sif::Form::Compressed,
         [compressed] {
             std::vector<uint8_t> bytes = compressed();
             // Flips bits in the last byte, which is part of the zlib stream's Adler-32 trailer.
             bytes.back() ^= 0x5A;
             return bytes;
         },
         "could not be inflated (zlib result -3)"},
        {"count past the end", sif::Form::Plain,
         [] { return DamagedBody(sif::Form::Plain, [](auto& b, const Layout& l) { sif::PatchU32(b, l.countOffset, 0x7FFFFFFF); }); },
         "is damaged (entry count past the end)"},
        {"count past the end, compressed", sif::Form::Compressed,
         [] { return DamagedBody(sif::Form::Compressed, [](auto& b, const Layout& l) { sif::PatchU32(b, l.countOffset, 0xFFFFFFFF); }); },
         "is damaged (entry count past the end)"},
        {"name past the end", sif::Form::Plain,
         [] {
             // One entry whose 200-byte name has only 10 bytes left.
             std::vector<uint8_t> bytes(sif::kPlainHeaderSize, 0);
             sif::PutU32(bytes, 1);
             bytes.push_back(200);
             bytes.insert(bytes.end(), 10, 'x');
             return bytes;
         },
         "is damaged (entry name past the end)"},
        {"offset past the end", sif::Form::Plain,
         [] {
             return DamagedBody(sif::Form::Plain, [](auto& b, const Layout& l) {
                 // An index entry is a length byte, the name, and a U32 record offset, so Sprite's
                 // offset field starts 1 + 6 bytes into entry 1.
                 const size_t offsetAt = l.entryOffsets[1] + 1 + std::string("Sprite").size();
                 // Points the record at the last 4 bytes of the body.
                 sif::PatchU32(b, offsetAt, static_cast<uint32_t>(b.size()) - 4);
             });
         },
         "is damaged (record offset past the end)"},
        {"header of the compressed form in a plain file", sif::Form::Plain,
         [] { return StandardArchive().Body(sif::kCompressedHeaderSize); }, "is damaged (entry count past the end)"},
        {"header of the plain form in a compressed file", sif::Form::Compressed,
         [] { return sif::Deflate(StandardArchive().Body(sif::kPlainHeaderSize)); }, "is damaged (entry count past the end)"},
        {"shorter than a header", sif::Form::Plain, [] { return std::vector<uint8_t>(10, 0); },
         "is damaged (header past the end)"},
        {"empty compressed file", sif::Form::Compressed, [] { return std::vector<uint8_t>{}; },
         "could not be inflated (zlib result -3)"},
    };
}

TEST_F(ExternalImageManagerTest, DamagedArchivesAreRefusedAtOpen) {
    // Runs every case from DamagedCases.
    for (const DamagedCase& c : DamagedCases()) {
        SCOPED_TRACE(c.label);
        // An archive left open before must not survive a refused open either.
        Open(sif::Form::Plain, WriteArchive("Good.sif", StandardArchive().Build(sif::Form::Plain)));
        ASSERT_TRUE(eim->IsFileOpen());
        const std::string path = WriteArchive("Damaged.sif", c.make());
        // Any stale copy is removed so the check at the end sees only what this open made.
        fs::remove(CopyOf("Damaged.sif"));
        const std::string operation = c.form == sif::Form::Compressed ? "OpenFile" : "OpenFileUncompressed";
        EXPECT_EQ(Open(c.form, path),
                  "ExternalImageManager::" + operation + ":  Failed, " + path + " " + c.problem + "\n");
        EXPECT_FALSE(eim->IsFileOpen());
        EXPECT_EQ(eim->GetEntryCount(), 0u);
        // Only failures to inflate check that no copy was left.
        if (std::string(c.problem).find("inflated") != std::string::npos) {
            EXPECT_FALSE(fs::exists(CopyOf("Damaged.sif")));
        }
    }
}

// Records that do not fit the bytes are refused when they are decoded; the
// archive stays open and its sound records still decode.
TEST_F(ExternalImageManagerTest, DamagedRecordsAreRefusedAtDecode) {
    std::vector<uint8_t> hugeImage;
    // A 60000 by 60000 untrimmed image with only 16 pixel bytes after it.
    sif::PutU32(hugeImage, 60000);
    sif::PutU32(hugeImage, 60000);
    hugeImage.push_back(0);
    hugeImage.insert(hugeImage.end(), 16, 7);
    std::vector<uint8_t> trimmedPastEnd;
    sif::PutU32(trimmedPastEnd, 4);
    sif::PutU32(trimmedPastEnd, 4);
    // Flag 1 promises a trim rectangle, but only its first U32 follows.
    trimmedPastEnd.push_back(1);
    sif::PutU32(trimmedPastEnd, 0);  // the rectangle stops after x0
    std::vector<uint8_t> emptyImage;
    // Width 0 with height 5 is expected to be refused as an empty image.
    sif::PutU32(emptyImage, 0);
    sif::PutU32(emptyImage, 5);
    emptyImage.push_back(0);
    std::vector<uint8_t> paletteTooBig;
    // A palette header of two U32 counts: 0xFFFFFFFF sets of 0 colours each, which is expected to
    // be refused as colours past the end.
    sif::PutU32(paletteTooBig, 0xFFFFFFFF);
    sif::PutU32(paletteTooBig, 0);

    sif::ArchiveWriter writer;
    writer.AddImage("Good", sif::Image(2, 2, {1, 2, 3, 255}), false);
    writer.AddRecord("Huge", hugeImage);
    writer.AddRecord("Empty", emptyImage);
    writer.AddRecord("ManySets", paletteTooBig);
    // Placed last so the archive ends right after its x0.
    writer.AddRecord("Cut", trimmedPastEnd);  // last: nothing follows its x0
    Open(sif::Form::Compressed, WriteArchive("Records.sif", writer.Build(sif::Form::Compressed)));
    ASSERT_TRUE(eim->IsFileOpen());

    testsupport::OutputCapture capture;
    EXPECT_EQ(eim->GetBitmapFromActiveFile("Huge"), nullptr);
    EXPECT_EQ(eim->GetBitmapFromActiveFile("Cut"), nullptr);
    EXPECT_EQ(eim->GetBitmapFromActiveFile("Empty"), nullptr);
    EXPECT_EQ(eim->GetColorMatrixFromActiveFile("ManySets"), nullptr);
    // Read as a palette, an image's sizes ask for 60000 x 60000 colours.
    EXPECT_EQ(eim->GetColorMatrixFromActiveFile("Huge"), nullptr);
    // After the refusals, the archive is still open and its sound image still decodes.
    EXPECT_NE(eim->GetBitmapFromActiveFile("Good"), nullptr);
    // Each refusal gives exactly one warning line, in call order, naming the record and its
    // problem.
    EXPECT_EQ(testsupport::Lines(capture.Stderr()),
              (std::vector<std::string>{
                  "ExternalImageManager::GetBitmapFromActiveFile - Warning, Huge is damaged (pixels past the end)",
                  "ExternalImageManager::GetBitmapFromActiveFile - Warning, Cut is damaged (image size past the end)",
                  "ExternalImageManager::GetBitmapFromActiveFile - Warning, Empty is damaged (empty image)",
                  "ExternalImageManager::GetColorMatrixFromActiveFile - Warning, ManySets is damaged (colours past the end)",
                  "ExternalImageManager::GetColorMatrixFromActiveFile - Warning, Huge is damaged (colours past the end)",
              }));
}

TEST_F(ExternalImageManagerTest, PrintTimesWritesFivePhaseLines) {
    // An open, a decode and a close give every phase a measured time before printing.
    Open(sif::Form::Compressed, WriteArchive("T.sif", StandardArchive().Build(sif::Form::Compressed)));
    eim->GetBitmapFromActiveFile("Plain");
    eim->CloseFile();
    testsupport::OutputCapture capture;
    // The two calls together must put exactly five lines on standard error.
    eim->PrintTimes(stderr);
    eim->PrintTimes(nullptr);
    const std::vector<std::string> lines = testsupport::Lines(capture.Stderr());
    ASSERT_EQ(lines.size(), 5u);
    const char* labels[] = {"Read   : ", "Process: ", "Write  : ", "Search : ", "Clean  : "};
    for (size_t i = 0; i < 5; ++i) {
        // Each line must start with its 9-character label, in the order Read, Process, Write,
        // Search, Clean.
        ASSERT_EQ(lines[i].rfind(labels[i], 0), 0u) << lines[i];
        // The number after the 9-character label must parse and be non-negative.
        const double value = std::stod(lines[i].substr(9));
        EXPECT_GE(value, 0.0) << lines[i];
        EXPECT_NE(lines[i].find('.'), std::string::npos) << lines[i];  // %f
    }
}

// The inflater's results, driven through real files.
struct FileCloser {
    // Closes the stream when a FilePtr is released or reset.
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Deflates with a preset dictionary, so the stream cannot be inflated without that dictionary, and
// the test expects Z_DATA_ERROR for it.
std::vector<uint8_t> WithDictionary(const std::vector<uint8_t>& bytes) {
    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, 9), Z_OK);
    // sizeof includes the terminating NUL, so the dictionary is 11 bytes.
    const unsigned char dictionary[] = "dictionary";
    deflateSetDictionary(&stream, dictionary, sizeof dictionary);
    // deflateBound gives enough room for a single Z_FINISH call to end the stream.
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // Trims the vector to the bytes deflate actually wrote.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST(ZLibDecompressorTest, ResultsForGoodAndBadStreams) {
    testsupport::TempDir dir;
    // More than two 512 KiB buffers of output, to go round both loops.
    std::vector<uint8_t> data(1'300'000);
    // A varied byte pattern, so the stream is longer than a few bytes and its output spans several
    // buffers.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9));
    const std::vector<uint8_t> good = sif::Deflate(data);
    // The first half of a good stream, which has no proper end.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    struct Case {
        const char* label;
        std::vector<uint8_t> input;
        int result;
    };
    const Case cases[] = {
        {"good", good, Z_OK},
        {"truncated", truncated, Z_DATA_ERROR},
        {"not zlib", data, Z_DATA_ERROR},
        {"needs a dictionary", WithDictionary(data), Z_DATA_ERROR},
        {"empty", {}, Z_DATA_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The same input and output names are reused for every case.
        const fs::path in = dir.path() / "in.z", out = dir.path() / "out.bin";
        ASSERT_TRUE(sif::WriteFile(in.string(), c.input));
        FilePtr source(std::fopen(in.c_str(), "rb"));
        FilePtr destination(std::fopen(out.c_str(), "wb"));
        EXPECT_EQ(ZLibDecompressor::Inflate(source.get(), destination.get()), c.result);
        // Closing the destination flushes it before its size is checked.
        destination.reset();
        if (c.result == Z_OK) {
            EXPECT_EQ(fs::file_size(out), data.size());
        }
    }
    // A maximum: the stream's own length passes; a byte less stops it before
    // the sink gets more than the maximum.
    for (const uint64_t maximum : {static_cast<uint64_t>(data.size()), static_cast<uint64_t>(data.size() - 1)}) {
        const fs::path in = dir.path() / "in.z";
        ASSERT_TRUE(sif::WriteFile(in.string(), good));
        FilePtr source(std::fopen(in.c_str(), "rb"));
        uint64_t received = 0;
        const int result = ZLibDecompressor::Inflate(
            source.get(), [&received](const unsigned char*, size_t count) { return (received += count, true); }, maximum);
        EXPECT_EQ(result, maximum == data.size() ? Z_OK : ZLibDecompressor::kTooLarge) << maximum;
        // Even when stopped, the sink must never have received more than the maximum.
        EXPECT_LE(received, maximum);
    }
    // A destination that refuses writes is a write error.
    const fs::path in = dir.path() / "in.z";
    ASSERT_TRUE(sif::WriteFile(in.string(), good));
    FilePtr source(std::fopen(in.c_str(), "rb"));
    // A stream opened "rb" cannot be written, so the first write of output fails and the result
    // must be Z_ERRNO.
    FilePtr readOnly(std::fopen(in.c_str(), "rb"));
    EXPECT_EQ(ZLibDecompressor::Inflate(source.get(), readOnly.get()), Z_ERRNO);
}

}  // namespace
