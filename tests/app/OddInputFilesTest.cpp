// Every kind of file the engine reads, with whatever may stand at its path: a
// regular file, a symbolic link and a second name of one, the null device, a
// folder, a named pipe, a socket and a device that never ends. Each ends in
// the line its loader gives (none for a file that loads; the null device and
// a folder are the loaders' to report), or the loader's line for a file that
// does not open for what could keep the game waiting, and nothing waits.

#include "combat/CombatManager.h"
#include "core/FileHelpers.h"
#include "gui/chat/GUIChatWindow.h"
#include "platform/AllegroAudioLayer.h"
#include "platform/OggToneFixture.h"
#include "resources/DataLibrary.h"
#include "resources/ExternalImageManager.h"
#include "resources/SoundManager.h"
#include "support/StartupSteps.h"
#include "world/maps/ChunkTestSupport.h"
#include "world/maps/LevelChunkFile.h"
#include "world/maps/MapTestSupport.h"

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testsupport::Lines;
using testsupport::OutputCapture;

// The eight things that can stand at an input's path. kOccupants lists all eight, and the test
// tries each of them for every input kind.
enum class Occupant { File, Link, HardLink, NullDevice, Folder, Pipe, Socket, EndlessDevice };
constexpr Occupant kOccupants[] = {Occupant::File,   Occupant::Link, Occupant::HardLink, Occupant::NullDevice,
                                   Occupant::Folder, Occupant::Pipe, Occupant::Socket,   Occupant::EndlessDevice};

// Gives the wording that SCOPED_TRACE and the hang guard's message use to name the case.
const char* NameOf(Occupant occupant) {
    switch (occupant) {
        case Occupant::File: return "a regular file";
        case Occupant::Link: return "a symbolic link to one";
        case Occupant::HardLink: return "a second name of one";
        case Occupant::NullDevice: return "a link to the null device";
        case Occupant::Folder: return "a folder";
        case Occupant::Pipe: return "a named pipe";
        case Occupant::Socket: return "a socket";
        case Occupant::EndlessDevice: return "a link to a device that never ends";
    }
    // Reached only for a value outside the enumerators, since the switch returns for each one of
    // them.
    return "?";
}

// These three occupants all reach the input's good bytes, so a good occupant must print no line
// and must take effect.
bool IsGoodFile(Occupant occupant) {
    return occupant == Occupant::File || occupant == Occupant::Link || occupant == Occupant::HardLink;
}
// These occupants could keep a reader waiting. A named pipe holds an open for reading until a
// writer appears, and /dev/zero never reaches its end. For them the loader's refusal lines are
// expected instead.
bool CouldWait(Occupant occupant) {
    return occupant == Occupant::Pipe || occupant == Occupant::Socket || occupant == Occupant::EndlessDevice;
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) { maptest::WriteBytes(path, bytes); }

// Binding a Unix stream socket to the path is what creates the socket entry there. A failed ASSERT
// returns only from this function.
void MakeSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    // The address is zero-initialised, so keeping the name shorter than sun_path leaves the
    // terminating zero in place after the copy.
    ASSERT_LT(name.size(), sizeof address.sun_path);
    std::copy(name.begin(), name.end(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);  // the socket's name stays
}

// Puts the occupant at the path; the links lead to `spare`, which holds the
// input's good bytes.
void Place(Occupant occupant, const fs::path& path, const std::vector<uint8_t>& good, const fs::path& spare) {
    // The previous case may have left a folder, a pipe or a socket at this path. It is cleared
    // first, because creating a link or a folder over an existing entry would fail. The spare is
    // cleared too, so each link is made afresh.
    fs::remove_all(path);
    fs::remove(spare);
    // Input paths such as "scripts/Run.lua" need their folder to exist before anything is placed
    // there.
    fs::create_directories(path.parent_path());
    switch (occupant) {
        case Occupant::File: WriteFile(path, good); break;
        case Occupant::Link:
            WriteFile(spare, good);
            fs::create_symlink(spare, path);
            break;
        case Occupant::HardLink:
            WriteFile(spare, good);
            fs::create_hard_link(spare, path);
            break;
        // The device occupants are links to /dev/null and /dev/zero, so the loader reaches the
        // device through the input's own name.
        case Occupant::NullDevice: fs::create_symlink("/dev/null", path); break;
        case Occupant::Folder: fs::create_directory(path); break;
        // The FIFO gets mode 0600. If mkfifo fails, the ASSERT returns from Place and leaves
        // nothing at the path.
        case Occupant::Pipe: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
        case Occupant::Socket: MakeSocket(path); break;
        case Occupant::EndlessDevice: fs::create_symlink("/dev/zero", path); break;
    }
}

// Copies the characters as bytes, with no terminating zero.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Reads the whole file. A file that cannot be opened yields an empty vector, because the iterator
// starts at end.
std::vector<uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// One kind of input: where it is read from, what a good file of it holds, how
// the engine reads it, whether that took effect, and the lines for what
// stands there instead of a good file (a good one gives none).
struct InputKind {
    const char* name;
    std::string path;
    std::vector<uint8_t> good;
    // Runs the input's loader once, the way the game would.
    std::function<void()> read;
    // Checked after the read; it tells whether the loader's result reached the engine's state.
    std::function<bool()> tookEffect;
    // Expected standard error lines, one per element, for a link to /dev/null.
    std::vector<std::string> onNullDevice;
    std::vector<std::string> onFolder;
    // Expected lines for the pipe, the socket and the endless device.
    std::vector<std::string> onRefused;
    // The null device and a folder take effect too (a file name that only
    // has to open).
    bool harmlessTakeEffect = false;
};

class OddInputFilesTest : public maptest::WorkingFolderTest {
protected:
    // The font and TTF add-ons must be ready before any font is loaded. ALSOFT_DRIVERS is set
    // without overwrite, so a value already in the environment is kept.
    void SetUp() override {
        WorkingFolderTest::SetUp();
        maps = SetUpMapsInTestFolder();
        ASSERT_TRUE(al_init_font_addon() && al_init_ttf_addon());
        library = g().dataLibrary = g().Own(std::make_unique<DataLibrary>());
        setenv("ALSOFT_DRIVERS", "null", 0);
        auto layer = std::make_unique<AllegroAudioLayer>();
        sound = g().soundManager = g().Own(std::make_unique<SoundManager>(g(), g().noMusic, std::move(layer)));
        ASSERT_TRUE(sound->Init(kSilentAudioDevice, 44100));
        testsupport::RegisterFamilies(
            L, {DataLibraryTreeScriptRows(), DataLibraryResourceScriptRows(), ImageArchiveScriptRows()});
        // Gives both the Files and Fonts sections a single All/All heading, which Filed counts.
        // Fonts also gets General/System for the system font. Standard error must stay empty.
        ASSERT_EQ(RunCapturing(std::string("for _, s in ipairs({'Files', 'Fonts'}) do DL_AddSection(s) "
                               "DL_AddCatalogue(s, 'All') DL_AddHeading(s, 'All', 'All') end "
                               "DL_AddCatalogue('Fonts', 'General') DL_AddHeading('Fonts', 'General', 'System') "
                               "DL_RegisterFont('") + kSystemFont + "', 'Fonts', 'General', 'System', 'SystemFont')"),
                  "");
        fs::create_directories(dir.path() / "maps");
        // Glade is the map that the map-script kind loads, so its map file is a good one in every
        // case.
        WriteFile(dir.path() / "maps" / "Glade.plf", PlfBytes());
        // Empty scripts named after the Room and Level maps that the map kinds load.
        dir.Write("scripts/Room.lua", "");
        dir.Write("scripts/Level.lua", "");
    }

    // Writes a one-by-one pattern level through the engine's own writer, then reads the bytes
    // back. An error text from the writer fails the test.
    std::vector<uint8_t> PlfBytes() {
        const fs::path level = dir.path() / "level.plf";
        EXPECT_EQ(plf::WriteLevelFile(level.string(), chunktest::PatternLevel(1, 1), 1), "");
        return FileBytes(level);
    }
    // A compressed archive holding one 2x2 red image named "Dot".
    static std::vector<uint8_t> ArchiveBytes() {
        sif::ArchiveWriter writer;
        writer.AddImage("Dot", sif::Image(2, 2, maptest::kRed), false);
        return writer.Build(sif::Form::Compressed);
    }
    // The font must be installed at this path. If it is missing, FontBytes returns an empty
    // vector.
    static constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    static std::vector<uint8_t> FontBytes() { return FileBytes(kSystemFont); }
    static std::vector<uint8_t> SoundBytes() {
        return {std::begin(audiofixtures::kOggTone), std::end(audiofixtures::kOggTone)};
    }
    std::string In(const std::string& relative) const { return Dir() + relative; }

    // Entries filed under a section's one heading: a registration that took
    // effect adds one.
    int32_t Filed(const char* section) const { return library->GetHeading(section, "All", "All")->Count(); }
    // Compares against the count taken just before the read. at() throws if that section has not
    // been recorded, so the test fills filedBefore_ first.
    bool FiledSinceRead(const char* section) const { return Filed(section) > filedBefore_.at(section); }
    // The target must be set before LoadMapFile, which loads whatever map was last set.
    void Load(const std::string& map) {
        maps->SetMapLoadTarget(map);
        maps->LoadMapFile();
    }

    std::vector<InputKind> Kinds() {
        const std::string script = In("scripts/Run.lua");
        const std::string mapScript = In("scripts/Glade.lua");
        const std::string map = In("maps/Room.slf");
        const std::string level = In("maps/Level.plf");
        const std::string archive = In("archives/Art.sif");
        const std::string texture = In("textures/Stone.png");
        const std::string effect = In("sounds/Beep.ogg");
        const std::string music = In("sounds/Theme.ogg");
        const std::string font = In("fonts/Face.ttf");
        const std::string chatFont = GUIChatWindow::kFontFile;
        const std::string noScript = "No matching script file found.";
        const std::string noMap = "Failed to find file of either .slf or .plf extension!";
        const std::string noMapVersion = "ReadFile:  FAILURE,  it the wrong file version";
        // Prefixes a Lua loading error as the script host reports it.
        const auto loadingError = [](const std::string& what) { return "Lua Error during Loading: " + what; };
        const auto refusedScript = [&](const std::string& path) {
            return std::vector<std::string>{loadingError("cannot open " + path + ": not a regular file")};
        };
        const auto folderScript = [&](const std::string& path) {
            return std::vector<std::string>{loadingError("cannot read " + path + ": Is a directory")};
        };
        // Archive read failures report zlib's result code. The null device gives -3 (Z_DATA_ERROR)
        // and the folder gives -1 (Z_ERRNO).
        const auto inflated = [&](int result) {
            return std::vector<std::string>{"ExternalImageManager::OpenFile:  Failed, " + archive +
                                            " could not be inflated (zlib result " + std::to_string(result) + ")"};
        };
        // Sound and music share one shape. The null device and the folder give the same line, and
        // a refused file reads as not found.
        const auto audio = [&](const char* function, const std::string& path, const char* name) {
            return InputKind{function,
                             path,
                             SoundBytes(),
                             [this, function, path, name] {
                                 // For effects this builds, for example, DL_RegisterSound('Files',
                                 // 'All', 'All', 'Beep', '<Dir()>sounds/Beep.ogg').
                                 Run(std::string(function) + "('Files', 'All', 'All', '" + name + "', '" +
                                              path + "')");
                             },
                             [this] { return FiledSinceRead("Files"); },
                             {std::string(function) + ":  Failed, Bass error 8"},
                             {std::string(function) + ":  Failed, Bass error 8"},
                             {std::string(function) + ":  Failed, file " + path + " not found"}};
        };
        const std::string noFont = "DataLibrary - Register:  Warning, Pointer Face did not exist when registered";
        const std::string noChatFont = "GUIChatWindow::BuildInputBox:  Failed, could not load " + chatFont;

        std::vector<InputKind> kinds;
        // A script at /dev/null runs as empty: it prints no line and leaves RAN nil.
        kinds.push_back(InputKind{"a script", script, Bytes("RAN = (RAN or 0) + 1"),
             [this, script] { lm->ExecuteScript(script, -1); }, [this] { return !IsNil("RAN"); }, {},
             folderScript(script), refusedScript(script)});
        // The configuration is read by its relative name through the start-up step of that name.
        kinds.push_back(InputKind{"the configuration", "Configuration.lua", Bytes("CONFIGURED = true"),
             [this] { testsupport::RunStartupSteps(g(), {"Configuration.lua"}); },
             [this] { return !IsNil("CONFIGURED"); }, {}, folderScript("Configuration.lua"),
             refusedScript("Configuration.lua")});
        // A refused map script is simply not found. The Glade map still loads, and only the
        // no-script line appears.
        kinds.push_back(InputKind{"a map script", mapScript, Bytes("MAP_SCRIPT = GetScriptCode()"), [this] { Load("Glade"); },
             [this] { return !IsNil("MAP_SCRIPT"); }, {}, folderScript(mapScript), {noScript}});
        // The null device and a folder fail the version check first, then the search for either
        // extension. A refused map gives only the search failure.
        kinds.push_back(InputKind{"a map", map, maptest::GrassFloor(2), [this] { Load("Room"); },
             [this] { return maps->GetIsometricMap() != nullptr; }, {noMapVersion, noMap}, {noMapVersion, noMap},
             {noMap}});
        kinds.push_back(InputKind{"a chunked map", level, PlfBytes(), [this] { Load("Level"); },
             [this] { return maps->GetLevelChunkFile() != nullptr && maps->GetLevelChunkFile()->GetChunksAcross() == 1; },
             {"LevelChunkFile::Open:  Failed, level " + level + " refused: it is not a complete zlib stream"},
             {"Warning:  Couldn't open level " + level + ", file not found"}, {noMap}});
        kinds.push_back(InputKind{"an archive", archive, ArchiveBytes(),
             [this, archive] {
                 // Removed before each read, so every case starts without that file in the working
                 // folder.
                 fs::remove(dir.path() / "decompress-Art.sif");
                 Run("EIM_OpenFile('" + archive + "')");
             },
             [this] { return g().imageManager->IsFileOpen(); }, inflated(-3), inflated(-1), {}});
        kinds.push_back(InputKind{"a texture file", texture, Bytes("texture bytes"),
             [this, texture] { Run("DL_RegisterTextureFile('Files', 'All', 'All', 'Stone', '" + texture + "')"); },
             [this] { return FiledSinceRead("Files"); }, {}, {},
             {"DL_RegisterTextureFile:  Failed, file " + texture + " not found"}, true});
        kinds.push_back(audio("DL_RegisterSound", effect, "Beep"));
        kinds.push_back(audio("DL_RegisterMusic", music, "Theme"));
        kinds.push_back(InputKind{"a font", font, FontBytes(),
             [this, font] { Run("DL_RegisterFont('" + font + "', 'Fonts', 'All', 'All', 'Face')"); },
             [this] { return FiledSinceRead("Fonts"); }, {noFont}, {noFont}, {noFont}});
        // The chat window's font is read when BuildInputBox runs. The window gets a size first.
        kinds.push_back(InputKind{"the chat window's font", chatFont, FontBytes(),
             [this] {
                 chat = std::make_unique<GUIChatWindow>(g());
                 chat->SetDimensions(0, 0, 600, 200);
                 chat->BuildInputBox();
             },
             [this] { return chat->GetFont() != nullptr; }, {noChatFont}, {noChatFont}, {noChatFont}});
        // Combat loads its font on construction. It prints no line for any occupant, and only a
        // good file leaves a font.
        kinds.push_back(InputKind{"combat's font", CombatManager::kFontFile, FontBytes(),
             [this] { battle = std::make_unique<CombatManager>(g()); },
             [this] { return battle->GetFont() != nullptr; }, {}, {}, {}});
        return kinds;
    }

    MapManager* maps = nullptr;
    DataLibrary* library = nullptr;
    SoundManager* sound = nullptr;
    std::unique_ptr<GUIChatWindow> chat;
    std::unique_ptr<CombatManager> battle;
    // Each section's heading count taken just before the current read.
    std::map<std::string, int32_t> filedBefore_;
};

// Twelve input kinds times eight occupants gives 96 cases, each traced by name.
TEST_F(OddInputFilesTest, EachInputEndsInItsLoadersLineAndNothingWaits) {
    for (const InputKind& kind : Kinds()) {
        for (const Occupant occupant : kOccupants) {
            SCOPED_TRACE(std::string(kind.name) + " that is " + NameOf(occupant));
            // Every case shares one spare file, which Place clears and rewrites.
            Place(occupant, dir.path() / kind.path, kind.good, dir.path() / "spare" / "file");
            // Clears the markers the script kinds set, so tookEffect sees only this read.
            for (const char* global : {"RAN", "CONFIGURED", "MAP_SCRIPT"}) {
                lua_pushnil(L);
                lua_setfield(L, LUA_GLOBALSINDEX, global);
            }
            for (const char* section : {"Files", "Fonts"}) filedBefore_[section] = Filed(section);
            std::vector<std::string> lines;
            {
                // The hang guard's 20 seconds cover just the read. The capture ends inside the
                // guard's block, so its lines are taken before the guard goes.
                const testsupport::HangGuard guard(20.0, std::string("reading ") + kind.name + " that is " +
                                                             NameOf(occupant));
                OutputCapture capture;
                kind.read();
                lines = Lines(capture.Stderr());
            }
            // Chooses the expected lines by occupant. For example, a pipe falls to onRefused, a
            // folder falls through to onFolder, and a symbolic link expects none.
            const std::vector<std::string>& expected = IsGoodFile(occupant)                 ? std::vector<std::string>{}
                                                       : CouldWait(occupant)                ? kind.onRefused
                                                       : occupant == Occupant::NullDevice ? kind.onNullDevice
                                                                                            : kind.onFolder;
            EXPECT_EQ(lines, expected);
            const bool harmless = occupant == Occupant::NullDevice || occupant == Occupant::Folder;
            // For example, a texture at a folder must take effect, because it is harmless and has
            // harmlessTakeEffect set. A font at a folder must not take effect.
            EXPECT_EQ(kind.tookEffect(), IsGoodFile(occupant) || (harmless && kind.harmlessTakeEffect));
            // Clears the path and drops the chat window and combat manager, so the next case
            // places and builds afresh.
            fs::remove_all(dir.path() / kind.path);
            chat.reset();
            battle.reset();
        }
    }
}

}  // namespace
