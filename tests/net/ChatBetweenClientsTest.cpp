// Two real game clients and the relay server on this machine: a line typed
// into one client's chat window reaches both clients through the relay, the
// writer included, and each prints it and shows it in its chat window.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using testsupport::ScreenCapture;
using testsupport::Shell;
using testsupport::WaitFor;

namespace fs = std::filesystem;

// The game folder copied, so the two clients keep their working files apart.
fs::path CopyGameFolder(const testsupport::TempDir& root, const char* name) {
    const fs::path folder = root.path() / name;
    testsupport::CopyGameFolder(folder);
    return folder;
}

std::string WindowOf(int pid) { return "$(xdotool search --sync --pid " + std::to_string(pid) + " | tail -1)"; }

// A key held across a game tick, so that the key's action sees it too.
void HoldKey(const char* key) {
    Shell(std::string("xdotool keydown ") + key);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Shell(std::string("xdotool keyup ") + key);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// The chat window's text green in the newest line's row, right of where the
// start-up's newest line ("Network") ends: a longer line has arrived.
int GreenRightOfNetwork(const fs::path& folder, const std::string& window) {
    ScreenCapture screen;
    if (!screen.Take(folder, window)) return -1;
    return screen.Count(100, 556, 100, 24, {0, 128, 0}, 12);
}

TEST(ChatBetweenClients, ALineTypedInOneChatWindowShowsInBoth) {
    if (!testsupport::HasXDisplay()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    if (!Shell("command -v xdotool >/dev/null && command -v import >/dev/null")) {
        GTEST_SKIP() << "xdotool or ImageMagick is not installed";
    }

    // Windows of other tests on the shared display would cover these and
    // take the typed keys.
    testsupport::PrivateXServer xserver;
    ASSERT_TRUE(xserver.Started()) << "Xvfb could not be started";

    testsupport::TempDir root;
    const fs::path readerFolder = CopyGameFolder(root, "reader");
    const fs::path writerFolder = CopyGameFolder(root, "writer");

    // The clients connect to the game server's port on this machine.
    testsupport::BackgroundProcess relay({VANTREL_RELAY, "32004", "8", "60", "127.0.0.1"}, root.path());
    ASSERT_TRUE(WaitFor(5.0, [&] { return relay.Out().find("Relay server on") != std::string::npos; }))
        << relay.Err();

    testsupport::BackgroundProcess reader({VANTREL_BINARY, "-n", "Bob", "-skiptitle"}, readerFolder);
    ASSERT_TRUE(WaitFor(20.0, [&] { return reader.Err().find("Client is now online") != std::string::npos; }))
        << reader.Err();
    testsupport::BackgroundProcess writer({VANTREL_BINARY, "-n", "Ann", "-skiptitle"}, writerFolder);
    ASSERT_TRUE(WaitFor(20.0, [&] { return writer.Err().find("Client is now online") != std::string::npos; }))
        << writer.Err();
    const std::string readerWindow = WindowOf(reader.Pid());
    const std::string writerWindow = WindowOf(writer.Pid());
    EXPECT_EQ(GreenRightOfNetwork(root.path(), readerWindow), 0) << "only the start-up lines so far";

    // The writer's window is the one on top: ENTER focuses its chat box,
    // the line is typed, ENTER sends it.
    ASSERT_TRUE(Shell("xdotool mousemove --window " + writerWindow + " 700 300"));
    HoldKey("Return");
    ASSERT_TRUE(Shell("xdotool type --delay 40 'hello there'"));
    HoldKey("Return");
    EXPECT_TRUE(WaitFor(10.0, [&] { return relay.Out().find("line: Ann: hello there") != std::string::npos; }))
        << relay.Out();
    // Both print the line as it arrives from the server, and show it as the
    // newest line of their chat windows.
    constexpr const char* kReceived = "Received message from server: \nAnn: hello there\n";
    EXPECT_TRUE(WaitFor(10.0, [&] { return reader.Out().find(kReceived) != std::string::npos; }))
        << "reader out:\n" << reader.Out() << "\nreader err:\n" << reader.Err() << "\nrelay:\n" << relay.Out();
    EXPECT_TRUE(WaitFor(10.0, [&] { return writer.Out().find(kReceived) != std::string::npos; }))
        << "writer out:\n" << writer.Out() << "\nrelay:\n" << relay.Out();
    EXPECT_TRUE(WaitFor(5.0, [&] { return GreenRightOfNetwork(root.path(), writerWindow) > 20; }));
    ASSERT_TRUE(Shell("xdotool windowraise " + readerWindow));
    EXPECT_TRUE(WaitFor(5.0, [&] { return GreenRightOfNetwork(root.path(), readerWindow) > 20; }));

    // Both windows close through the window manager's request.
    EXPECT_TRUE(testsupport::CloseGameWindowOf(writer.Pid()));
    EXPECT_TRUE(testsupport::CloseGameWindowOf(reader.Pid()));
    EXPECT_TRUE(reader.Wait(10.0));
    EXPECT_TRUE(writer.Wait(10.0));
    relay.Stop();

    // The relay sent the writer its line once.
    const std::string written = writer.Out();
    EXPECT_EQ(written.find(kReceived), written.rfind(kReceived)) << written;
}

}  // namespace
