// Two real game clients and the relay server on this machine: a line typed
// into one client's input box reaches the other client's standard output.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using testsupport::Shell;
using testsupport::WaitFor;

namespace fs = std::filesystem;

// The game folder copied, so the two clients keep their working files apart.
fs::path CopyGameFolder(const testsupport::TempDir& root, const char* name) {
    const fs::path folder = root.path() / name;
    fs::copy(VANTREL_GAME_DIR, folder, fs::copy_options::recursive);
    return folder;
}

TEST(ChatBetweenClients, ALineTypedInOneClientReachesTheOther) {
    if (!testsupport::HasXDisplay()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    if (!Shell("command -v xdotool >/dev/null")) GTEST_SKIP() << "xdotool is not installed";

    // Windows of other tests on the shared display would cover these and
    // take the typed keys.
    testsupport::PrivateXServer xserver;
    ASSERT_TRUE(xserver.Started()) << "Xvfb could not be started";

    testsupport::TempDir root;
    const fs::path readerFolder = CopyGameFolder(root, "reader");
    const fs::path writerFolder = CopyGameFolder(root, "writer");

    // The clients connect to the game server's port on this machine.
    testsupport::BackgroundProcess relay({VANTREL_RELAY, "32004", "8", "60"}, root.path());
    ASSERT_TRUE(WaitFor(5.0, [&] { return relay.Out().find("Relay server on") != std::string::npos; }))
        << relay.Err();

    testsupport::BackgroundProcess reader({VANTREL_BINARY, "-n", "Bob"}, readerFolder);
    ASSERT_TRUE(WaitFor(20.0, [&] { return reader.Err().find("Client is now online") != std::string::npos; }))
        << reader.Err();
    testsupport::BackgroundProcess writer({VANTREL_BINARY, "-n", "Ann"}, writerFolder);
    ASSERT_TRUE(WaitFor(20.0, [&] { return writer.Err().find("Client is now online") != std::string::npos; }))
        << writer.Err();

    // The writer's window is the one on top: click its "Say" box (window at
    // (10, 10), box at (70, 168) in it), type, ENTER.
    const std::string window = "$(xdotool search --pid " + std::to_string(writer.Pid()) + " | tail -1)";
    ASSERT_TRUE(Shell("xdotool mousemove --window " + window + " 190 189 click 1"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(Shell("xdotool type --delay 40 'hello there' && xdotool key Return"));
    EXPECT_TRUE(WaitFor(10.0, [&] { return relay.Out().find("line: Ann: hello there") != std::string::npos; }))
        << relay.Out();
    // The reader prints the line as it arrives.
    constexpr const char* kReceived = "Received message from server: \nAnn: hello there\n";
    EXPECT_TRUE(WaitFor(10.0, [&] { return reader.Out().find(kReceived) != std::string::npos; }))
        << "reader out:\n" << reader.Out() << "\nreader err:\n" << reader.Err() << "\nrelay:\n" << relay.Out();

    // Both windows close through the window manager's request.
    EXPECT_TRUE(testsupport::CloseGameWindowOf(writer.Pid()));
    EXPECT_TRUE(testsupport::CloseGameWindowOf(reader.Pid()));
    EXPECT_TRUE(reader.Wait(10.0));
    EXPECT_TRUE(writer.Wait(10.0));
    relay.Stop();

    // A sent line is not shown locally, and the server does not echo it.
    EXPECT_EQ(writer.Out().find("hello there"), std::string::npos) << writer.Out();
}

}  // namespace
