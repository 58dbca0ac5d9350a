/*
 * Tests the script functions that fill the data library: each case runs script text through
 * RunCapturing, compares the printed lines, then inspects the library's tree, active object and
 * active stack directly. DataLibraryBindingsTest makes a fresh library, stores it as the global
 * one the functions reach, and binds both script families. OpenArchive adds an image manager over
 * a freshly written archive for the extraction calls. BuildWindowsHeading makes the
 * Images/GUI/Windows path most cases file into. AudioRegistrationTest plugs in a
 * FakeSoundRegistrar that records file requests and audio calls, while counting makers let the
 * made-object test follow ownership through destruction.
 */
#include "app/ScriptFamilies.h"
#include "resources/DataLibrary.h"
#include "resources/ExternalImageManager.h"
#include "sifwriter/SifWriter.h"
#include "support/FakeAudioLayer.h"
#include "support/ScriptTestSupport.h"

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

// An absolute system path, so the font test depends on this file being installed on the machine
// that runs it.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The sound side as the registrations see it: a recording audio layer and a
// list of the entries asked for. The entries are stand-ins: the catalogue
// only stores and hands back their addresses, it never looks inside.
class FakeSoundRegistrar : public SoundRegistrar {
public:
    // One record per AddMusic or AddEffect call; list holds "music" or "effect", so tests can tell
    // which list a registration chose and which record it handed over.
    struct Added {
        std::string list;
        std::string name;
        SoundFileRecord* record;
    };

    // The calls Init makes are cleared, so Calls() afterwards holds only what registrations asked
    // for and tests can compare it to an exact list.
    FakeSoundRegistrar() {
        audio.Init(kSilentAudioDevice, 44100);
        audio.ClearCalls();
    }

    AudioLayer* GetAudioLayer() override { return &audio; }
    AudioEntry* AddMusic(std::string_view name, SoundFileRecord* record) override {
        return Add("music", name, record);
    }
    AudioEntry* AddEffect(std::string_view name, SoundFileRecord* record) override {
        return Add("effect", name, record);
    }
    // The address of the index-th byte of tokens_, distinct for each index below 16, so an entry
    // handed back by Add tells which recorded call made it.
    AudioEntry* Token(size_t index) { return reinterpret_cast<AudioEntry*>(&tokens_[index]); }

    testsupport::FakeAudioLayer audio;
    std::vector<Added> added;

private:
    // The entry returned matches the position just appended: the first registration gets Token(0),
    // the second Token(1).
    AudioEntry* Add(const char* list, std::string_view name, SoundFileRecord* record) {
        added.push_back({list, std::string(name), record});
        return Token(added.size() - 1);
    }
    std::array<char, 16> tokens_{};
};

class DataLibraryBindingsTest : public testsupport::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The pointer Own hands back is kept twice: as the global dataLibrary the script functions
        // use, and in library for the tests' own checks.
        library = g().dataLibrary = g().Own(std::make_unique<DataLibrary>());
        testsupport::RegisterFamilies(L, {DataLibraryTreeScriptRows(), DataLibraryResourceScriptRows()});
    }

    // The image manager with a plain archive open: "Img" (4 by 3, every
    // pixel colour 1 of the palette's first set) and the palette "Pal".
    void OpenArchive() {
        // An ASSERT failing inside this void helper leaves only the helper; the calling test then
        // goes on without an archive.
        ASSERT_TRUE(testsupport::EnsureAllegro());
        images = g().imageManager = g().Own(std::make_unique<ExternalImageManager>(g().pathManager, g().openGLMode));
        sif::ArchiveWriter writer;
        writer.AddImage("Img", sif::Image(4, 3, sif::Colour{0, 255, 0, 255}), false);
        // Two sets of two colours; the palette test expects setCount 2, and the image's green is
        // entry 1 of set 0.
        writer.AddPalette("Pal", {{{255, 0, 0, 255}, {0, 255, 0, 255}}, {{1, 2, 3, 255}, {4, 5, 6, 255}}});
        const std::string path = Dir() + "Test.sif";
        // Written in the plain form, which is why it is opened with the uncompressed call next.
        ASSERT_TRUE(sif::WriteFile(path, writer.Build(sif::Form::Plain)));
        images->OpenFileUncompressed(path);
        ASSERT_TRUE(images->IsFileOpen());
    }

    void BuildWindowsHeading() {
        library->AddSection("Images");
        library->AddCatalogue("Images", "GUI");
        library->AddHeading("Images", "GUI", "Windows");
    }

    // Returns -1 for a heading that cannot be found, so a missing heading is never mistaken for an
    // empty one.
    int WindowsCount() {
        HeadingList* heading = library->GetHeading("Images", "GUI", "Windows");
        return heading == nullptr ? -1 : heading->Count();
    }

    DataLibrary* library = nullptr;
    ExternalImageManager* images = nullptr;
};

// A call with "a" repeated as often as asked.
std::string CallWith(const std::string& function, int count) {
    std::string call = function + "(";
    for (int i = 0; i < count; ++i) call += i == 0 ? "'a'" : ", 'a'";
    return call + ")";
}

struct CountCase {
    const char* function;
    std::vector<int> wrongCounts;
};

// Each row lists counts next to the ones a function accepts: DL_AddSection takes 1, so 0 and 2;
// DL_ExtractBitmap takes 2 or 5, so 0, 1, 3, 4 and 6; DL_ExtractBitmapWithPalette takes 2 or 9.
const CountCase kCountCases[] = {
    {"DL_AddSection", {0, 2}},
    {"DL_AddCatalogue", {1, 3}},
    {"DL_AddHeading", {2, 4}},
    {"DL_SetActiveObject", {3, 5}},
    {"DL_ExtractBitmap", {0, 1, 3, 4, 6}},
    {"DL_ExtractPortrait", {4, 6}},
    {"DL_RegisterFont", {4, 6}},
    {"DL_ExtractPalette", {4, 6}},
    {"DL_ExtractBitmapWithPalette", {1, 3, 5, 8, 10}},
    {"DL_RegisterTextureFile", {4, 6}},
    {"DL_RegisterSound", {4, 6}},
    {"DL_RegisterMusic", {4, 6}},
    {"DL_RegisterEnemyPrototype", {3, 5}},
    {"DL_RegisterFieldSpriteAnimation", {3, 5}},
};

// Every argument is 'a', so only the count can cause the refusal; the Windows heading staying
// empty shows none of the refused calls filed anything.
TEST_F(DataLibraryBindingsTest, EveryWrongCountPrintsTheFunctionsOwnLine) {
    BuildWindowsHeading();
    for (const CountCase& c : kCountCases) {
        for (int count : c.wrongCounts) {
            const std::string call = CallWith(c.function, count);
            EXPECT_EQ(RunCapturing(call), std::string(c.function) + ":  Failed, invalid argument list\n") << call;
        }
    }
    EXPECT_EQ(WindowsCount(), 0);
}

TEST_F(DataLibraryBindingsTest, FunctionsWithoutArgumentsAcceptAnyCount) {
    // Push and Pop take no arguments and ignore any that are given: neither prints anything.
    EXPECT_EQ(RunCapturing("DL_PushActiveEntity(1, 2, 3) DL_PopActiveEntity('x')"), "");
}

// Each call has an accepted count but one argument that is not text (nil, a table or a boolean);
// each must print the same refusal line, file nothing and open no stream.
TEST_F(DataLibraryBindingsTest, UnusableTextsPrintTheInvalidLineAndChangeNothing) {
    OpenArchive();
    BuildWindowsHeading();
    auto registrar = std::make_unique<FakeSoundRegistrar>();
    library->SetSoundRegistrar(registrar.get());
    const std::string calls[] = {
        "DL_AddSection(nil)",
        "DL_AddCatalogue('Images', {})",
        "DL_AddHeading('Images', 'GUI', nil)",
        "DL_SetActiveObject('Images', nil, 'Windows', 'X')",
        "DL_ExtractBitmap(nil, 'X')",
        "DL_ExtractBitmap('Img', 'Images', 'GUI', {}, 'X')",
        "DL_ExtractPortrait('Img', 'Images', 'GUI', 'Windows', nil)",
        "DL_RegisterFont(nil, 'Images', 'GUI', 'Windows', 'X')",
        "DL_ExtractPalette('Pal', nil, 'GUI', 'Windows', 'X')",
        "DL_ExtractBitmapWithPalette('Img', 'Images', 'GUI', 'Windows', 'X', 'Images', 'GUI', 'Windows', nil)",
        "DL_RegisterTextureFile('Images', 'GUI', 'Windows', 'X', nil)",
        "DL_RegisterSound('Images', 'GUI', 'Windows', true, DIR .. 'x.ogg')",
        "DL_RegisterMusic('Images', 'GUI', 'Windows', 'X', nil)",
    };
    for (const std::string& call : calls) {
        // The function name is the text before the first '(': "DL_AddSection(nil)" gives
        // "DL_AddSection".
        const std::string function = call.substr(0, call.find('('));
        EXPECT_EQ(RunCapturing(call), function + ":  Failed, invalid argument list\n") << call;
    }
    EXPECT_EQ(WindowsCount(), 0);
    // The audio layer was asked for nothing, not even for the sound call whose only fault is its
    // name.
    EXPECT_TRUE(registrar->audio.Calls().empty());
    // Unplugged before the registrar is freed at the end of the test, so the library keeps no
    // pointer to it.
    library->SetSoundRegistrar(nullptr);
}

TEST_F(DataLibraryBindingsTest, WithoutALibraryTheFunctionsOnlyReport) {
    // With the library destroyed and the global cleared, every function refuses, even
    // DL_PushActiveEntity, which otherwise accepts any arguments.
    g().Destroy(library);
    g().dataLibrary = nullptr;
    EXPECT_EQ(RunCapturing("DL_AddSection('Images') DL_PushActiveEntity()"),
              "DL_AddSection:  Failed, invalid argument list\n"
              "DL_PushActiveEntity:  Failed, invalid argument list\n");
}

TEST_F(DataLibraryBindingsTest, ScriptsBuildTheTreeAndPickTheActiveObject) {
    // Texture registration checks that the file exists, so it is written first.
    dir.Write("grass.png", "x");
    EXPECT_EQ(RunCapturing("DL_AddSection('Textures') DL_AddCatalogue('Textures', 'Map') "
                           "DL_AddHeading('Textures', 'Map', 'Ground') "
                           "DL_RegisterTextureFile('Textures', 'Map', 'Ground', 'Grass', DIR .. 'grass.png') "
                           "DL_SetActiveObject('Textures', 'Map', 'Ground', 'Grass') "
                           "DL_PushActiveEntity()"),
              "");
    TextureFileRecord* grass = library->Get<TextureFileRecord>("Textures", "Map", "Ground", "Grass");
    ASSERT_NE(grass, nullptr);
    EXPECT_EQ(grass->fileName, Dir() + "grass.png");
    // Push moved the active Grass onto the stack and left nothing active: depth 1, no active
    // object.
    EXPECT_FALSE(library->GetActiveObject().IsSet());
    EXPECT_EQ(library->GetActiveStackDepth(), 1u);

    // The first pop brings Grass back as the active object, with its kind, so the typed getter
    // finds it.
    EXPECT_EQ(RunCapturing("DL_PopActiveEntity()"), "");
    EXPECT_EQ(library->GetActiveObjectAs<TextureFileRecord>(), grass);
    // The second pop finds the stack empty and clears the active object.
    EXPECT_EQ(RunCapturing("DL_PopActiveEntity()"), "");
    EXPECT_FALSE(library->GetActiveObject().IsSet());
}

TEST_F(DataLibraryBindingsTest, TextureFileMustExist) {
    BuildWindowsHeading();
    // A missing file is reported with the full path as given, and nothing is filed.
    EXPECT_EQ(RunCapturing("DL_RegisterTextureFile('Images', 'GUI', 'Windows', 'T', DIR .. 'none.png')"),
              "DL_RegisterTextureFile:  Failed, file " + Dir() + "none.png not found\n");
    EXPECT_EQ(WindowsCount(), 0);
}

TEST_F(DataLibraryBindingsTest, ExtractionTakesTheImageFirstAndTheFileRegistrationTakesThePathFirst) {
    OpenArchive();
    BuildWindowsHeading();
    dir.Write("tile.png", "x");
    // The long form of DL_ExtractBitmap is image, section, catalogue, heading, name; the short
    // form is image, name and files into the active heading, here Windows from
    // BuildWindowsHeading. The texture call puts the path first and the file last.
    EXPECT_EQ(RunCapturing("DL_ExtractBitmap('Img', 'Images', 'GUI', 'Windows', 'ByPath') "
                           "DL_ExtractBitmap('Img', 'InHeading') "
                           "DL_RegisterTextureFile('Images', 'GUI', 'Windows', 'Tile', DIR .. 'tile.png')"),
              "");
    BitmapWrapper* byPath = library->Get<BitmapWrapper>("Images", "GUI", "Windows", "ByPath");
    ASSERT_NE(byPath, nullptr);
    // The extracted bitmap keeps the 4 by 3 size written into the archive.
    EXPECT_EQ(byPath->GetWidth(), 4);
    EXPECT_EQ(byPath->GetHeight(), 3);
    EXPECT_NE(library->Get<BitmapWrapper>("Images", "GUI", "Windows", "InHeading"), nullptr);
    EXPECT_EQ(library->Get<TextureFileRecord>("Images", "GUI", "Windows", "Tile")->fileName, Dir() + "tile.png");
}

TEST_F(DataLibraryBindingsTest, ShortExtractionWithoutAnActiveHeadingFilesNothingSilently) {
    OpenArchive();
    // No heading was ever added, so there is no active heading: the short form prints nothing and
    // files nothing, and the search by name alone confirms it.
    EXPECT_EQ(RunCapturing("DL_ExtractBitmap('Img', 'Lost')"), "");
    EXPECT_FALSE(library->FindAnywhere("Lost").IsSet());
}

TEST_F(DataLibraryBindingsTest, MissingImageIsReportedInBothForms) {
    OpenArchive();
    BuildWindowsHeading();
    const struct {
        const char* call;
        const char* line;
    } cases[] = {
        {"DL_ExtractBitmap('Nope', 'X')", "DL_ExtractBitmap:  Failed, no Bitmap named Nope found"},
        {"DL_ExtractBitmap('Nope', 'Images', 'GUI', 'Windows', 'X')",
         "DL_ExtractBitmap:  Failed, no Bitmap named Nope found"},
        {"DL_ExtractBitmapWithPalette('Nope', 'X')",
         "DL_ExtractBitmapWithPalette:  Failed, no Bitmap named Nope found"},
        {"DL_ExtractBitmapWithPalette('Nope', 'Images', 'GUI', 'Windows', 'X', 'Images', 'GUI', 'Windows', 'P')",
         "DL_ExtractBitmapWithPalette:  Failed, no Bitmap named Nope found"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = testsupport::Lines(RunCapturing(c.call));
        ASSERT_FALSE(lines.empty()) << c.call;
        // Both forms and both functions end on the same not-found line, so only the last line is
        // compared.
        EXPECT_EQ(lines.back(), c.line) << c.call;  // after the archive's own warning
    }
    EXPECT_EQ(WindowsCount(), 0);
}

TEST_F(DataLibraryBindingsTest, PortraitIsFiledEvenWithoutItsImage) {
    OpenArchive();
    BuildWindowsHeading();
    // A portrait whose image cannot be found is still filed, holding a null image; the printed
    // output is not checked.
    RunCapturing("DL_ExtractPortrait('Img', 'Images', 'GUI', 'Windows', 'Face') "
                 "DL_ExtractPortrait('Nope', 'Images', 'GUI', 'Windows', 'Blank')");
    PortraitHolder* face = library->Get<PortraitHolder>("Images", "GUI", "Windows", "Face");
    PortraitHolder* blank = library->Get<PortraitHolder>("Images", "GUI", "Windows", "Blank");
    ASSERT_NE(face, nullptr);
    ASSERT_NE(blank, nullptr);
    EXPECT_NE(face->image, nullptr);
    EXPECT_EQ(blank->image, nullptr);
}

TEST_F(DataLibraryBindingsTest, PaletteComesFromTheActiveObjectOrFromItsPath) {
    OpenArchive();
    BuildWindowsHeading();
    // The palette is filed as Pal and made active. The short form then takes the active palette,
    // and the long form takes the palette at the second path.
    EXPECT_EQ(RunCapturing("DL_ExtractPalette('Pal', 'Images', 'GUI', 'Windows', 'Pal') "
                           "DL_SetActiveObject('Images', 'GUI', 'Windows', 'Pal') "
                           "DL_ExtractBitmapWithPalette('Img', 'Short') "
                           "DL_ExtractBitmapWithPalette('Img', 'Images', 'GUI', 'Windows', 'Long', "
                           "'Images', 'GUI', 'Windows', 'Pal')"),
              "");
    ColorMatrix* palette = library->Get<ColorMatrix>("Images", "GUI", "Windows", "Pal");
    ASSERT_NE(palette, nullptr);
    // Two sets, as written by OpenArchive.
    EXPECT_EQ(palette->setCount, 2);
    for (const char* name : {"Short", "Long"}) {
        BitmapWrapper* image = library->Get<BitmapWrapper>("Images", "GUI", "Windows", name);
        ASSERT_NE(image, nullptr) << name;
        EXPECT_TRUE(image->IsIndexed()) << name;
        EXPECT_EQ(image->GetIndexAt(0, 0), 2) << name;  // colour 1 of the palette, stored as k + 1
    }
}

TEST_F(DataLibraryBindingsTest, WithoutItsPaletteTheImageIsNotFiled) {
    OpenArchive();
    BuildWindowsHeading();
    // Plain is filed first so there is a non-palette object to point at. Each of the three
    // failures that follow files nothing, which leaves the Windows count at 1.
    RunCapturing("DL_ExtractBitmap('Img', 'Images', 'GUI', 'Windows', 'Plain')");
    // An active object of another kind counts as none.
    EXPECT_EQ(RunCapturing("DL_SetActiveObject('Images', 'GUI', 'Windows', 'Plain') "
                           "DL_ExtractBitmapWithPalette('Img', 'Short')"),
              "DL_ExtractBitmapWithPalette:  Failed, no active Object to cast into a Palette\n");
    // A palette path whose name is absent prints the catalogue's own warning, not the function's
    // refusal line.
    EXPECT_EQ(RunCapturing("DL_ExtractBitmapWithPalette('Img', 'Images', 'GUI', 'Windows', 'Long', "
                           "'Images', 'GUI', 'Windows', 'NoPal')"),
              "DataLibrary:  Warning, Root/Images/GUI/Windows/NoPal does not exist\n");
    // A path to an object of another kind is refused by the catalogue's kind check.
    EXPECT_EQ(RunCapturing("DL_ExtractBitmapWithPalette('Img', 'Images', 'GUI', 'Windows', 'Long', "
                           "'Images', 'GUI', 'Windows', 'Plain')"),
              "DataLibrary:  Warning, Root/Images/GUI/Windows/Plain holds another kind of resource\n");
    EXPECT_EQ(WindowsCount(), 1);
}

TEST_F(DataLibraryBindingsTest, MissingPaletteRecordGetsTheNullPointerWarning) {
    OpenArchive();
    BuildWindowsHeading();
    // The archive warns first about the unknown palette, then registration warns about the null
    // pointer under the chosen name, Pal.
    const std::vector<std::string> lines =
        testsupport::Lines(RunCapturing("DL_ExtractPalette('Nope', 'Images', 'GUI', 'Windows', 'Pal')"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "DataLibrary - Register:  Warning, Pointer Pal did not exist when registered");
    EXPECT_EQ(WindowsCount(), 0);
}

TEST_F(DataLibraryBindingsTest, FontsLoadAtTheirSizeOrGiveTheNullPointerWarning) {
    ASSERT_TRUE(testsupport::EnsureAllegro());
    // The font and TTF addons must be running before the font registration can load anything.
    ASSERT_TRUE(al_init_font_addon());
    ASSERT_TRUE(al_init_ttf_addon());
    library->AddSection("Fonts");
    library->AddCatalogue("Fonts", "General");
    library->AddHeading("Fonts", "General", "System");
    const std::string call =
        std::string("DL_RegisterFont('") + kDejaVu + "', 'Fonts', 'General', 'System', 'SystemFont')";
    EXPECT_EQ(RunCapturing(call), "");
    ALLEGRO_FONT* font = library->Get<ALLEGRO_FONT>("Fonts", "General", "System", "SystemFont");
    ASSERT_NE(font, nullptr);
    // The line height is checked within a range rather than fixed, so small differences in how the
    // font renders do not matter.
    EXPECT_GT(al_get_font_line_height(font), 10);
    EXPECT_LT(al_get_font_line_height(font), 25);

    // An unloadable font reaches Register as a null pointer and gets its warning; the heading
    // keeps only the first font.
    EXPECT_EQ(RunCapturing("DL_RegisterFont(DIR .. 'none.ttf', 'Fonts', 'General', 'System', 'Other')"),
              "DataLibrary - Register:  Warning, Pointer Other did not exist when registered\n");
    EXPECT_EQ(library->GetHeading("Fonts", "General", "System")->Count(), 1);
}

// Sound and music registration.

class AudioRegistrationTest : public DataLibraryBindingsTest {
protected:
    void SetUp() override {
        DataLibraryBindingsTest::SetUp();
        registrar = std::make_unique<FakeSoundRegistrar>();
        library->SetSoundRegistrar(registrar.get());
        library->AddSection("Sounds");
        library->AddCatalogue("Sounds", "Combat");
        library->AddHeading("Sounds", "Combat", "Hits");
        dir.Write("hit.ogg", "x");
        // The file exists on disk and is announced to the fake audio layer, so opening a stream on
        // it succeeds.
        registrar->audio.AddFile(Dir() + "hit.ogg", 1.0);
    }
    // The registrar is unplugged before the base tear-down, so the library holds no pointer to it
    // when the fixture's members go.
    void TearDown() override {
        library->SetSoundRegistrar(nullptr);
        DataLibraryBindingsTest::TearDown();
    }

    std::unique_ptr<FakeSoundRegistrar> registrar;
};

TEST_F(AudioRegistrationTest, SoundIsFiledWrappedAndMadeActive) {
    // A sound is filed as a SoundFileRecord with an open stream and added to the effect list. The
    // active object becomes the registrar's entry, Token(0), not the record, and exactly one
    // stream is asked for.
    EXPECT_EQ(RunCapturing("DL_RegisterSound('Sounds', 'Combat', 'Hits', 'Hit', DIR .. 'hit.ogg')"), "");
    SoundFileRecord* record = library->Get<SoundFileRecord>("Sounds", "Combat", "Hits", "Hit");
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->stream, kNoAudioHandle);
    ASSERT_EQ(registrar->added.size(), 1u);
    EXPECT_EQ(registrar->added[0].list, "effect");
    EXPECT_EQ(registrar->added[0].name, "Hit");
    EXPECT_EQ(registrar->added[0].record, record);
    EXPECT_EQ(library->GetActiveObjectAs<AudioEntry>(), registrar->Token(0));
    EXPECT_EQ(registrar->audio.Calls(), std::vector<std::string>{"CreateStream " + Dir() + "hit.ogg"});
}

TEST_F(AudioRegistrationTest, MusicIsPrescannedAndFiledAsMusic) {
    // Music differs only in the list it joins and in asking for its stream with a prescan.
    EXPECT_EQ(RunCapturing("DL_RegisterMusic('Sounds', 'Combat', 'Hits', 'Theme', DIR .. 'hit.ogg')"), "");
    ASSERT_EQ(registrar->added.size(), 1u);
    EXPECT_EQ(registrar->added[0].list, "music");
    EXPECT_EQ(registrar->added[0].record, library->Get<SoundFileRecord>("Sounds", "Combat", "Hits", "Theme"));
    EXPECT_EQ(library->GetActiveObjectAs<AudioEntry>(), registrar->Token(0));
    EXPECT_EQ(registrar->audio.Calls(), std::vector<std::string>{"CreateStream " + Dir() + "hit.ogg prescan"});
}

// Each failure is run through both functions. A missing file or heading fails before any stream is
// asked for, while an undecodable file is asked for once and its error number printed. None may
// file, register or leave an active object.
TEST_F(AudioRegistrationTest, FailuresFileNothingAnywhere) {
    dir.Write("broken.ogg", "x");
    registrar->audio.FailFile(Dir() + "broken.ogg", AudioError::FileFormat);
    const struct {
        const char* label;
        const char* arguments;  // behind the function name
        std::string line;       // %s stands for the function's name
        bool streamAsked;
    } cases[] = {
        {"missing file", "('Sounds', 'Combat', 'Hits', 'X', DIR .. 'none.ogg')",
         "%s:  Failed, file " + Dir() + "none.ogg not found\n", false},
        {"undecodable file", "('Sounds', 'Combat', 'Hits', 'X', DIR .. 'broken.ogg')",
         "%s:  Failed, Bass error " + std::to_string(static_cast<int>(AudioError::FileFormat)) + "\n", true},
        {"missing heading", "('Sounds', 'Combat', 'Misses', 'X', DIR .. 'hit.ogg')",
         "DataLibrary - GetHeading(B):  Failed, Misses not found\n", false},
    };
    for (const char* function : {"DL_RegisterSound", "DL_RegisterMusic"}) {
        for (const auto& c : cases) {
            registrar->audio.ClearCalls();
            // The active object is cleared before each case, so the check at the end shows the
            // failing call set nothing itself.
            library->SetActiveObject(ResourceRef{});
            std::string expected = c.line;
            // Replaces the first %s with the function name; the heading line has none and stays as
            // written.
            if (const size_t at = expected.find("%s"); at != std::string::npos) expected.replace(at, 2, function);
            EXPECT_EQ(RunCapturing(std::string(function) + c.arguments), expected) << function << ": " << c.label;
            EXPECT_EQ(registrar->audio.Calls().size(), c.streamAsked ? 1u : 0u) << function << ": " << c.label;
            EXPECT_FALSE(library->GetActiveObject().IsSet()) << function << ": " << c.label;
        }
    }
    // Across all six failing calls, the registrar received no entry and the heading stayed empty.
    EXPECT_TRUE(registrar->added.empty());
    EXPECT_EQ(library->GetHeading("Sounds", "Combat", "Hits")->Count(), 0);
}

TEST_F(AudioRegistrationTest, WithoutTheSoundSideTheRegistrationsOnlyReport) {
    library->SetSoundRegistrar(nullptr);
    // Without a registrar both functions refuse with the argument-list line, even though their
    // arguments are valid.
    EXPECT_EQ(RunCapturing("DL_RegisterSound('Sounds', 'Combat', 'Hits', 'Hit', DIR .. 'hit.ogg') "
                           "DL_RegisterMusic('Sounds', 'Combat', 'Hits', 'Hit', DIR .. 'hit.ogg')"),
              "DL_RegisterSound:  Failed, invalid argument list\n"
              "DL_RegisterMusic:  Failed, invalid argument list\n");
    EXPECT_EQ(library->GetHeading("Sounds", "Combat", "Hits")->Count(), 0);
}

TEST_F(DataLibraryBindingsTest, CombatObjectsAreRefusedAndLeaveNoActiveObject) {
    BuildWindowsHeading();
    TextureFileRecord record{"r"};
    const struct {
        const char* call;
        const char* line;
    } cases[] = {
        {"DL_RegisterEnemyPrototype('Enemies', 'StratumZero', 'Normal', 'Metalite')",
         "DL_RegisterEnemyPrototype:  Failed, enemy prototypes are not available yet\n"},
        {"DL_CreateHotFieldSpriteAnimation()",
         "DL_CreateHotFieldSpriteAnimation:  Failed, field-sprite animations are not available yet\n"},
        {"DL_RegisterFieldSpriteAnimation('Anims', 'Combat', 'Hits', 'Slash')",
         "DL_RegisterFieldSpriteAnimation:  Failed, field-sprite animations are not available yet\n"},
    };
    for (const auto& c : cases) {
        // An object is made active before each call, so the check afterwards shows that the call
        // cleared it.
        library->SetActiveObject(&record);
        EXPECT_EQ(RunCapturing(c.call), c.line);
        EXPECT_FALSE(library->GetActiveObject().IsSet()) << c.call;
    }
}

// What combat hands the catalogue, in miniature: a counted object of the
// kind asked for (the catalogue never looks inside it).
int g_madeAlive = 0;
// Each call adds one to g_madeAlive and returns a heap int tagged with Kind, whose releaser
// subtracts one and deletes it; g_madeAlive thus counts made objects still alive.
template <ResourceKind Kind>
MadeResource MakeCounted() {
    ++g_madeAlive;
    return MadeResource{ResourceRef{new int(7), Kind}, [](void* object) {
                            --g_madeAlive;
                            delete static_cast<int*>(object);
                        }};
}

TEST_F(DataLibraryBindingsTest, MadeObjectsAreFiledOrKeptAndBecomeActive) {
    // The count runs 1 after Metalite is filed, 2 after the unfilable Slash, 3 after the hot
    // animation; it drops to 2 when the taken object is freed and to 0 when the library goes.
    g_madeAlive = 0;
    library->SetResourceMaker(ResourceKind::EnemyPrototype, MakeCounted<ResourceKind::EnemyPrototype>);
    library->SetResourceMaker(ResourceKind::FieldSpriteAnimation, MakeCounted<ResourceKind::FieldSpriteAnimation>);
    BuildWindowsHeading();

    EXPECT_EQ(RunCapturing("DL_RegisterEnemyPrototype('Images', 'GUI', 'Windows', 'Metalite')"), "");
    const CatalogueEntry* filed = library->GetEntry("Images", "GUI", "Windows", "Metalite");
    ASSERT_NE(filed, nullptr);
    EXPECT_EQ(filed->Kind(), ResourceKind::EnemyPrototype);
    EXPECT_TRUE(filed->OwnsResource());
    EXPECT_EQ(library->GetActiveObject().pointer, filed->Pointer());

    // A path that cannot be walked files nothing; the new object is still
    // the active one (the script goes on filling it) and the catalogue keeps it.
    EXPECT_EQ(RunCapturing("DL_RegisterFieldSpriteAnimation('Images', 'GUI', 'Nowhere', 'Slash')"),
              "DataLibrary - GetHeading(B):  Failed, Nowhere not found\n");
    EXPECT_EQ(library->GetActiveObject().kind, ResourceKind::FieldSpriteAnimation);
    EXPECT_EQ(library->GetLooseCount(), 1u);

    // The hot form ignores its arguments, keeps the new object loose and makes it active.
    EXPECT_EQ(RunCapturing("DL_CreateHotFieldSpriteAnimation(1, 2, 3)"), "");
    EXPECT_EQ(library->GetLooseCount(), 2u);
    void* hot = library->GetActiveObject().pointer;
    // Two arguments are refused before any maker runs, so the count stays at 3 and the active
    // object is unchanged.
    EXPECT_EQ(RunCapturing("DL_RegisterFieldSpriteAnimation('Images', 'GUI')"),
              "DL_RegisterFieldSpriteAnimation:  Failed, invalid argument list\n");
    EXPECT_EQ(library->GetActiveObject().pointer, hot) << "a refused call changes nothing";
    EXPECT_EQ(g_madeAlive, 3);

    // Its user takes a loose object over; the catalogue forgets it.
    std::unique_ptr<CatalogueEntry> taken = library->TakeLoose(hot);
    ASSERT_NE(taken, nullptr);
    EXPECT_FALSE(library->GetActiveObject().IsSet());
    EXPECT_EQ(library->TakeLoose(hot), nullptr) << "taken once";
    taken.reset();
    EXPECT_EQ(g_madeAlive, 2);
    // Destroying the library releases the filed Metalite and the loose Slash, the two still alive.
    g().Destroy(library);
    g().dataLibrary = nullptr;
    EXPECT_EQ(g_madeAlive, 0) << "the catalogue releases what it filed and what it kept";
}

TEST_F(DataLibraryBindingsTest, CentralRegistrationProvidesAllSeventeenFunctions) {
    // A separate state shows that the central registration alone binds all the functions, without
    // the fixture's family registration.
    lua_State* fresh = luaL_newstate();
    ASSERT_NE(fresh, nullptr);
    RegisterScriptFamilies("RegisterScriptBindings", fresh);
    const char* names[] = {"DL_AddSection",
                           "DL_AddCatalogue",
                           "DL_AddHeading",
                           "DL_SetActiveObject",
                           "DL_PushActiveEntity",
                           "DL_PopActiveEntity",
                           "DL_ExtractBitmap",
                           "DL_ExtractPortrait",
                           "DL_RegisterFont",
                           "DL_ExtractPalette",
                           "DL_ExtractBitmapWithPalette",
                           "DL_RegisterTextureFile",
                           "DL_RegisterSound",
                           "DL_RegisterMusic",
                           "DL_RegisterEnemyPrototype",
                           "DL_CreateHotFieldSpriteAnimation",
                           "DL_RegisterFieldSpriteAnimation"};
    for (const char* name : names) {
        // Each name must be bound as a C function; the pop keeps the stack balanced from one name
        // to the next.
        lua_getfield(fresh, LUA_GLOBALSINDEX, name);
        EXPECT_TRUE(lua_iscfunction(fresh, -1)) << name;
        lua_pop(fresh, 1);
    }
    lua_close(fresh);
}

}  // namespace
