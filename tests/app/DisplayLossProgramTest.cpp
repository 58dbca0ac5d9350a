// The real program losing its X server under it, as when a remote session or
// a virtual screen closes: it ends at once with its one line and status 1,
// runs no shut-down, and leaves no file the next start could trip over.

#include "platform/DisplayConnectionLoss.h"
#include "support/TestSupport.h"
#include "world/maps/LevelChunkFile.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The sanitizer build starts several times slower, beside other tests.
constexpr double kStartSeconds = 180.0;
// Generous, yet far below a hang: the game ends within a second when the
// display goes.
constexpr double kEndSeconds = 60.0;

const std::string kLostLine(kDisplayConnectionLostLine, sizeof kDisplayConnectionLostLine - 2);

// How the X server goes: ended, or killed outright.
struct DisplayLossCase {
    const char* name;
    int signal;
};

void PrintTo(const DisplayLossCase& shown, std::ostream* out) { *out << shown.name; }

const DisplayLossCase kCases[] = {
    {"ServerEnds", SIGTERM},
    {"ServerKilled", SIGKILL},
};

// Makes `map` the map the game starts in with "-skiptitle".
void StartIn(const fs::path& game, const std::string& map) {
    const fs::path script = game / "Data/Scripts/System/Loading/Maps.lua";
    std::ifstream in(script);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string first = "MapM_SetMapLoadTarget(\"DebugRoom\")";
    const size_t at = text.find(first);
    ASSERT_NE(at, std::string::npos) << script;
    text.replace(at, first.size(), "MapM_SetMapLoadTarget(\"" + map + "\")");
    std::ofstream(script, std::ios::trunc) << text;
}

// Waits until the program has written the line, or has ended.
bool WaitForLine(testsupport::BackgroundProcess& game, const std::string& line) {
    return testsupport::WaitFor(kStartSeconds, [&] {
        return game.Err().find(line) != std::string::npos || game.Wait(0.0);
    }) && game.Err().find(line) != std::string::npos;
}

// The working file holds every chunk record its header promises, no more and
// no fewer.
::testing::AssertionResult IsWholeWorkingFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> head(LevelChunkFile::kHeaderBytes);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    const auto size = static_cast<int64_t>(fs::file_size(file));
    std::string problem;
    const std::optional<LevelChunkFile::Header> header = LevelChunkFile::ParseHeader(head, size, problem);
    if (!header) return ::testing::AssertionFailure() << problem;
    const int64_t expected = LevelChunkFile::kHeaderBytes + int64_t{header->recordSize} * header->chunksAcross *
                                                                header->chunksDown;
    if (size != expected) return ::testing::AssertionFailure() << size << " bytes, its header promises " << expected;
    return ::testing::AssertionSuccess();
}

// The game ended on its own within the time, with the line as its last and
// only report of the loss and status 1, and ran no shut-down.
void ExpectEndedByDisplayLoss(testsupport::BackgroundProcess& game) {
    ASSERT_TRUE(game.Wait(kEndSeconds)) << "still running " << kEndSeconds << " s after its display went away";
    const std::string err = game.Err();
    EXPECT_EQ(game.ExitCode(), 1) << err;
    const std::vector<std::string> lines = testsupport::Lines(err);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), kLostLine) << err;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kLostLine), 1) << err;
    // Neither Xlib's own report nor a shut-down that would race the
    // libraries' threads.
    for (const char* absent : {"X connection to", "XIO:", "Begin destruction sequence"}) {
        EXPECT_EQ(err.find(absent), std::string::npos) << absent << "\n" << err;
    }
}

class DisplayLossProgramTest : public ::testing::TestWithParam<DisplayLossCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Started()) << "Xvfb could not be started";
        testsupport::CopyGameFolder(game());
    }
    fs::path game() const { return root.path() / "game"; }

    testsupport::PrivateXServer server;
    testsupport::TempDir root;
};

TEST_P(DisplayLossProgramTest, EndsWithItsLineAndStatusOne) {
    testsupport::BackgroundProcess running({VANTREL_BINARY, "-skiptitle", "-nonetwork"}, game());
    ASSERT_TRUE(WaitForLine(running, "Begin primary game loop")) << running.Err();
    // A moment of play: frames drawn, music streamed, the map's tick run.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ASSERT_FALSE(running.Wait(0.0)) << "ended before its display went away: " << running.Err();

    server.Stop(GetParam().signal);
    ExpectEndedByDisplayLoss(running);
    EXPECT_TRUE(testsupport::PartFilesIn(game()).empty());
}

TEST(DisplayLossWorkingFileTest, WorkingFileLeftBehindIsWholeAndTheNextStartPlays) {
    testsupport::TempDir root;
    const fs::path game = root.path() / "game";
    testsupport::CopyGameFolder(game);
    StartIn(game, "Fields");
    const fs::path working = game / LevelChunkFile::kWorkingFileName;
    {
        testsupport::PrivateXServer server;
        ASSERT_TRUE(server.Started()) << "Xvfb could not be started";
        testsupport::BackgroundProcess running({VANTREL_BINARY, "-skiptitle", "-nonetwork"}, game);
        ASSERT_TRUE(WaitForLine(running, "Begin primary game loop")) << running.Err();
        server.Stop(SIGTERM);
        ExpectEndedByDisplayLoss(running);
    }
    // What the game left is the working file it was reading, complete: the
    // next start inflates the level over it and a normal end removes it.
    ASSERT_TRUE(fs::exists(working));
    EXPECT_TRUE(IsWholeWorkingFile(working));
    EXPECT_TRUE(testsupport::PartFilesIn(game).empty());

    testsupport::PrivateXServer server;
    ASSERT_TRUE(server.Started()) << "Xvfb could not be started";
    const auto next = testsupport::RunProcess({VANTREL_BINARY, "-skiptitle", "-nonetwork"}, game, kStartSeconds,
                                              [](int pid) { testsupport::CloseGameWindowOf(pid); });
    ASSERT_FALSE(next.timedOut) << next.err;
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_NE(next.err.find("Begin destruction sequence"), std::string::npos) << next.err;
    EXPECT_FALSE(fs::exists(fs::symlink_status(working)));
}

INSTANTIATE_TEST_SUITE_P(EachWayTheServerGoes, DisplayLossProgramTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DisplayLossCase>& shown) {
                             return std::string(shown.param.name);
                         });

}  // namespace
