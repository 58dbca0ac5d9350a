// The files the real program writes for itself, the archives' inflated copies
// and the chunked map's working file: a "Decompress" folder that is the
// archives' own folder leaves the archives whole, and a game killed while it
// writes leaves no temporary file.

#include "support/ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testsupport::ScreenCapture;
using testsupport::WaitFor;

// The welcome window's corner picture (from GUI.sif) and a floor tile of
// DebugRoom (from StandardTextures.sif), where the game shows them.
constexpr int kCornerX = 8, kCornerY = 10;
constexpr ScreenCapture::Rgb kCorner{190, 200, 235};
constexpr int kFloorX = 330, kFloorY = 280;
constexpr ScreenCapture::Rgb kFloor{108, 108, 114};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void ReplaceInFile(const fs::path& path, const std::string& from, const std::string& to) {
    std::string text = ReadText(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << path << " holds no " << from;
    text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary) << text;
}

// The bytes of every archive in the folder, by name.
std::map<std::string, std::string> ArchivesIn(const fs::path& folder) {
    std::map<std::string, std::string> archives;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".sif") archives[entry.path().filename().string()] = ReadText(entry.path());
    }
    return archives;
}

// Every name under the folder that holds ".part" (an unfinished file).
std::vector<std::string> PartFilesUnder(const fs::path& folder) {
    std::vector<std::string> parts;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().filename().string().find(".part") != std::string::npos) parts.push_back(entry.path());
    }
    return parts;
}

// Whether the process holds open a file of the folder that has no name (an
// unnamed fresh file, or a named one since removed) or a fresh ".part" file:
// it is writing one of its files.
bool IsWritingIn(int pid, const fs::path& folder) {
    const std::string prefix = fs::canonical(folder).string() + "/";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        std::error_code linkError;
        const std::string target = fs::read_symlink(entry.path(), linkError).string();
        if (linkError || target.rfind(prefix, 0) != 0) continue;
        if (target.find(" (deleted)") != std::string::npos || target.find(".part") != std::string::npos) return true;
    }
    return false;
}

// Whether the folder's file system makes unnamed files: the game's fresh
// files then have no name while they are written.
bool MakesUnnamedFiles(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Whether the name is a fresh file of one of the processes.
bool IsFreshFileOf(const std::string& name, const std::vector<int>& pids) {
    for (const int pid : pids) {
        if (name.find(".part" + std::to_string(pid) + "-") != std::string::npos) return true;
    }
    return false;
}

class WrittenFilesProgramTest : public testsupport::GameOnOwnServerTest {
protected:
    fs::path Game() const { return root.path() / "game"; }

    // The images of both archives show in the game's window.
    bool ShowsItsImages() {
        return WaitFor(20.0, [&] {
            ScreenCapture screen;
            return screen.Take(root.path()) && Near(screen.At(kCornerX, kCornerY), kCorner) &&
                   Near(screen.At(kFloorX, kFloorY), kFloor);
        });
    }
};

// With "Decompress" naming the archives' own folder, by its path or through
// a linked folder, no start writes a copy over an archive: each open says so
// in one line, the game shows its images at every start (the second start is
// where a destroyed archive showed none), and every archive keeps its bytes.
TEST_F(WrittenFilesProgramTest, DecompressNamingTheArchivesFolderLeavesThemWhole) {
    const std::map<std::string, std::string> archives = ArchivesIn(Game() / "Data");
    ASSERT_FALSE(archives.empty());
    for (const char* folder : {"Data/", "DataLink/"}) {
        SCOPED_TRACE(folder);
        fs::remove(Game() / "DataLink");
        fs::create_directory_symlink("Data", Game() / "DataLink");
        ReplaceInFile(Game() / "Paths.lua", "Path_AddPathFromRoot(\"Decompress\", \"Data/Decompress/\")",
                      std::string("Path_AddPathFromRoot(\"Decompress\", \"") + folder + "\")");
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE("start " + std::to_string(start));
            testsupport::BackgroundProcess game({VANTREL_BINARY, "-skiptitle", "-nonetwork"}, Game());
            EXPECT_TRUE(ShowsItsImages()) << game.Err();
            EXPECT_TRUE(testsupport::CloseGameWindowOf(game.Pid()));
            ASSERT_TRUE(game.Wait(30.0));
            EXPECT_EQ(game.ExitCode(), 0) << game.Err();
            const std::regex refusal("ExternalImageManager::OpenFile:  The copy " + std::string(folder) +
                                     "(\\w+)\\.sif would replace its own archive Data/\\1\\.sif: not written, the "
                                     "archive is read in memory");
            int refusals = 0;
            for (const std::string& line : testsupport::Lines(game.Err())) {
                if (std::regex_match(line, refusal)) {
                    ++refusals;
                    continue;
                }
                for (const char* bad : {"Failed", "Warning", "does not match", "ExternalImageManager"}) {
                    EXPECT_EQ(line.find(bad), std::string::npos) << line;
                }
            }
            EXPECT_GT(refusals, 0) << game.Err();
            EXPECT_TRUE(ArchivesIn(Game() / "Data") == archives) << "an archive changed";
            EXPECT_EQ(PartFilesUnder(Game()), std::vector<std::string>{});
        }
        ReplaceInFile(Game() / "Paths.lua", std::string("Path_AddPathFromRoot(\"Decompress\", \"") + folder + "\")",
                      "Path_AddPathFromRoot(\"Decompress\", \"Data/Decompress/\")");
    }
}

// The game is killed again and again while it writes: at its first start
// (every archive's copy) and at later ones (the chunked map's working file,
// inflated from the first map). Whatever point of the writing the kill meets,
// no temporary file is left (where the file system makes no unnamed files,
// none but the killed games' own, which the next start removes), and the
// next start plays without a word about its files.
TEST_F(WrittenFilesProgramTest, KillsWhileTheGameWritesLeaveNoTemporaryFile) {
    ReplaceInFile(Game() / "Data/Scripts/System/Loading/Maps.lua", "MapM_SetMapLoadTarget(\"DebugRoom\")",
                  "MapM_SetMapLoadTarget(\"Fields\")");
    // Delays after the first write is seen: the copies take about a
    // millisecond each, the map's working file tens of them.
    const std::chrono::microseconds delays[] = {std::chrono::microseconds(0),     std::chrono::microseconds(300),
                                                std::chrono::microseconds(1000),  std::chrono::microseconds(3000),
                                                std::chrono::microseconds(10000), std::chrono::microseconds(30000)};
    const bool unnamed = MakesUnnamedFiles(Game()) && MakesUnnamedFiles(Game() / "Data/Decompress");
    std::vector<int> killed;
    int killedWhileWriting = 0;
    int round = 0;
    for (const bool freshCopies : {true, false}) {
        for (const auto delay : delays) {
            SCOPED_TRACE("round " + std::to_string(++round));
            if (freshCopies) {
                for (const auto& entry : fs::directory_iterator(Game() / "Data/Decompress")) fs::remove(entry.path());
            }
            testsupport::BackgroundProcess game({VANTREL_BINARY, "-skiptitle", "-nonetwork"}, Game());
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            bool seen = false;
            while (!(seen = IsWritingIn(game.Pid(), Game())) && std::chrono::steady_clock::now() < deadline &&
                   !game.Wait(0.0)) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            ASSERT_TRUE(seen) << "no writing seen\n" << game.Err();
            std::this_thread::sleep_for(delay);
            // Stopped first, so what it was doing when killed is known.
            ::kill(game.Pid(), SIGSTOP);
            if (IsWritingIn(game.Pid(), Game())) ++killedWhileWriting;
            ::kill(game.Pid(), SIGKILL);
            ASSERT_TRUE(game.Wait(30.0));
            killed.push_back(game.Pid());
            for (const std::string& part : PartFilesUnder(Game())) {
                EXPECT_TRUE(!unnamed && IsFreshFileOf(part, killed)) << part;
            }
        }
    }
    EXPECT_GT(killedWhileWriting, 0) << "no kill met the writing";
    std::printf("%d of %d kills met the writing\n", killedWhileWriting, round);

    testsupport::BackgroundProcess game({VANTREL_BINARY, "-skiptitle", "-nonetwork"}, Game());
    ASSERT_TRUE(WaitFor(60.0, [&] { return game.Err().find("Begin primary game loop") != std::string::npos; }))
        << game.Err();
    EXPECT_TRUE(testsupport::CloseGameWindowOf(game.Pid()));
    ASSERT_TRUE(game.Wait(30.0));
    EXPECT_EQ(game.ExitCode(), 0) << game.Err();
    for (const std::string& line : testsupport::Lines(game.Err())) {
        for (const char* bad : {"Failed", "Warning", "does not match", "refused"}) {
            EXPECT_EQ(line.find(bad), std::string::npos) << line;
        }
    }
    EXPECT_NE(game.Err().find("Initialization Sequence completed!"), std::string::npos);
    EXPECT_EQ(PartFilesUnder(Game()), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(Game() / "ActiveChunks.pcf"));
}

}  // namespace
